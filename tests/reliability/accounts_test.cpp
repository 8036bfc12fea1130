// The record and the log among the accounts of one machine: bingo-script plays as the
// user "nobody" (dropped to with setpriv), and another account, "the stranger", acts at
// the moments that matter: it plants folders and links, swaps the game's folder while the
// name dialog is open, or holds the record's lock. Root ignores permissions, so the game
// never runs as root here, and the stranger is a process of its own under its own uid.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files/game_log.h"
#include "files/record_file.h"
#include "platform/system/files_place.h"
#include "platform/system/ini_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

constexpr uid_t kStranger = 4242;
constexpr char kRecord[] = "[MAIN]\r\nNAME=Hanako\r\n";
constexpr char kStrangersRecord[] = "[MAIN]\r\nNAME=STRANGER\r\n";
constexpr char kDiary[] = "the player's own file\r\n";
constexpr auto kTimeout = std::chrono::seconds(60);
// The name typed at the start, which the record takes.
constexpr char kNameChange[] = "type edtName Taro\nkey edtName Enter\n";
// A game begun (the log made), one call, given up ("End" logged), and the program ended.
constexpr char kGameGivenUp[] =
    "click btnAuto\nclick btnLeft\nclick btnStart\nclick btnLeft\nclick btnLeft\n"
    "click lblPos13\nclick btnStart\nclick btnLeft\nclick btnEnd\nclick btnLeft\n";

std::optional<std::string> Setpriv() {
  for (const char* path : {"/usr/bin/setpriv", "/bin/setpriv"})
    if (::access(path, X_OK) == 0) return path;
  return std::nullopt;
}

// Runs `act` in a process of the stranger's; whether it returned true there.
bool AsStranger(const std::function<bool()>& act) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const bool dropped =
        ::setgroups(0, nullptr) == 0 && ::setgid(kStranger) == 0 && ::setuid(kStranger) == 0;
    ::_exit(dropped && act() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What a folder holds, every file's bytes and every link's target, not following links.
std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const std::string path = it->path().string();
    if (it->is_symlink())
      contents[path] = "link to " + fs::read_symlink(it->path()).string();
    else if (it->is_regular_file())
      contents[path] = ReadBytes(path);
    else
      contents[path] = "folder";
  }
  return contents;
}

class Accounts : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto setpriv = Setpriv();
    if (::geteuid() != 0 || !setpriv || !::getpwnam("nobody") || !::getgrnam("nogroup"))
      GTEST_SKIP() << "these cases need root (to prepare the accounts' files), setpriv and "
                      "the user nobody with the group nogroup";
    setpriv_ = *setpriv;
    nobody_ = ::getpwnam("nobody")->pw_uid;
    nogroup_ = ::getgrnam("nogroup")->gr_gid;
    ::chmod(dir_.Path().c_str(), 0755);
    fs::create_directory(dir_.File("bin"));
    fs::copy_file(BINGO_SCRIPT, Program());
    ::chmod(Program().c_str(), 0755);
    // The player's home, with a folder of private files a planted link could aim at.
    MakeFolder(Home(), nobody_, nogroup_, 0755);
    MakeFolder(Documents(), nobody_, nogroup_, 0700);
    Put(Documents() + "/" + files::kLogFileName, kDiary, nobody_, nogroup_, 0644);
    Put(Documents() + "/" + files::kRecordFileName, kDiary, nobody_, nogroup_, 0644);
  }

  std::string Program() const { return dir_.File("bin/bingo-script"); }
  std::string Home() const { return dir_.File("home"); }
  std::string Documents() const { return dir_.File("home/Documents"); }

  static void MakeFolder(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
    fs::create_directory(path);
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
  }
  static void Put(const std::string& path, const std::string& bytes, uid_t uid, gid_t gid,
                  mode_t mode) {
    WriteBytes(path, bytes);
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
  }
  static void PlantLink(const std::string& target, const std::string& link, uid_t owner) {
    fs::create_directory_symlink(target, link);
    ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0) << link;
  }

  // bingo-script as nobody with `args`, its script given through a pipe once the name
  // dialog is open; `at_name_dialog` runs first, at that moment. Gives the transcript.
  std::string Play(const std::vector<std::string>& args, const std::string& script,
                   const std::vector<std::string>& env = {},
                   const std::function<void()>& at_name_dialog = {}) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return "(no pipe)";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      std::vector<std::string> argv = {"/usr/bin/env"};
      argv.insert(argv.end(), env.begin(), env.end());
      for (const std::string& arg :
           {setpriv_, std::string("--reuid=nobody"), std::string("--regid=nogroup"),
            std::string("--clear-groups"), std::string("--"), Program(), std::string("--seed"),
            std::string("7")})
        argv.push_back(arg);
      argv.insert(argv.end(), args.begin(), args.end());
      std::vector<char*> raw;
      for (std::string& arg : argv) raw.push_back(arg.data());
      raw.push_back(nullptr);
      ::execv(raw[0], raw.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    std::string transcript;
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    bool given = false;
    while (std::chrono::steady_clock::now() < deadline) {
      if (!given && transcript.find("dialog (name)") != std::string::npos) {
        if (at_name_dialog) at_name_dialog();
        (void)!::write(in[1], script.data(), script.size());
        ::close(in[1]);
        given = true;
      }
      pollfd fd{out[0], POLLIN, 0};
      if (::poll(&fd, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(out[0], buffer, sizeof buffer);
      if (got <= 0) break;
      transcript.append(buffer, static_cast<std::size_t>(got));
    }
    if (!given) ::close(in[1]);
    ::close(out[0]);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return transcript;
  }

  // A script of a whole game with the name change, the same game bingo-script plays with
  // its seed: played once as root in a folder of its own, and wherever a call met the
  // result notice instead of the window, the notice is closed there.
  std::string WholeGame() {
    std::string script = std::string(kNameChange) +
                         "click btnAuto\nclick btnLeft\nclick btnStart\nclick btnLeft\n"
                         "click btnLeft\n";
    TempDir scratch;
    for (int cell = 1; cell <= 25; ++cell) {
      const std::string line = "click lblPos" + std::to_string(cell) + "\n";
      WriteBytes(scratch.File("script"), script + line);
      const std::string command = std::string(BINGO_SCRIPT) + " --seed 7 --dir " + scratch.Path() +
                                  " " + scratch.File("script") + " 2>&1";
      std::string transcript;
      if (FILE* run = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, run))
          transcript.append(buffer, got);
        ::pclose(run);
      }
      if (transcript.find("no control lblPos") != std::string::npos) break;
      script += line;
    }
    return script + "click btnCenter\nclick btnEnd\nclick btnLeft\n";
  }

  TempDir dir_;
  std::string setpriv_;
  uid_t nobody_ = 0;
  gid_t nogroup_ = 0;
};

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// An installed copy whose data folder is not the player's own: another user's link to the
// player's Documents, another user's folder, one others may write, or one below a folder
// others may write (whose owner could swap it). The start says so once; then the game is
// played, and nothing anywhere is written: not the folder, not what a link aims at.
TEST_F(Accounts, ARefusedDataFolderIsNeverWritten) {
  const std::string data = dir_.File("data");
  const std::string folder = data + "/" + platform::kAppId;
  struct Case {
    const char* what;
    std::function<void()> plant;
    std::string why;
  };
  const Case cases[] = {
      {"another user's link to the player's Documents",
       [&] { PlantLink(Documents(), folder, kStranger); }, "リンクです"},
      {"another user's folder that anyone may write",
       [&] { MakeFolder(folder, kStranger, kStranger, 0777); }, "別のユーザーのものです"},
      {"the player's folder, others may write it",
       [&] { MakeFolder(folder, nobody_, nogroup_, 0777); }, "ほかのユーザーも書き込めます"},
      {"the player's folder below a folder others may write",
       [&] {
         ::chmod(data.c_str(), 0777);
         MakeFolder(folder, nobody_, nogroup_, 0700);
       },
       "上の " + data + " にほかのユーザーも書き込めます"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data);
    MakeFolder(data, nobody_, nogroup_, 0755);
    c.plant();
    const auto before = Contents(data), home = Contents(Home());
    const std::string transcript = Play({"--per-user"}, std::string(kNameChange) + kGameGivenUp,
                                        {"HOME=" + Home(), "XDG_DATA_HOME=" + data});
    EXPECT_EQ(Count(transcript, "error box:"), 1u) << transcript;
    EXPECT_NE(transcript.find("error box: ゲームのファイルのフォルダー " + folder +
                              " はプレイヤーのものではありません: " + c.why +
                              "。ゲームは戦績とログなしで続けます。"),
              std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("program ended"), std::string::npos) << transcript;
    EXPECT_EQ(Contents(data), before);
    EXPECT_EQ(Contents(Home()), home);
  }
}

// A portable copy in a folder whose parent others may write: while the name dialog is
// open, the stranger renames the game's folder and puts a link in its place, to a folder
// of the stranger's or to the player's Documents. The game holds the folder it opened at
// the start: every later write lands there, in the renamed folder, and nothing the link
// aims at is read or written.
TEST_F(Accounts, AFolderSwappedWhileTheNameDialogIsOpenIsNeverFollowed) {
  const std::string shared = dir_.File("shared");
  const std::string game = shared + "/game", moved = shared + "/moved";
  const std::string strangers = dir_.File("strangers");
  struct Case {
    const char* what;
    std::string target;
  };
  const Case cases[] = {{"to the stranger's folder", strangers},
                        {"to the player's Documents", Documents()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(shared);
    fs::remove_all(strangers);
    MakeFolder(shared, 0, 0, 0777);
    MakeFolder(game, nobody_, nogroup_, 0755);
    Put(game + "/" + files::kRecordFileName, kRecord, nobody_, nogroup_, 0644);
    MakeFolder(strangers, kStranger, kStranger, 0777);
    Put(strangers + "/" + files::kRecordFileName, kStrangersRecord, kStranger, kStranger, 0666);
    Put(strangers + "/" + files::kLogFileName, kDiary, kStranger, kStranger, 0666);
    const auto targets = Contents(c.target);
    bool swapped = false;
    const std::string transcript =
        Play({"--dir", game}, std::string(kNameChange) + kGameGivenUp, {}, [&] {
          swapped = AsStranger([&] {
            return ::rename(game.c_str(), moved.c_str()) == 0 &&
                   ::symlink(c.target.c_str(), game.c_str()) == 0;
          });
        });
    ASSERT_TRUE(swapped) << "the stranger could not swap the folder";
    EXPECT_EQ(transcript.find("error box:"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("STRANGER"), std::string::npos) << transcript;
    EXPECT_EQ(ReadBytes(moved + "/" + files::kRecordFileName), "[MAIN]\r\nNAME=Taro\r\n");
    const std::string log = ReadBytes(moved + "/" + files::kLogFileName);
    EXPECT_TRUE(log.starts_with("Taro") && log.ends_with("End")) << log;
    EXPECT_EQ(Contents(c.target), targets);
  }
}

// The stranger may read the record but not write it, and holds every lock it can get on
// it: flock's exclusive lock on a descriptor open for reading, and a read lock over all
// its bytes. The player's whole game, its name and its result, is written all the same,
// without the error box, beside the record through a new file and in place; the stranger
// cannot open the lock file the writes take turns on.
TEST_F(Accounts, AReaderOfAnotherAccountCannotHoldUpTheWrites) {
  const std::string game = dir_.File("game");
  const std::string record = game + "/" + files::kRecordFileName;
  const std::string lock_file = game + "/." + files::kRecordFileName + ".lock";
  struct Case {
    const char* what;
    std::function<void()> prepare;
  };
  const Case cases[] = {
      {"the player's record, replaced through a new file",
       [&] {
         MakeFolder(game, nobody_, nogroup_, 0755);
         Put(record, kRecord, nobody_, nogroup_, 0644);
       }},
      {"a games group's record of the administrator's, rewritten in place",
       [&] {
         MakeFolder(game, 0, nogroup_, 02775);
         Put(record, kRecord, 0, nogroup_, 0664);
       }},
      {"a shared install, rewritten in place, its lock file made by the administrator",
       [&] {
         MakeFolder(game, 0, 0, 0755);
         Put(record, kRecord, 0, nogroup_, 0664);
         Put(lock_file, "", 0, nogroup_, 0660);
         Put(game + "/" + files::kLogFileName, "", 0, nogroup_, 0664);
       }},
  };
  const std::string script = WholeGame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(game);
    c.prepare();
    // The stranger holds its locks until told to let go; it says which it got.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      AsStranger([&] {
        const int fd = ::open(record.c_str(), O_RDONLY);
        struct flock all {};
        all.l_type = F_RDLCK;
        const char locked =
            fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fcntl(fd, F_OFD_SETLK, &all) == 0
                ? 'L'
                : '-';
        (void)!::write(ready[1], &locked, 1);
        char byte;
        (void)!::read(release[0], &byte, 1);
        return true;
      });
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char locked = 0;
    ASSERT_EQ(::read(ready[0], &locked, 1), 1);
    const std::string transcript = Play({"--dir", game}, script);
    ::close(release[1]);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    EXPECT_EQ(locked, 'L') << "the stranger could not lock the record";
    EXPECT_TRUE(fs::exists(lock_file));
    EXPECT_FALSE(AsStranger([&] { return ::open(lock_file.c_str(), O_RDONLY) >= 0; }))
        << "the stranger can open the lock file";
    EXPECT_EQ(transcript.find("error box:"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("program ended"), std::string::npos) << transcript;
    platform::TIniFile ini(record);
    EXPECT_EQ(ini.ReadString("MAIN", "NAME", ""), "Taro");
    int counted = 0;
    for (const char* key : {"WIN", "LOSE", "DRAW"}) counted += ini.ReadInteger("MODE0", key, 0);
    EXPECT_EQ(counted, 1);
  }
}

}  // namespace
