// The tools keep the usual command-line conventions: --help on standard output with
// status 0, "-" for standard input, and every count and path checked before any work.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(int fd) {
  std::string s;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) s.append(buffer, static_cast<std::size_t>(n));
  return s;
}

// Runs `argv` with `input` on its standard input, in `dir`.
Outcome RunTool(std::vector<std::string> argv, const std::string& input = "",
                const std::string& dir = ".") {
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // Small inputs only: they fit the pipe, so writing before reading cannot block.
  if (!input.empty()) (void)!::write(in[1], input.data(), input.size());
  ::close(in[1]);
  Outcome o;
  o.out = ReadAll(out[0]);
  o.err = ReadAll(err[0]);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

struct HelpCase {
  const char* name;
  const char* tool;
};

void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

class Help : public testing::TestWithParam<HelpCase> {};

TEST_P(Help, GoesToStandardOutputWithStatus0) {
  for (const char* flag : {"--help", "-h"}) {
    const Outcome o = RunTool({GetParam().tool, flag});
    EXPECT_EQ(o.status, 0) << flag;
    EXPECT_EQ(o.out.rfind("usage: ", 0), 0u) << o.out;
    EXPECT_EQ(o.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, Help,
                         testing::Values(HelpCase{"bingo_script", BINGO_SCRIPT},
                                         HelpCase{"bingo_sim", BINGO_SIM}),
                         [](const auto& info) { return std::string(info.param.name); });

// Wrong arguments are found before any game is played: status 2, a message naming the
// problem, nothing written.
struct BadArgumentsCase {
  const char* name;
  std::vector<std::string> argv;
  const char* message;
};

void PrintTo(const BadArgumentsCase& c, std::ostream* os) {
  *os << std::filesystem::path(c.argv.front()).filename().string();
  for (std::size_t i = 1; i < c.argv.size(); ++i) *os << " " << c.argv[i];
}

class BadArguments : public testing::TestWithParam<BadArgumentsCase> {};

TEST_P(BadArguments, StopBeforeAnyWork) {
  testsupport::TempDir dir;
  const Outcome o = RunTool(GetParam().argv, "key edtName Enter\n", dir.Path());
  EXPECT_EQ(o.status, 2) << o.err;
  EXPECT_NE(o.err.find(GetParam().message), std::string::npos) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

INSTANTIATE_TEST_SUITE_P(
    Tools, BadArguments,
    testing::Values(
        BadArgumentsCase{
            "ScriptDirMissing", {BINGO_SCRIPT, "--dir", "missing"}, "no such directory"},
        BadArgumentsCase{"ScriptSeedNotANumber", {BINGO_SCRIPT, "--seed", "x1"}, "--seed"},
        BadArgumentsCase{"ScriptSeedMissing", {BINGO_SCRIPT, "--seed"}, "--seed"},
        BadArgumentsCase{"ScriptUnknownOption", {BINGO_SCRIPT, "--fast"}, "unknown option"},
        BadArgumentsCase{"ScriptTwoFiles", {BINGO_SCRIPT, "a", "b"}, "one script"},
        BadArgumentsCase{"SimGamesWrappingToMinusOne",
                         {BINGO_SIM, "--games", "18446744073709551615"},
                         "--games"},
        BadArgumentsCase{"SimGamesZero", {BINGO_SIM, "--games", "0"}, "--games"},
        BadArgumentsCase{"SimModeOutsideTheTable", {BINGO_SIM, "--mode", "9"}, "--mode"},
        BadArgumentsCase{"SimChartInMissingDir",
                         {BINGO_SIM, "--games", "1000000", "--svg", "missing/chart.svg"},
                         "cannot write missing/chart.svg"}),
    [](const auto& info) { return std::string(info.param.name); });

// "-" and no file both read the script from standard input.
TEST(Script, DashReadsStandardInput) {
  for (std::vector<std::string> argv : {std::vector<std::string>{BINGO_SCRIPT, "--seed", "3", "-"},
                                        std::vector<std::string>{BINGO_SCRIPT, "--seed", "3"}}) {
    testsupport::TempDir dir;
    const Outcome o = RunTool(argv, "key edtName Enter\nclick btnEnd\nclick btnLeft\n", dir.Path());
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("> click btnEnd\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("program ended\n"), std::string::npos) << o.out;
  }
}

}  // namespace
