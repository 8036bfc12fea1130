/*
 * Turns the per-mode tallies into a markdown table and an SVG bar chart. Each outcome share
 * carries a 95% Wilson score interval from Wilson, which Percent formats for the table and Svg
 * draws as whiskers. Both outputs read a Tally's outcomes as index 0 win, 1 loss and 2 draw, and
 * keep the order the tallies arrive in.
 */
#include "report.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "opponent/modes.h"

namespace bingosim {

namespace {

// printf's %.*f takes the digit count as an argument: Fixed(3.14159, 2) gives "3.14".
std::string Fixed(double v, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, v);
  return buffer;
}

// E.g. 50 of 100 gives "50.00 [40.38, 59.62]"; with n of 0 the share is 0 and Wilson returns the
// whole range, "0.00 [0.00, 100.00]".
std::string Percent(std::int64_t k, std::int64_t n) {
  const Interval ci = Wilson(k, n);
  const double p = n ? 100.0 * static_cast<double>(k) / static_cast<double>(n) : 0.0;
  return Fixed(p, 2) + " [" + Fixed(100 * ci.low, 2) + ", " + Fixed(100 * ci.high, 2) + "]";
}

}  // namespace

// z is the normal quantile for a two-sided 95% interval. With no games the interval is the whole
// [0, 1], and the ends are clamped into it: 0 of 10 gives centre and half both 0.1388, so the
// interval is [0, 0.2775].
Interval Wilson(std::int64_t k, std::int64_t n) {
  if (n <= 0) return {0, 1};
  constexpr double z = 1.959963984540054;
  const double nn = static_cast<double>(n);
  const double p = static_cast<double>(k) / nn;
  const double denom = 1 + z * z / nn;
  const double centre = (p + z * z / (2 * nn)) / denom;
  const double half = z * std::sqrt(p * (1 - p) / nn + z * z / (4 * nn * nn)) / denom;
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Unknown modes print as "?" instead of failing.
const char* ModeName(int mode) {
  const opponent::ThinkingMode* row = opponent::FindMode(mode);
  return row ? row->item : "?";
}

// One row per Tally in the order given; calls/game has two decimals, and games/s is 0 when no time
// was measured.
void WriteTable(std::ostream& out, const std::vector<Tally>& tallies) {
  out << "| player | mode | games | win % [95% CI] | loss % [95% CI] | draw % [95% CI] |"
         " calls/game | games/s |\n"
      << "|---|---|---:|---|---|---|---:|---:|\n";
  for (const Tally& t : tallies) {
    out << "| " << PolicyName(t.policy) << " | " << t.mode << " " << ModeName(t.mode) << " | "
        << t.games << " | " << Percent(t.outcomes[0], t.games) << " | "
        << Percent(t.outcomes[1], t.games) << " | " << Percent(t.outcomes[2], t.games) << " | "
        << Fixed(t.games ? static_cast<double>(t.calls) / static_cast<double>(t.games) : 0, 2)
        << " | " << Fixed(t.seconds > 0 ? static_cast<double>(t.games) / t.seconds : 0, 0)
        << " |\n";
  }
}

std::string Svg(const std::vector<Tally>& tallies) {
  // Panels side by side, one per policy in the order they first appear.
  std::vector<Policy> policies;
  for (const Tally& t : tallies) {
    bool seen = false;
    for (Policy p : policies) seen = seen || p == t.policy;
    if (!seen) policies.push_back(t.policy);
  }
  constexpr int kBar = 22, kGap = 4, kGroupGap = 26, kPanelGap = 50;
  constexpr int kLeft = 50, kTop = 50, kPlot = 220, kBottom = 70;
  // A group is three 22-pixel bars with two 4-pixel gaps, 74 pixels in all.
  constexpr int kGroup = 3 * kBar + 2 * kGap;
  constexpr const char* kColours[3] = {"#2e7d32", "#c62828", "#9e9e9e"};  // win, loss, draw
  // Maps bar position to outcome index; the legend uses the same mapping, so its colours match the
  // bars.
  constexpr int kOrder[3] = {0, 2, 1};  // bars left to right: win, draw, loss

  std::vector<int> panelWidth;
  int width = kLeft;
  for (Policy p : policies) {
    int groups = 0;
    for (const Tally& t : tallies) groups += t.policy == p;
    // Groups plus a gap before, between and after them, e.g. 3 groups give 3 * 74 + 4 * 26 = 326
    // pixels.
    panelWidth.push_back(groups * kGroup + (groups + 1) * kGroupGap);
    width += panelWidth.back() + kPanelGap;
  }
  const int height = kTop + kPlot + kBottom;
  // Maps a share to a y coordinate with 0% at the plot's bottom (270) and 100% at its top (50);
  // 0.5 gives 160.
  auto y = [&](double fraction) { return kTop + kPlot * (1 - fraction); };

  // -1 marks that no tally has been seen; equal counts print as one number, and unequal ones as a
  // range.
  std::int64_t minGames = -1, maxGames = 0;
  for (const Tally& t : tallies) {
    minGames = minGames < 0 ? t.games : std::min(minGames, t.games);
    maxGames = std::max(maxGames, t.games);
  }

  std::ostringstream s;
  s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
    << "\" viewBox=\"0 0 " << width << " " << height
    << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
    << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
    << "<text x=\"" << kLeft << "\" y=\"18\" font-size=\"14\" font-weight=\"bold\">"
    << "The player's results against each thinking mode</text>\n"
    << "<text x=\"" << kLeft << "\" y=\"34\">"
    << (minGames == maxGames ? std::to_string(maxGames)
                             : std::to_string(minGames) + " to " + std::to_string(maxGames))
    << " games per bar group; whiskers: 95% Wilson intervals</text>\n";
  // Legend, top right.
  const char* kLegend[3] = {"win", "draw", "loss"};
  for (int k = 0; k < 3; ++k) {
    // Three 60-pixel legend entries placed from 190 pixels left of the right edge.
    const int x = width - 190 + k * 60;
    s << "<rect x=\"" << x << "\" y=\"26\" width=\"10\" height=\"10\" fill=\""
      << kColours[kOrder[k]] << "\"/><text x=\"" << x + 14 << "\" y=\"35\">" << kLegend[k]
      << "</text>\n";
  }
  // Axis and grid.
  for (int pct = 0; pct <= 100; pct += 20) {
    // Grid lines every 20%, across every panel to half a panel gap short of the right edge.
    s << "<line x1=\"" << kLeft << "\" x2=\"" << width - kPanelGap / 2 << "\" y1=\""
      << Fixed(y(pct / 100.0), 1) << "\" y2=\"" << Fixed(y(pct / 100.0), 1)
      << "\" stroke=\"#ddd\"/>\n"
      << "<text x=\"" << kLeft - 6 << "\" y=\"" << Fixed(y(pct / 100.0) + 4, 1)
      << "\" text-anchor=\"end\">" << pct << "%</text>\n";
  }

  int x0 = kLeft;
  for (std::size_t pi = 0; pi < policies.size(); ++pi) {
    s << "<text x=\"" << x0 + panelWidth[pi] / 2 << "\" y=\"" << height - 12
      << "\" text-anchor=\"middle\" font-weight=\"bold\">player: " << PolicyName(policies[pi])
      << "</text>\n";
    // The first group starts one group gap inside the panel, as the width sum above assumes.
    int gx = x0 + kGroupGap;
    for (const Tally& t : tallies) {
      if (t.policy != policies[pi]) continue;
      for (int k = 0; k < 3; ++k) {
        const int o = kOrder[k];
        const double p =
            t.games ? static_cast<double>(t.outcomes[o]) / static_cast<double>(t.games) : 0;
        const Interval ci = Wilson(t.outcomes[o], t.games);
        const int bx = gx + k * (kBar + kGap);
        // The bar rises kPlot * p from the bottom; the whisker spans the interval at the bar's
        // centre, with the percentage 4 pixels above its top.
        s << "<rect x=\"" << bx << "\" y=\"" << Fixed(y(p), 1) << "\" width=\"" << kBar
          << "\" height=\"" << Fixed(kPlot * p, 1) << "\" fill=\"" << kColours[o] << "\"/>\n"
          << "<line x1=\"" << bx + kBar / 2 << "\" x2=\"" << bx + kBar / 2 << "\" y1=\""
          << Fixed(y(ci.low), 1) << "\" y2=\"" << Fixed(y(ci.high), 1) << "\" stroke=\"black\"/>\n"
          << "<text x=\"" << bx + kBar / 2 << "\" y=\"" << Fixed(y(ci.high) - 4, 1)
          << "\" text-anchor=\"middle\" font-size=\"9\">" << Fixed(100 * p, 1) << "</text>\n";
      }
      const double calls =
          t.games ? static_cast<double>(t.calls) / static_cast<double>(t.games) : 0;
      // Mode label and mean calls per game sit 16 and 30 pixels below the plot, centred on the
      // group.
      s << "<text x=\"" << gx + kGroup / 2 << "\" y=\"" << kTop + kPlot + 16
        << "\" text-anchor=\"middle\">mode " << t.mode << " " << ModeName(t.mode) << "</text>\n"
        << "<text x=\"" << gx + kGroup / 2 << "\" y=\"" << kTop + kPlot + 30
        << "\" text-anchor=\"middle\" fill=\"#555\">" << Fixed(calls, 1) << " calls/game</text>\n";
      gx += kGroup + kGroupGap;
    }
    // Advances by the same panel width and gap that the total width summed, so panels do not
    // overlap.
    x0 += panelWidth[pi] + kPanelGap;
  }
  s << "</svg>\n";
  return s.str();
}

}  // namespace bingosim
