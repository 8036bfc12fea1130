// Every row of the outcome table reaches every part of the game that differs by outcome:
// a whole game that ends so is counted under the row's key in the record, shown in the
// row's counter, said by a screen reader through that counter, noticed and logged in the
// row's words. A row added to the table and missed anywhere fails here,
// naming the row and what is missing.
#include "files/outcomes.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "board/board.h"
#include "files/record_file.h"
#include "opponent/modes.h"
#include "platform/system/ini_file.h"
#include "support/game_fixture.h"

using testsupport::GameFixture;

namespace {

// Complete lines of a card, counted from its marked cells here rather than taken from
// the game's tallies.
int CompleteLines(const platform::TArray<platform::TLabel*, 1, 25>& cells) {
  auto marked = [&](int row, int col) { return board::IsMarked(*cells[row * 5 + col + 1]); };
  int lines = 0;
  for (int i = 0; i < 5; ++i) {
    bool row = true, col = true;
    for (int j = 0; j < 5; ++j) {
      row = row && marked(i, j);
      col = col && marked(j, i);
    }
    lines += row + col;
  }
  bool down = true, up = true;
  for (int i = 0; i < 5; ++i) {
    down = down && marked(i, i);
    up = up && marked(i, 4 - i);
  }
  return lines + down + up;
}

// How a game ended: played out to the result, or given up ("やめやめっ！") on the way.
struct Ended {
  bool given_up = false;
  int yours = 0, pcs = 0;  // complete lines, of a played-out game
};

// Whether the row counts such a game; nothing for an ending this test does not know how
// to bring about (teach it here, and play such games below).
std::optional<bool> Counts(files::Ending ending, const Ended& g) {
  switch (ending) {
    case files::Ending::MoreLines:
      return !g.given_up && g.yours > g.pcs;
    case files::Ending::FewerLines:
      return !g.given_up && g.yours < g.pcs;
    case files::Ending::SameLines:
      return !g.given_up && g.yours == g.pcs;
  }
  return std::nullopt;
}

}  // namespace

class OutcomeTableTest : public GameFixture {};

TEST_F(OutcomeTableTest, EveryOutcomeIsCountedShownSpokenNoticedAndLogged) {
  for (const files::GameOutcome& row : files::kOutcomes)
    ASSERT_TRUE(Counts(row.ending, Ended{}).has_value())
        << "this test knows no way to end a game as " << row.key << " (" << row.counter
        << ") counts: teach Counts() and play such games";
  auto& b = Launch({"type edtName 花子", "key edtName Enter"});
  const opponent::ThinkingMode& mode = opponent::kModes[0];
  std::array<int, files::kOutcomeCount> games{};
  auto seenAll = [&] {
    for (int n : games)
      if (n == 0) return false;
    return true;
  };
  // Games in turn until each row has counted one, every third one given up after two
  // calls; the fixture's seed makes them the same games every run, and the first fifty
  // or so hold every ending.
  for (int game = 0; game < 200 && !seenAll(); ++game) {
    SCOPED_TRACE("game " + std::to_string(game + 1));
    Fe().ClearHistory();
    FillAndStart(/*playerFirst=*/game % 2 == 0);
    Ended ended;
    if (game % 3 == 2) {
      for (int calls = 0, n = 1; calls < 2 && n <= 25; ++n) {
        if (board::IsMarked(*b.lblPos[CellOf(n)])) continue;
        Call(CellOf(n));
        ++calls;
      }
      ASSERT_FALSE(b.Finished);
      Do("click btnStart", {"click btnLeft"});  // もうやめるの？ うん
      ended.given_up = true;
    } else {
      PlayToEnd();
      ended.yours = CompleteLines(b.PosCells);
      ended.pcs = CompleteLines(b.PPosCells);
    }
    const std::vector<std::string> log = LogLines();
    ASSERT_GE(log.size(), 2u);
    int counted = 0;
    for (int k = 0; k < files::kOutcomeCount; ++k) {
      const files::GameOutcome& row = files::kOutcomes[k];
      if (!Counts(row.ending, ended).value_or(false)) continue;
      SCOPED_TRACE(std::string("a game counted in ") + row.key);
      ++counted;
      ++games[static_cast<std::size_t>(k)];
      // Noticed (the notice is a dialog a screen reader reads out) and logged in its
      // words.
      ASSERT_FALSE(Fe().Dialogs().empty());
      EXPECT_EQ(Fe().Dialogs().back().Text("lblSub"), "花子" + std::string(row.notice))
          << "the result notice";
      EXPECT_EQ(Fe().Dialogs().back().Text("lblSub2"), row.comment) << "the notice's comment";
      EXPECT_EQ(log[log.size() - 2], row.log_line) << "the log's result line";
    }
    // The game's end is announced with what decided it.
    if (!ended.given_up) {
      ASSERT_FALSE(Fe().Announcements().empty());
      EXPECT_EQ(Fe().Announcements().back(), "ゲーム終了：揃った列 あなた " +
                                                 std::to_string(ended.yours) + "、PC " +
                                                 std::to_string(ended.pcs));
    }
    if (ended.given_up)
      EXPECT_LE(counted, 1) << "rows that count a game given up";
    else
      EXPECT_EQ(counted, 1) << "rows that count a game with " << ended.yours << " lines against "
                            << ended.pcs;

    // Every row's count, after every game: in the record under its key, in its counter,
    // and in what the counter says to a screen reader.
    const platform::TIniFile ini(IniPath());
    for (int k = 0; k < files::kOutcomeCount; ++k) {
      const files::GameOutcome& row = files::kOutcomes[k];
      SCOPED_TRACE(std::string("the row of ") + row.key);
      const int n = games[static_cast<std::size_t>(k)];
      EXPECT_EQ(ini.ReadInteger(mode.section, row.key, 0), n)
          << "the record's [" << mode.section << "] " << row.key;
      const platform::TControl* counter = b.FindControl(row.counter);
      ASSERT_NE(counter, nullptr) << "no counter " << row.counter << " in the window";
      EXPECT_TRUE(counter->Visible()) << row.counter;
      EXPECT_EQ(counter->DisplayText(), row.prefix + std::to_string(n))
          << "the counter " << row.counter;
      EXPECT_EQ(counter->AccessibleName(),
                std::string(mode.heading) + " " + row.word + "：" + std::to_string(n))
          << "what " << row.counter << " says to a screen reader";
    }
    if (!ended.given_up) Do("click btnStart");
  }
  for (int k = 0; k < files::kOutcomeCount; ++k)
    EXPECT_GT(games[static_cast<std::size_t>(k)], 0)
        << "no game was counted in " << files::kOutcomes[k].key << " ("
        << files::kOutcomes[k].counter << ")";
  EXPECT_TRUE(Fe().ErrorBoxes().empty());
}

// The keys and log lines are file keywords and the counters the window's names; two rows
// sharing one would mix their counts.
TEST(OutcomeTable, KeywordsAndNamesAreDistinct) {
  for (int a = 0; a < files::kOutcomeCount; ++a)
    for (int b = a + 1; b < files::kOutcomeCount; ++b) {
      EXPECT_STRNE(files::kOutcomes[a].key, files::kOutcomes[b].key);
      EXPECT_STRNE(files::kOutcomes[a].log_line, files::kOutcomes[b].log_line);
      EXPECT_STRNE(files::kOutcomes[a].counter, files::kOutcomes[b].counter);
      EXPECT_STRNE(files::kOutcomes[a].word, files::kOutcomes[b].word);
      EXPECT_NE(files::kOutcomes[a].ending, files::kOutcomes[b].ending);
    }
}
