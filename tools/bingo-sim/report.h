#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "sim.h"

namespace bingosim {

// What a run found for one player policy against one thinking mode.
struct Tally {
  Policy policy = Policy::Random;
  int mode = 0;
  std::int64_t games = 0;
  std::int64_t outcomes[3] = {};  // win, loss, draw
  std::int64_t calls = 0;
  double seconds = 0;  // spent in games, checks included
};

struct Interval {
  double low, high;
};

// The 95% Wilson score interval for `k` successes in `n` trials, as fractions.
Interval Wilson(std::int64_t k, std::int64_t n);

const char* ModeName(int mode);

// The results as a Markdown table.
void WriteTable(std::ostream& out, const std::vector<Tally>& tallies);

// A bar chart of the results: one panel per policy, three bars (win, draw, loss) per
// mode with their 95% intervals.
std::string Svg(const std::vector<Tally>& tallies);

}  // namespace bingosim
