// What the player's pages promise is what the game does: every text a screen reader is
// given in a game is quoted in README.md and docs/screen-reader.md, and the record's
// lock waits as long as the README says. A new announcement, or a wait changed in the
// code alone, fails here until the pages say so too.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/file_ops.h"
#include "platform/toolkit/application.h"
#include "support/game_fixture.h"

namespace {

using testsupport::GameFixture;

std::string ReadPage(const std::string& relative) {
  std::ifstream in(std::string(BINGO_SOURCE_DIR) + "/" + relative, std::ios::binary);
  EXPECT_TRUE(in) << relative;
  std::ostringstream text;
  text << in.rdbuf();
  // A quotation may break across lines: the break and the next line's indent are a space.
  return std::regex_replace(text.str(), std::regex("\r?\n[ \t>]*"), " ");
}

// A text with every number standing for any: "2行3列に 7 を置きました" and
// "5行1列に 21 を置きました" say the same thing.
std::string Shape(const std::string& text) {
  return std::regex_replace(text, std::regex("[0-9]+"), "#");
}

// The shapes of every text a page quotes ("…").
std::set<std::string> QuotedShapes(const std::string& page) {
  std::set<std::string> shapes;
  static const std::regex quoted("\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), quoted);
       it != std::sregex_iterator(); ++it)
    shapes.insert(Shape((*it)[1].str()));
  return shapes;
}

using DocumentedTest = GameFixture;

TEST_F(DocumentedTest, EveryTextHeardInAGameIsQuotedOnThePlayersPages) {
  auto& b = Launch();
  std::vector<std::string> heard = Heard();
  // Every kind of step: placing, taking back, clearing, filling, the card's edge, calls
  // of unmarked and marked cells, whole games in both turn orders.
  Do("click lblPos7");
  Do("click lblPos1");
  Do("click btnBack");
  Do("click btnClear", {"click btnLeft"});
  b.crsCard.SetCursor(1);
  platform::Application().Dispatch([&] { b.crsCard.HandleKey(platform::VK_UP, {}); });
  for (bool playerFirst : {true, false}) {
    FillAndStart(playerFirst);
    Call(CellOf(25));
    Call(CellOf(25));
    PlayToEnd();
    Do("click btnStart");
  }
  for (const std::string& s : Heard()) heard.push_back(s);
  std::set<std::string> kinds;
  for (const std::string& s : heard) kinds.insert(Shape(s));
  ASSERT_GE(kinds.size(), 10u) << "a kind of step was not played";

  for (const char* page : {"README.md", "docs/screen-reader.md"}) {
    const std::set<std::string> quoted = QuotedShapes(ReadPage(page));
    for (const std::string& kind : kinds)
      EXPECT_TRUE(quoted.count(kind)) << page << " does not quote what is heard: " << kind;
  }
}

// The README tells a player how long a copy of the game waits for another's lock.
TEST(DocumentedLockWait, IsTheWaitTheCodeUses) {
  static const char* const kWords[] = {"no",  "one",   "two",   "three", "four", "five",
                                       "six", "seven", "eight", "nine",  "ten"};
  const auto seconds = [](std::chrono::milliseconds wait) {
    EXPECT_EQ(wait.count() % 1000, 0) << "a wait the README can say in whole seconds";
    const auto s = static_cast<std::size_t>(wait.count() / 1000);
    return s < std::size(kWords) ? std::string(kWords[s]) : std::to_string(s);
  };
  const std::string readme = ReadPage("README.md");
  const std::string write = "within " + seconds(platform::fileops::kWriteLockWait) + " seconds";
  const std::string read = "up to " + seconds(platform::fileops::kReadLockWait) + " seconds";
  EXPECT_NE(readme.find(write), std::string::npos) << "README.md lacks \"" << write << "\"";
  EXPECT_NE(readme.find(read), std::string::npos) << "README.md lacks \"" << read << "\"";
}

}  // namespace
