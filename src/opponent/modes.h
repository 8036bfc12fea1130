#pragma once
#include <cstddef>
#include <iterator>

// The PC's thinking modes, one row each: everything the game does differently per mode
// is read from here, so a mode added to this table shows in the window, plays, and is
// logged and counted. The index of a row is rdgMode's ItemIndex.
namespace opponent {

// Which search a mode runs after ranking its lines. Alpha and AlphaPrime work the
// diagonals first and then hand over to the base search.
enum class Search { Base, Alpha, AlphaPrime };

struct ThinkingMode {
  const char* item;     // rdgMode's item
  const char* heading;  // lblMode's caption above the mode's record
  bool diagonals_play;  // whether the base search counts and finishes diagonals
  Search search;
  const char* section;   // the record file's section with the mode's counters
  const char* log_line;  // the game log's mode line
};

// The record sections and log lines are file keywords: they stay as they are for good.
inline constexpr ThinkingMode kModes[] = {
    {"基盤", "基盤との戦績", false, Search::Base, "MODE0", "Mod1"},
    {"基盤＋α", "基盤＋αとの戦績", true, Search::Alpha, "MODE1", "Mod2"},
    {"基盤＋α’", "基盤＋α’との戦績", true, Search::AlphaPrime, "MODE2", "Mod3"},
};

inline constexpr int kModeCount = static_cast<int>(std::size(kModes));

// The row of mode index `index`; nullptr for an index outside the table (rdgMode with
// no item selected gives -1).
constexpr const ThinkingMode* FindMode(int index) {
  return index >= 0 && index < kModeCount ? &kModes[index] : nullptr;
}

}  // namespace opponent
