// A seeded whole game in each thinking mode, compared line for line with its expected
// log: any drift in the PC's thinking, the draws or the log's lines shows here.
// BINGO_UPDATE_GOLDEN=1 rewrites the expected logs (check the diff before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/system/random.h"
#include "support/game_fixture.h"

using testsupport::GameFixture;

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
  ASSERT_TRUE(in) << "missing " << path;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str());
}

INSTANTIATE_TEST_SUITE_P(Modes, GoldenGameTest, ::testing::Values(0, 1, 2));
