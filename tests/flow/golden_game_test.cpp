// A seeded whole game in each thinking mode, compared line for line with its expected
// log: any drift in the PC's thinking, the draws or the log's lines shows here.
// To refresh the expected logs after a deliberate change, run
//   BINGO_UPDATE_GOLDEN=1 build/tests/test_flow --gtest_filter='Modes/GoldenGameTest.*'
// and read the diff of tests/flow/golden before committing it (docs/testing.md).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "opponent/modes.h"
#include "platform/system/random.h"
#include "support/game_fixture.h"

using testsupport::GameFixture;

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first line where the two differ, with both versions; empty when they agree.
std::string FirstDifference(const std::vector<std::string>& expected,
                            const std::vector<std::string>& actual) {
  const std::size_t n = std::max(expected.size(), actual.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::string want = i < expected.size() ? expected[i] : "(no line)";
    const std::string got = i < actual.size() ? actual[i] : "(no line)";
    if (want != got)
      return "line " + std::to_string(i + 1) + ": expected \"" + want + "\", got \"" + got + "\"";
  }
  return "";
}

}  // namespace

class GoldenGameTest : public GameFixture, public ::testing::WithParamInterface<int> {};

TEST_P(GoldenGameTest, LogMatchesTheExpectedOne) {
  const int mode = GetParam();
  platform::FixSeed(4242 + mode);
  Launch({"type edtName 太郎", "key edtName Enter"});
  Do("select rdgMode " + std::to_string(mode));
  FillAndStart(mode != 1);  // mode 1's game lets the PC open
  PlayToEnd();

  std::string actual;
  for (const auto& line : LogLines()) actual += line + "\n";
  const std::string path =
      std::string(BINGO_TEST_DATA) + "/flow/golden/mode" + std::to_string(mode) + ".log";
  if (std::getenv("BINGO_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << actual;
    GTEST_SKIP() << "rewrote " << path;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing " << path << "; BINGO_UPDATE_GOLDEN=1 writes it";
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(FirstDifference(SplitLines(expected.str()), SplitLines(actual)), "")
      << "in " << path << "; if the change is meant, BINGO_UPDATE_GOLDEN=1 rewrites it";
}

INSTANTIATE_TEST_SUITE_P(Modes, GoldenGameTest, ::testing::Range(0, opponent::kModeCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Mode" + std::to_string(info.param);
                         });
