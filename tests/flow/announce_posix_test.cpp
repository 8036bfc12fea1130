// What the player hears when the log cannot take a line: the file-size limit stands in
// for a full disk, which only a POSIX system gives a test. The other cases are in
// announce_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/board.h"
#include "support/file_size_limit.h"
#include "support/game_fixture.h"

namespace {

using testsupport::GameFixture;

std::string Spot(int cell) {
  return std::to_string((cell - 1) / 5 + 1) + "行" + std::to_string((cell - 1) % 5 + 1) + "列";
}

using AnnounceOnAFullDiskTest = GameFixture;

// The log cannot take the PC's line: its call is made all the same, and heard.
TEST_F(AnnounceOnAFullDiskTest, ThePCsCallIsHeardWhenTheLogCannotTakeItsLine) {
  auto& b = Launch();
  FillAndStart();
  const int cell = CellOf(1);
  const std::string yourLine = "You:" + std::to_string(cell) + "-1\r\n";
  Heard();
  {
    testsupport::FileSizeLimit full(std::filesystem::file_size(LogPath()) + yourLine.size());
    Call(cell);
  }
  ASSERT_EQ(Fe().ErrorBoxes().size(), 1u);
  ASSERT_EQ(testsupport::CountMarked(b.PPosCells), 2) << "the PC's call was not made";
  int pcCell = 0;
  for (int i = 1; i <= 25; ++i)
    if (board::IsMarked(*b.PPosCells[i]) && PCNumber(i) != 1) pcCell = i;
  const std::string number = std::to_string(PCNumber(pcCell));
  const std::vector<std::string> heard = Heard();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], "1 を呼びました");
  EXPECT_EQ(heard[1], "PCが呼んだ数：" + number + " " + Spot(CellOf(std::stoi(number))));
}

}  // namespace
