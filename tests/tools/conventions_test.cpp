// The tools keep the usual command-line conventions: --help on standard output with
// status 0, "-" for standard input, and every count and path checked before any work.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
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

// Runs `argv` with `input` on its standard input, in `dir`. The input is fed while both
// outputs are drained, so no size of either can block, and feeding stops when the tool
// has closed its input: a tool that exits before reading (a bad argument) is judged by
// its status and output, and the test does not die of SIGPIPE writing to it.
Outcome RunTool(std::vector<std::string> argv, const std::string& input = "",
                const std::string& dir = ".") {
  ::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);  // the tool starts as from a shell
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
  ::fcntl(in[1], F_SETFL, O_NONBLOCK);
  Outcome o;
  pollfd fds[3] = {{in[1], POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[3] = {nullptr, &o.out, &o.err};
  std::size_t written = 0;
  auto done = [&](int k) {
    ::close(fds[k].fd);
    fds[k].fd = -1;
  };
  if (input.empty()) done(0);
  while (fds[1].fd >= 0 || fds[2].fd >= 0) {
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].fd >= 0 && fds[0].revents != 0) {
      const ssize_t n = (fds[0].revents & POLLOUT)
                            ? ::write(fds[0].fd, input.data() + written, input.size() - written)
                            : -1;
      if (n > 0) written += static_cast<std::size_t>(n);
      if ((n < 0 && errno != EAGAIN) || written == input.size()) done(0);
    }
    for (int k = 1; k < 3; ++k) {
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
      if (n > 0)
        sinks[k]->append(buffer, static_cast<std::size_t>(n));
      else if (n == 0 || errno != EINTR)
        done(k);
    }
  }
  if (fds[0].fd >= 0) done(0);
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
  // A script larger than a pipe holds: the tool exits before it reads, with input still
  // waiting to be written.
  std::string script;
  while (script.size() < (1u << 18)) script += "key edtName Enter\n";
  const Outcome o = RunTool(GetParam().argv, script, dir.Path());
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
