// The game's command line, judged before Qt starts: which arguments are ours, which are
// Qt's own, and which platform is asked for when the player chose none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qt/qt_command_line.h"

namespace {

using platform::qt::JudgeCommandLine;
using platform::qt::PreferredPlatform;
using platform::qt::TCommandLine;

struct Judged {
  TCommandLine action;
  std::string offending;
};

Judged Judge(std::vector<const char*> args) {
  args.insert(args.begin(), "bingo");
  Judged judged{TCommandLine::Run, ""};
  judged.action = JudgeCommandLine(static_cast<int>(args.size()), args.data(), &judged.offending);
  return judged;
}

TEST(CommandLine, OursAndQtsOwnAreKnownAnythingElseIsNamed) {
  const struct {
    std::vector<const char*> args;
    TCommandLine action;
    const char* offending;
  } kCases[] = {
      {{}, TCommandLine::Run, ""},
      {{"--help"}, TCommandLine::Help, ""},
      {{"-h"}, TCommandLine::Help, ""},
      {{"--version"}, TCommandLine::Version, ""},
      // Ours win wherever they stand, as before Qt could see the rest.
      {{"--nope", "--version"}, TCommandLine::Version, ""},
      {{"-platform", "xcb"}, TCommandLine::Run, ""},
      {{"--platform", "offscreen", "-reverse"}, TCommandLine::Run, ""},
      {{"-display", ":1", "-style=fusion", "--stylesheet", "a.qss"}, TCommandLine::Run, ""},
      {{"-name", "x", "-nograb", "-session=abc", "-qwindowtitle", "t"}, TCommandLine::Run, ""},
      {{"--nope"}, TCommandLine::Unknown, "--nope"},
      {{"game.ini"}, TCommandLine::Unknown, "game.ini"},
      {{"-"}, TCommandLine::Unknown, "-"},
      {{"-platform", "xcb", "-x"}, TCommandLine::Unknown, "-x"},
      // A Qt option without its value is no option Qt takes.
      {{"-platform"}, TCommandLine::Unknown, "-platform"},
      {{"-style="}, TCommandLine::Unknown, "-style="},
      // Qt takes one dash off "--", not more.
      {{"---platform", "xcb"}, TCommandLine::Unknown, "---platform"},
      {{"-platformx", "xcb"}, TCommandLine::Unknown, "-platformx"},
  };
  for (const auto& c : kCases) {
    const Judged judged = Judge(c.args);
    std::string line;
    for (const char* a : c.args) line += std::string(a) + " ";
    EXPECT_EQ(judged.action, c.action) << line;
    EXPECT_EQ(judged.offending, c.offending) << line;
  }
}

TEST(CommandLine, XElevenThroughXWaylandUnlessThePlayerChose) {
  // An X server named: X11 first, Wayland if it cannot be reached.
  EXPECT_STREQ(PreferredPlatform(nullptr, false, ":0"), "xcb;wayland");
  EXPECT_STREQ(PreferredPlatform("", false, ":0"), "xcb;wayland");
  // The player's choice stands, by the environment or by argument.
  EXPECT_EQ(PreferredPlatform("wayland", false, ":0"), nullptr);
  EXPECT_EQ(PreferredPlatform(nullptr, true, ":0"), nullptr);
  // No X server: Qt's own choice (Wayland in a Wayland session).
  EXPECT_EQ(PreferredPlatform(nullptr, false, nullptr), nullptr);
  EXPECT_EQ(PreferredPlatform(nullptr, false, ""), nullptr);

  const char* withPlatform[] = {"bingo", "--platform", "wayland"};
  const char* without[] = {"bingo", "-reverse"};
  EXPECT_TRUE(platform::qt::PlatformArgument(3, withPlatform));
  EXPECT_FALSE(platform::qt::PlatformArgument(2, without));
}

}  // namespace
