// Every row of the mode table reaches every part of the game that differs by mode: the
// window offers it and shows its heading, the PC plays it, the log names it and the
// record counts its games in its own section. A row added to the table and missed
// anywhere in the game fails here.
#include "opponent/modes.h"

#include <gtest/gtest.h>

#include <numeric>

#include "files/record_file.h"
#include "platform/system/ini_file.h"
#include "support/game_fixture.h"

using testsupport::GameFixture;

class ModeTableTest : public GameFixture {};

TEST_F(ModeTableTest, EveryModeIsOfferedPlayedLoggedAndCounted) {
  auto& b = Launch();
  ASSERT_EQ(b.rdgMode.Items().size(), std::size(opponent::kModes));
  for (int m = 0; m < opponent::kModeCount; ++m) {
    const opponent::ThinkingMode& mode = opponent::kModes[m];
    SCOPED_TRACE(mode.item);
    EXPECT_EQ(b.rdgMode.Items()[static_cast<std::size_t>(m)], mode.item);
    Do("select rdgMode " + std::to_string(m));
    EXPECT_EQ(b.lblMode.Caption(), mode.heading);

    FillAndStart(/*playerFirst=*/false);
    PlayToEnd();
    const auto log = LogLines();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[1], mode.log_line);

    const platform::TIniFile ini(IniPath());
    const files::TRecord record = files::ReadRecord(ini, m);
    EXPECT_EQ(std::accumulate(record.begin(), record.end(), 0), 1) << "in [" << mode.section << "]";
    int stored = 0;
    for (const files::GameOutcome& row : files::kOutcomes)
      stored += ini.ReadInteger(mode.section, row.key, 0);
    EXPECT_EQ(stored, 1);
    Do("click btnStart");
  }
  EXPECT_TRUE(Fe().ErrorBoxes().empty());
}

// The sections and log lines are file keywords; two modes sharing one would mix their
// records.
TEST(ModeTable, KeywordsAreDistinct) {
  for (int a = 0; a < opponent::kModeCount; ++a)
    for (int b = a + 1; b < opponent::kModeCount; ++b) {
      EXPECT_STRNE(opponent::kModes[a].section, opponent::kModes[b].section);
      EXPECT_STRNE(opponent::kModes[a].log_line, opponent::kModes[b].log_line);
      EXPECT_STRNE(opponent::kModes[a].item, opponent::kModes[b].item);
    }
  EXPECT_EQ(opponent::FindMode(-1), nullptr);
  EXPECT_EQ(opponent::FindMode(opponent::kModeCount), nullptr);
}
