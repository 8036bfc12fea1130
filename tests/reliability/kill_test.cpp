// bingo-script playing whole games, killed with SIGKILL at random moments, and two or
// four copies of it playing in one directory at once (beside the program, and as
// "nobody" on a shared install): the record file is always a whole file, one of those
// the games could have left, and its counters only grow by games that ended.
//
// BINGO_KILL_COUNT sets the number of kills (default 150), BINGO_TWIN_ROUNDS the rounds
// of copies at once (default 10).
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/game_log.h"
#include "files/record_file.h"
#include "opponent/modes.h"
#include "platform/system/file_ops.h"
#include "platform/system/ini_file.h"
#include "platform/system/strings.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testsupport::TempDir;

int EnvCount(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

std::optional<std::string> ReadIfThere(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteOrRemove(const std::string& path, const std::optional<std::string>& bytes) {
  fs::remove(path);
  if (!bytes) return;
  std::ofstream out(path, std::ios::binary);
  out << *bytes;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ---------------------------------------------------------------------------------------
// Running bingo-script

struct Outcome {
  int status = -1;  // the exit status, or -1 when a signal ended it
  int signal = 0;
  std::string out;
  std::string err;
};

// Set to run the copies as another user (dropping root's rights through setpriv).
struct RunAs {
  std::string setpriv;  // empty: as this process's user
  std::string user, group;
  std::string program;  // a copy of bingo-script that user may run
};

class Child {
 public:
  Child(const std::string& dir, std::uint64_t seed, const std::string& script,
        const RunAs& as = {}) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, 0);
      const std::string seed_text = std::to_string(seed);
      if (!as.setpriv.empty()) {
        const std::string reuid = "--reuid=" + as.user, regid = "--regid=" + as.group;
        ::execl(as.setpriv.c_str(), as.setpriv.c_str(), reuid.c_str(), regid.c_str(),
                "--clear-groups", "--", as.program.c_str(), "--dir", dir.c_str(), "--seed",
                seed_text.c_str(), script.c_str(), static_cast<char*>(nullptr));
      }
      ::execl(BINGO_SCRIPT, BINGO_SCRIPT, "--dir", dir.c_str(), "--seed", seed_text.c_str(),
              script.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    out_fd_ = out[0];
    err_fd_ = err[0];
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_fd_ >= 0) ::close(out_fd_);
    if (err_fd_ >= 0) ::close(err_fd_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Reads what has arrived, waiting at most `timeout_ms`; false once both pipes ended.
  bool Pump(int timeout_ms) {
    pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
    int n = ::poll(fds, 2, timeout_ms);
    if (n < 0 && errno != EINTR) throw std::runtime_error("poll");
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        (i == 0 ? outcome_.out : outcome_.err).append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0) {
        ::close(i == 0 ? out_fd_ : err_fd_);
        (i == 0 ? out_fd_ : err_fd_) = -1;
      }
    }
    return out_fd_ >= 0 || err_fd_ >= 0;
  }
  const std::string& Out() const { return outcome_.out; }
  void Kill() { ::kill(pid_, SIGKILL); }

  Outcome Finish() {
    while (Pump(-1)) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    if (WIFEXITED(status)) outcome_.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome_.signal = WTERMSIG(status);
    return outcome_;
  }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int out_fd_ = -1;
  int err_fd_ = -1;
  Outcome outcome_;
};

// ---------------------------------------------------------------------------------------
// Whole-game scripts

// A write of the record file that a script makes, and the script line that causes it.
struct RecordWrite {
  bool name = false;  // the name at start-up; otherwise a counter
  std::string section;
  std::string key;
  std::size_t trigger = 0;  // index of the script line
};

struct GameScript {
  std::uint64_t seed = 0;
  std::string name;  // typed at start-up
  std::vector<std::string> lines;
  std::vector<RecordWrite> writes;  // in order; the name's first, if it is typed
  double seconds = 0;               // one whole run
  std::string path;                 // where the script file lies
};

struct Draft {
  std::string text;
  int game = -1;
  bool cell = false;
};

std::string Join(const std::vector<Draft>& lines) {
  std::string text;
  for (const Draft& d : lines) text += d.text + "\n";
  return text;
}

// Makes a script of `games` games for `seed`. The game is the same on every run with
// that seed, so the script is played once in a scratch directory, and wherever a cell
// click met the result notice instead of the window, the notice is closed there and the
// rest of that game's clicks dropped.
GameScript MakeScript(std::uint64_t seed, int games, const std::string& folder) {
  std::mt19937_64 rng(seed);
  static const char* const kNames[] = {"太郎", "  花子 ", "名無し", "Taro", "山田"};
  GameScript script;
  script.seed = seed;
  script.name = kNames[rng() % std::size(kNames)];
  std::vector<Draft> draft = {{"type edtName " + script.name}, {"key edtName Enter"}};
  std::vector<int> modes;
  for (int g = 0; g < games; ++g) {
    const int mode = static_cast<int>(rng() % opponent::kModeCount);
    modes.push_back(mode);
    draft.push_back({"select rdgMode " + std::to_string(mode), g});
    for (const char* line : {"click btnAuto", "click btnLeft", "click btnStart", "click btnLeft"})
      draft.push_back({line, g});
    draft.push_back({rng() % 2 ? "click btnLeft" : "click btnRight", g});  // who calls first
    std::array<int, 25> cells;
    for (int i = 0; i < 25; ++i) cells[i] = i + 1;
    std::shuffle(cells.begin(), cells.end(), rng);
    // One game in four is quit after a few calls, too few to end it; the others get a
    // click on every cell, which surely ends them.
    const bool quit = rng() % 4 == 0;
    const int calls = quit ? static_cast<int>(rng() % 5) : 25;
    for (int i = 0; i < calls; ++i)
      draft.push_back({"click lblPos" + std::to_string(cells[i]), g, true});
    draft.push_back({"click btnStart", g});  // quits, or resets after the finished game
    if (quit) draft.push_back({"click btnLeft", g});
  }
  draft.push_back({"click btnEnd"});
  draft.push_back({"click btnLeft"});

  TempDir scratch;
  script.path = folder + "/script-" + std::to_string(seed) + ".txt";
  Outcome outcome;
  for (int attempt = 0; attempt <= games + 1; ++attempt) {
    { std::ofstream(script.path) << Join(draft); }
    fs::remove(scratch.File(files::kRecordFileName));
    const auto start = Clock::now();
    Child child(scratch.Path(), seed, script.path);
    outcome = child.Finish();
    script.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (outcome.status == 0) break;
    // "bingo-script: line N: no control lblPosK in frmSub: ..."
    std::size_t line_number = 0;
    if (std::sscanf(outcome.err.c_str(), "bingo-script: line %zu: no control lblPos",
                    &line_number) != 1 ||
        line_number == 0 || line_number > draft.size())
      throw std::runtime_error("script for seed " + std::to_string(seed) +
                               " failed: " + outcome.err);
    const std::size_t at = line_number - 1;
    const int game = draft[at].game;
    draft.erase(std::remove_if(draft.begin() + static_cast<long>(at), draft.end(),
                               [game](const Draft& d) { return d.game == game && d.cell; }),
                draft.end());
    draft.insert(draft.begin() + static_cast<long>(at), Draft{"click btnCenter", game});
  }
  if (outcome.status != 0)
    throw std::runtime_error("no whole script for seed " + std::to_string(seed));

  for (const Draft& d : draft) script.lines.push_back(d.text);
  script.writes.push_back({true, files::kSectionMain, files::kKeyName, 1});
  // Each result notice, in order, is one game end; its "戻るよ" triggers the write.
  std::vector<std::string> notices;
  for (const std::string& line : SplitLines(outcome.out)) {
    if (line.rfind("dialog (notice): ", 0) == 0) notices.push_back(line);
  }
  std::size_t notice = 0;
  for (std::size_t i = 0; i < draft.size(); ++i) {
    if (draft[i].text != "click btnCenter") continue;
    const std::string& text = notices.at(notice++);
    const char* key = nullptr;
    for (const files::GameOutcome& row : files::kOutcomes)
      if (text.find(row.notice) != std::string::npos) key = row.key;
    if (key == nullptr) throw std::runtime_error("a notice of no outcome: " + text);
    script.writes.push_back({false, *files::ModeSection(modes[draft[i].game]), key, i});
  }
  if (notice != notices.size()) throw std::runtime_error("notices and script disagree");
  return script;
}

// The record files a run can leave, in order: the file before it and the file after each
// write that it makes. Computed with the same engine on a copy.
struct States {
  std::vector<std::optional<std::string>> files;
  std::vector<std::size_t> triggers;  // of files[i + 1]
};

States ExpectedStates(const GameScript& script, const std::optional<std::string>& before) {
  TempDir scratch;
  const std::string path = scratch.File(files::kRecordFileName);
  WriteOrRemove(path, before);
  platform::TIniFile ini(path);
  States states;
  states.files.push_back(before);
  for (const RecordWrite& w : script.writes) {
    if (w.name) {
      const std::string stored = ini.ReadString(w.section, w.key, files::kDefaultName);
      if (platform::Trim(script.name) == platform::Trim(stored)) continue;
      ini.WriteString(w.section, w.key, platform::Trim(script.name));
    } else {
      ini.WriteInteger(w.section, w.key, ini.ReadInteger(w.section, w.key, 0) + 1);
    }
    states.files.push_back(ReadIfThere(path));
    states.triggers.push_back(w.trigger);
  }
  return states;
}

// Lines are echoed ("> ...") as they are read, and each is read only after the one before
// has been handled: a write is surely done once a later line's echo shows, and has
// surely not begun while its own line's echo does not.
struct Bounds {
  std::size_t done;
  std::size_t begun;
};

Bounds WriteBounds(const States& states, const std::string& out) {
  std::size_t echoed = 0;
  bool ended = false;
  for (const std::string& line : SplitLines(out)) {
    if (line.rfind("> ", 0) == 0) ++echoed;
    if (line == "program ended") ended = true;
  }
  Bounds b{0, 0};
  for (std::size_t trigger : states.triggers) {
    if (ended || trigger + 1 < echoed) ++b.done;
    if (trigger < echoed) ++b.begun;
  }
  return b;
}

using Counters = std::map<std::string, std::int32_t>;

Counters ReadCounters(const std::string& path) {
  platform::TIniFile ini(path);
  Counters counters;
  for (int mode = 0; mode < opponent::kModeCount; ++mode) {
    for (const files::GameOutcome& row : files::kOutcomes) {
      const std::string section = *files::ModeSection(mode);
      counters[section + "/" + row.key] = ini.ReadInteger(section, row.key, 0);
    }
  }
  return counters;
}

// A log is a run of whole lines: each ends in CR LF, but for the quit mark.
bool LogIsWholeLines(const std::optional<std::string>& log) {
  if (!log || log->empty()) return true;
  return log->ends_with("\r\n") || log->ends_with("\r\nEnd");
}

std::vector<std::string> LeftoverTempFiles(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(std::string(".") + files::kRecordFileName + ".tmp-", 0) == 0)
      names.push_back(entry.path().string());
  }
  return names;
}

class ReliabilityTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempDir;
    scripts_ = new std::vector<GameScript>;
    for (std::uint64_t seed : {11, 23, 37, 41, 59, 73})
      scripts_->push_back(MakeScript(seed, 6, folder_->Path()));
  }
  static void TearDownTestSuite() {
    delete scripts_;
    delete folder_;
  }
  static TempDir* folder_;
  static std::vector<GameScript>* scripts_;
};

TempDir* ReliabilityTest::folder_ = nullptr;
std::vector<GameScript>* ReliabilityTest::scripts_ = nullptr;

std::optional<std::string> Setpriv() {
  for (const char* path : {"/usr/bin/setpriv", "/bin/setpriv"})
    if (::access(path, X_OK) == 0) return path;
  return std::nullopt;
}

// Makes `dir` a shared install for the user nobody: the folder is root's, the record
// and the log are there for every player, so the record is rewritten in place. Gives
// how to run the copies there, or nothing (and says why) where this cannot be done.
std::optional<RunAs> SharedInstall(const TempDir& dir, const TempDir& folder,
                                   const std::vector<GameScript>& scripts) {
  const std::optional<std::string> setpriv = Setpriv();
  if (::geteuid() != 0 || !setpriv || !::getpwnam("nobody") || !::getgrnam("nogroup")) {
    std::cout << "not run on a shared install: it needs root, setpriv and the user nobody "
                 "with the group nogroup\n";
    return std::nullopt;
  }
  ::chmod(dir.Path().c_str(), 0755);
  ::chmod(folder.Path().c_str(), 0755);
  for (const GameScript& s : scripts) ::chmod(s.path.c_str(), 0644);
  for (const char* name : {files::kRecordFileName, files::kLogFileName}) {
    std::ofstream(dir.File(name));
    ::chmod(dir.File(name).c_str(), 0666);
  }
  // A copy the user may run, wherever the build lies.
  const std::string program = folder.File("bingo-script");
  if (!fs::exists(program)) fs::copy_file(BINGO_SCRIPT, program);
  ::chmod(program.c_str(), 0755);
  return RunAs{*setpriv, "nobody", "nogroup", program};
}

// Beside the program the record is replaced whole; on a shared install it is rewritten
// in place, where a kill after a shrinking write and before its cut leaves the new file
// followed by the old one's last bytes (the README says so).
TEST_F(ReliabilityTest, EveryKillLeavesAWholeRecordThatOnlyGrows) {
  for (const bool shared_install : {false, true}) {
    SCOPED_TRACE(shared_install ? "on a shared install" : "beside the program");
    const int kills = EnvCount("BINGO_KILL_COUNT", 150) / (shared_install ? 3 : 1);
    std::mt19937_64 rng(20240611);
    TempDir dir;
    const std::string ini_path = dir.File(files::kRecordFileName);
    RunAs as;
    if (shared_install) {
      const std::optional<RunAs> shared = SharedInstall(dir, *folder_, *scripts_);
      if (!shared) continue;
      as = *shared;
    }
    std::optional<std::string> current = ReadIfThere(ini_path);
    Counters counters = ReadCounters(ini_path);
    int finished = 0, mid_write = 0, aimed = 0;
    std::map<std::size_t, int> writes_done;  // how many writes the killed runs had made

    for (int k = 0; k < kills; ++k) {
      const GameScript& script = (*scripts_)[rng() % scripts_->size()];
      const States states = ExpectedStates(script, current);
      Child child(dir.Path(), script.seed, script.path, as);
      if (rng() % 2 == 0 || states.triggers.empty()) {
        // At any moment of the run.
        std::uniform_int_distribution<int> at(0, static_cast<int>(script.seconds * 1.2e6));
        std::this_thread::sleep_for(std::chrono::microseconds(at(rng)));
      } else {
        // Aimed at a write: just after the line that causes it was read.
        ++aimed;
        const std::size_t echoes_needed = states.triggers[rng() % states.triggers.size()] + 1;
        while (child.Pump(50)) {
          std::size_t echoes = 0;
          for (const std::string& line : SplitLines(child.Out()))
            echoes += line.rfind("> ", 0) == 0;
          if (echoes >= echoes_needed) break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
      }
      child.Kill();
      const Outcome outcome = child.Finish();
      ASSERT_TRUE(outcome.signal == SIGKILL || outcome.status == 0)
          << "kill " << k << ": status " << outcome.status << " signal " << outcome.signal << "\n"
          << outcome.err;
      finished += outcome.status == 0;

      const std::optional<std::string> now = ReadIfThere(ini_path);
      const Bounds bounds = WriteBounds(states, outcome.out);
      std::optional<std::size_t> found;
      for (std::size_t j = bounds.done; j <= bounds.begun && j < states.files.size(); ++j) {
        if (states.files[j] == now) found = j;
        // Killed between a shrinking write in place and its cut.
        if (shared_install && j > 0 && now && states.files[j] && states.files[j - 1] &&
            states.files[j]->size() < states.files[j - 1]->size() &&
            *now == *states.files[j] + states.files[j - 1]->substr(states.files[j]->size()))
          found = j;
      }
      ASSERT_TRUE(found) << "kill " << k << " (seed " << script.seed
                         << "): the record is none of the " << bounds.done << " to " << bounds.begun
                         << " writes' files:\n"
                         << now.value_or("(no file)");
      ++writes_done[*found];

      const Counters after = ReadCounters(ini_path);
      for (const auto& [name, value] : after)
        EXPECT_GE(value, counters[name]) << name << " went down";
      counters = after;
      EXPECT_TRUE(LogIsWholeLines(ReadIfThere(dir.File(files::kLogFileName)))) << "kill " << k;

      // A kill during a write leaves its temporary file; the next write ignores it.
      const std::vector<std::string> leftovers = LeftoverTempFiles(dir.Path());
      mid_write += !leftovers.empty();
      for (const std::string& path : leftovers) fs::remove(path);
      current = now;
    }
    std::ostringstream report;
    report << (shared_install ? "on a shared install, " : "beside the program, ") << kills
           << " kills: " << finished << " runs ended before their kill, " << aimed
           << " aimed at a write, " << mid_write
           << " left a half-written temporary file; writes done:";
    for (const auto& [writes, count] : writes_done) report << " " << writes << "x" << count;
    std::cout << report.str() << "\n";
    RecordProperty(shared_install ? "kills_in_place" : "kills", kills);
    RecordProperty(shared_install ? "mid_write_in_place" : "mid_write", mid_write);
  }
}

// A whole record file as the game writes it: known sections and keys, each once, every
// line ended by CR LF, counters in decimal.
bool WellFormed(const std::string& bytes, std::string& why) {
  static const std::set<std::string> kSections = {"[MAIN]", "[MODE0]", "[MODE1]", "[MODE2]"};
  std::set<std::string> sections, keys;
  std::string section;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) return why = "a line without CR LF", false;
    const std::string line = bytes.substr(start, end - start);
    start = end + 2;
    if (line.find_first_of("\r\n") != std::string::npos) return why = "a bare line end", false;
    if (kSections.count(line)) {
      if (!sections.insert(line).second) return why = "section twice: " + line, false;
      section = line;
      continue;
    }
    const std::size_t eq = line.find('=');
    const std::string key = line.substr(0, eq);
    if (section.empty() || eq == std::string::npos) return why = "stray line: " + line, false;
    if (!keys.insert(section + key).second) return why = "key twice: " + line, false;
    std::int32_t value = -1;
    const bool known = section == "[MAIN]"
                           ? key == "NAME"
                           : (key == "WIN" || key == "LOSE" || key == "DRAW") &&
                                 platform::TIniFile::ParseInteger(line.substr(eq + 1), value) &&
                                 value >= 0;
    if (!known) return why = "bad entry: " + line, false;
  }
  return true;
}

std::string ErrorBoxes(const std::string& out) {
  std::string boxes;
  for (const std::string& line : SplitLines(out))
    if (line.rfind("error box:", 0) == 0) boxes += line + "\n";
  return boxes;
}

// The record as the game reads it: under the shared lock that a write in place holds
// back.
std::optional<std::string> ReadAsTheGame(const std::string& path) {
  try {
    platform::fileops::TFile file = platform::fileops::OpenForReading(path);
    if (!file.IsOpen()) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    while (std::size_t got = file.Read(buffer, sizeof buffer)) bytes.append(buffer, got);
    return bytes;
  } catch (const platform::fileops::EFileOperation&) {
    return std::nullopt;
  }
}

// Copies playing at once, each its own games, on both ways of writing: beside the
// program (a new file renamed over the old one) and on a shared install, where players
// may write the record but not its folder (the record rewritten in place). Their writes
// take turns under the record's lock, so no read ever finds a damaged file, and no copy's
// result is lost.
TEST_F(ReliabilityTest, CopiesAtOnceNeverDamageTheRecord) {
  const int rounds = EnvCount("BINGO_TWIN_ROUNDS", 10);
  struct Place {
    const char* what;
    bool shared_install;
    int copies;
  };
  const Place places[] = {{"beside the program", false, 2},
                          {"beside the program", false, 4},
                          {"on a shared install", true, 2},
                          {"on a shared install", true, 4}};
  for (const Place& place : places) {
    SCOPED_TRACE(std::string(place.what) + ", " + std::to_string(place.copies) + " copies");
    TempDir dir;
    const std::string ini_path = dir.File(files::kRecordFileName);
    RunAs as;
    if (place.shared_install) {
      const std::optional<RunAs> shared = SharedInstall(dir, *folder_, *scripts_);
      if (!shared) continue;
      as = *shared;
    }
    Counters counters = ReadCounters(ini_path);
    int looks = 0, damaged = 0;
    for (int round = 0; round < rounds; ++round) {
      std::atomic<bool> running = true;
      std::string damage;
      std::thread watcher([&] {
        while (running) {
          if (auto bytes = ReadAsTheGame(ini_path)) {
            std::string why;
            if (!WellFormed(*bytes, why)) {
              if (damage.empty()) damage = why + "\n" + *bytes;
              ++damaged;
            }
            ++looks;
          }
        }
      });
      std::vector<const GameScript*> played;
      std::vector<std::unique_ptr<Child>> children;
      for (int i = 0; i < place.copies; ++i) {
        played.push_back(&(*scripts_)[(round + i) % scripts_->size()]);
        children.push_back(
            std::make_unique<Child>(dir.Path(), played.back()->seed, played.back()->path, as));
      }
      std::vector<Outcome> outcomes;
      for (auto& child : children) outcomes.push_back(child->Finish());
      running = false;
      watcher.join();
      ASSERT_EQ(damage, "") << "round " << round;

      // Each game end counts its game in one step under the record's lock: every
      // counter grows by exactly the games of its kind that ended, whichever copy ended
      // them.
      std::map<std::string, int> ended;
      for (int i = 0; i < place.copies; ++i) {
        // Every copy plays its whole script: a log another copy took is said once, and
        // the game goes on.
        EXPECT_EQ(outcomes[i].status, 0) << outcomes[i].err << ErrorBoxes(outcomes[i].out);
        EXPECT_EQ(outcomes[i].out.find("に書き込めませんでした"), std::string::npos)
            << outcomes[i].out;
        for (const RecordWrite& w : played[i]->writes)
          if (!w.name) ++ended[w.section + "/" + w.key];
      }
      const Counters after = ReadCounters(ini_path);
      for (const auto& [name, value] : after)
        EXPECT_EQ(value, counters[name] + ended[name]) << name << " in round " << round;
      counters = after;
      EXPECT_TRUE(LeftoverTempFiles(dir.Path()).empty());
    }
    EXPECT_EQ(damaged, 0);
    std::cout << place.what << ", " << place.copies << " copies, " << rounds
              << " rounds: the record read " << looks << " times, " << damaged << " damaged\n";
  }
}

}  // namespace
