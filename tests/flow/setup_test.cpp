// Arranging the player's card: clicks, undo, clear, auto-fill and the button states.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "board/board.h"
#include "platform/system/random.h"
#include "support/game_fixture.h"

using testsupport::GameFixture;

class SetupTest : public GameFixture {
 public:
  struct Buttons {
    bool back, clear, autofill, start;
    int next;
    bool operator==(const Buttons&) const = default;
  };

 protected:
  Buttons State() {
    auto& b = Body();
    return {b.btnBack.Enabled(), b.btnClear.Enabled(), b.btnAuto.Enabled(), b.btnStart.Enabled(),
            b.NextNumber};
  }
};

void PrintTo(const SetupTest::Buttons& s, std::ostream* os) {
  *os << "back=" << s.back << " clear=" << s.clear << " auto=" << s.autofill << " start=" << s.start
      << " next=" << s.next;
}

// Each step: an action with its answers, then the buttons and NextNumber it leaves.
TEST_F(SetupTest, ButtonStatesFollowEachAction) {
  Launch();
  struct Step {
    std::string action;
    std::vector<std::string> answers;
    Buttons after;
  } steps[] = {
      {"", {}, {false, false, true, false, 1}},
      {"click lblPos3", {}, {true, true, true, false, 2}},
      {"click lblPos3", {}, {true, true, true, false, 2}},  // occupied: nothing placed
      {"click btnBack", {}, {false, false, true, false, 1}},
      {"click lblPos1", {}, {true, true, true, false, 2}},
      {"click btnClear", {"click btnRight"}, {true, true, true, false, 2}},
      {"click btnClear", {"close"}, {true, true, true, false, 2}},
      {"click btnClear", {"click btnLeft"}, {false, false, true, false, 1}},
      {"click btnAuto", {"click btnRight"}, {false, false, true, false, 1}},
      {"click btnAuto", {"click btnLeft"}, {true, true, true, true, 26}},
      {"click btnBack", {}, {true, true, true, false, 25}},
  };
  for (const auto& s : steps) {
    if (!s.action.empty()) {
      for (const auto& a : s.answers) Fe().Queue(a);
      Do(s.action);
    }
    EXPECT_EQ(State(), s.after) << "after " << s.action;
  }
}

TEST_F(SetupTest, ClicksPlaceOneToTwentyFiveAndUndoTakesTheHighestBack) {
  auto& b = Launch();
  for (int n = 1; n <= 25; ++n) {
    Do("click lblPos" + std::to_string(26 - n));
    EXPECT_EQ(b.btnStart.Enabled(), n == 25) << n;
  }
  EXPECT_EQ(b.lblPos[25]->Caption(), "1");
  EXPECT_EQ(b.lblPos[1]->Caption(), "25");
  Do("click btnBack");
  EXPECT_EQ(b.lblPos[1]->Caption(), "");
  EXPECT_FALSE(b.btnStart.Enabled());
  Do("click lblPos1");
  EXPECT_TRUE(b.btnStart.Enabled());
}

TEST_F(SetupTest, AutoFillReplacesAPartlyFilledCardAndUndoRemovesFromTheTop) {
  auto& b = Launch();
  for (int n = 1; n <= 10; ++n) Do("click lblPos" + std::to_string(n));
  Do("click btnAuto", {"click btnLeft"});
  std::set<std::string> numbers;
  for (int i = 1; i <= 25; ++i) numbers.insert(b.lblPos[i]->Caption());
  EXPECT_EQ(numbers.size(), 25u);
  EXPECT_EQ(b.NextNumber, 26);
  for (int n = 25; n >= 1; --n) {
    const int cell = CellOf(n);
    ASSERT_NE(cell, 0);
    Do("click btnBack");
    EXPECT_EQ(b.lblPos[cell]->Caption(), "") << n;
  }
  EXPECT_EQ(State(), (Buttons{false, false, true, false, 1}));
}

// Over many fills every number stands in every cell about equally often: a chi-square
// test on the 25 × 25 table of counts, bound set so that a correct fill fails it less
// than once in a million runs.
TEST_F(SetupTest, RandomFillIsAUniformPermutation) {
  auto& b = Launch();
  platform::RandSeed(2024);
  constexpr int kFills = 20000;
  std::vector<std::vector<int>> counts(26, std::vector<int>(26, 0));
  for (int f = 0; f < kFills; ++f) {
    for (int i = 1; i <= 25; ++i) b.lblPPos[i]->SetCaption("");
    b.RandomFill(b.PPosCells);
    std::set<int> seen;
    for (int i = 1; i <= 25; ++i) {
      const int n = PCNumber(i);
      ASSERT_GE(n, 1);
      ASSERT_LE(n, 25);
      seen.insert(n);
      counts[i][n] += 1;
    }
    ASSERT_EQ(seen.size(), 25u);
  }
  const double expected = kFills / 25.0;
  double chi2 = 0;
  for (int i = 1; i <= 25; ++i)
    for (int n = 1; n <= 25; ++n) chi2 += std::pow(counts[i][n] - expected, 2) / expected;
  // 576 degrees of freedom (a Latin-square constrained table has fewer, which only
  // makes the bound looser); the 1 - 1e-6 quantile of chi-square(576) is about 736.
  EXPECT_LT(chi2, 736.0);
}

TEST_F(SetupTest, AfterAFinishedGameClicksEnableSetupAndUndoWorksOnTheCard) {
  auto& b = Launch();
  FillAndStart();
  PlayToEnd();
  EXPECT_FALSE(b.btnBack.Enabled());
  Do("click lblPos5");
  EXPECT_TRUE(b.btnBack.Enabled());
  EXPECT_TRUE(b.btnClear.Enabled());
  EXPECT_TRUE(b.btnAuto.Enabled());
  EXPECT_TRUE(b.btnStart.Enabled());
  const int top = CellOf(25);
  const bool wasMarked = board::IsMarked(*b.lblPos[top]);
  Do("click btnBack");
  EXPECT_EQ(b.lblPos[top]->Caption(), "");
  EXPECT_EQ(board::IsMarked(*b.lblPos[top]), wasMarked);  // colours stay
  EXPECT_FALSE(b.btnStart.Enabled());
}
