#pragma once
#include <iterator>

// The outcomes a game is counted under, one row each: everything the game does per
// outcome is read from here (the record's key, the window's counter, what a screen reader
// says of it, the result notice, the log line), so a row added to this table is read from
// the record, shown, spoken, logged and counted. The index of a row is its counter's
// place below the record's heading, from the top.
namespace files {

// Which games a row counts, by each side's complete lines when the game ends.
enum class Ending { MoreLines, FewerLines, SameLines };

struct GameOutcome {
  Ending ending;
  const char* key;       // the record's key in the mode's section
  const char* log_line;  // the game log's result line
  const char* counter;   // the counter label's name
  const char* prefix;    // the counter's caption, before the count
  const char* word;      // the counter said aloud: the captions are playful, this is plain
  const char* notice;    // the result notice's first line, after the player's name
  const char* comment;   // its second line
};

// The keys and log lines are file keywords: they stay as they are for good.
// clang-format off
inline constexpr GameOutcome kOutcomes[] = {
    {Ending::MoreLines,  "WIN",  "勝ち",     "lblWin",  "勝ち乗り数：", "勝ち",     "さんの勝ちです。", "まぁ、そこそこやるみたいだね。"},
    {Ending::FewerLines, "LOSE", "負け",     "lblLose", "負け負け数：", "負け",     "さんの負けです。", "ダメダメだね。クスクス…"},
    {Ending::SameLines,  "DRAW", "引き分け", "lblDraw", "引き分け数：", "引き分け", "さんと五分です。", "まぁ、このくらいで勘弁してあげるよ。"},
};
// clang-format on

inline constexpr int kOutcomeCount = static_cast<int>(std::size(kOutcomes));

// The ending of a game with these counts of complete lines: decided by the counts alone,
// whoever made the last call.
constexpr Ending EndingOf(int yours, int pcs) {
  return yours > pcs ? Ending::MoreLines : yours < pcs ? Ending::FewerLines : Ending::SameLines;
}

// The row that counts games of this ending; -1 if no row does.
constexpr int OutcomeFor(Ending ending) {
  for (int k = 0; k < kOutcomeCount; ++k)
    if (kOutcomes[k].ending == ending) return k;
  return -1;
}

}  // namespace files
