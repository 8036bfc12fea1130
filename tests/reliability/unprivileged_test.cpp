// The record and the log as an ordinary account meets them: bingo-script runs as "nobody"
// (dropped to with setpriv) in a game directory this test prepares as root, with the
// permissions, owners, links and limits a player's machine can have. Root ignores
// permissions, so none of this can be seen from the test process itself.
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/game_log.h"
#include "files/record_file.h"
#include "platform/system/errors.h"
#include "platform/system/ini_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

constexpr char kRecord[] = "[MAIN]\r\nNAME=Hanako\r\n[MODE0]\r\nWIN=3\r\n";
// kRecord after the name change: byte for byte, so that a write in place that was not cut
// to the shorter length shows.
constexpr char kRecordTaro[] = "[MAIN]\r\nNAME=Taro\r\n[MODE0]\r\nWIN=3\r\n";
// A private file of the player's that names a player: read through a link, it would be
// shown, and written into a record others can read.
constexpr char kSecret[] = "[MAIN]\r\nNAME=SECRET\r\n";
// A temporary file named as ours, another user's, old enough to count as left behind.
constexpr char kStrangersTemporary[] = ".Bingo.ini.tmp-Ab3dEf";
constexpr char kDiary[] = "the player's own file\r\n";
// A user that owns nothing else here: the one who planted a link.
constexpr uid_t kStranger = 4242;
constexpr auto kTimeout = std::chrono::seconds(30);

// Start-up with a new name: one write of the record.
constexpr char kNameChange[] = "type edtName Taro\nkey edtName Enter\n";
// A game start: the log is deleted if it can be, and begun afresh.
constexpr char kGameStart[] =
    "key edtName Enter\nclick btnAuto\nclick btnLeft\nclick btnStart\nclick btnLeft\n"
    "click btnLeft\n";

struct Outcome {
  int signal = 0;
  bool timed_out = false;
  std::string out;
};

std::optional<std::string> Setpriv() {
  for (const char* path : {"/usr/bin/setpriv", "/bin/setpriv"})
    if (::access(path, X_OK) == 0) return path;
  return std::nullopt;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

// Public throughout: the table's cases prepare and check through it.
class Unprivileged : public ::testing::Test {
 public:
  void SetUp() override {
    const auto setpriv = Setpriv();
    const passwd* nobody = ::getpwnam("nobody");
    const group* nogroup = ::getgrnam("nogroup");
    if (::geteuid() != 0 || !setpriv || !nobody || !nogroup) {
      GTEST_SKIP() << "these cases need root (to prepare another user's files), setpriv "
                      "and the user nobody with the group nogroup";
    }
    setpriv_ = *setpriv;
    nobody_ = nobody->pw_uid;
    nogroup_ = nogroup->gr_gid;
    ::chmod(dir_.Path().c_str(), 0755);
    // A copy nobody may run, wherever the build lies.
    fs::create_directory(dir_.File("bin"));
    fs::copy_file(BINGO_SCRIPT, Program());
    ::chmod(Program().c_str(), 0755);
    fs::create_directory(Home());
    Own(Home(), nobody_, nogroup_, 0755);
    WriteBytes(Diary(), kDiary);
    Own(Diary(), nobody_, nogroup_, 0644);
  }

  std::string Program() const { return dir_.File("bin/bingo-script"); }
  std::string Game() const { return dir_.File("game"); }
  std::string Home() const { return dir_.File("home"); }
  std::string Diary() const { return dir_.File("home/diary"); }
  std::string Ini() const { return Game() + "/" + files::kRecordFileName; }
  std::string Log() const { return Game() + "/" + files::kLogFileName; }

  static void Own(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
    ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
    if (!fs::is_symlink(path)) {
      ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
    }
  }
  void MakeGame(uid_t uid, mode_t mode) {
    fs::create_directory(Game());
    // A games group's folder is the players' group's; the player is in it.
    Own(Game(), uid, uid == 0 && !(mode & S_IWGRP) ? 0 : nogroup_, mode);
  }
  void Put(const std::string& path, const std::string& bytes, uid_t uid, gid_t gid, mode_t mode) {
    WriteBytes(path, bytes);
    Own(path, uid, gid, mode);
  }
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Game()))
      names.insert(entry.path().filename().string());
    return names;
  }

  // Runs bingo-script as nobody in the game directory, with the script on its input and
  // an optional limit on the size of any file it writes.
  Outcome RunAsNobody(const std::string& script, std::optional<rlim_t> file_size_limit,
                      const std::vector<std::string>& tracer = {},
                      std::optional<rlim_t> memory_limit = std::nullopt) {
    const std::string script_path = dir_.File("script");
    WriteBytes(script_path, script);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
      int in = ::open(script_path.c_str(), O_RDONLY);
      ::dup2(in, 0);
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      // As a shell starts a program: the signal at its default, whatever ours is.
      ::signal(SIGXFSZ, SIG_DFL);
      if (file_size_limit) {
        rlimit limit{*file_size_limit, *file_size_limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      if (memory_limit) {
        rlimit limit{*memory_limit, *memory_limit};
        ::setrlimit(RLIMIT_AS, &limit);
      }
      std::vector<std::string> args = tracer;
      for (const std::string& arg :
           {setpriv_, std::string("--reuid=nobody"), std::string("--regid=nogroup"),
            std::string("--clear-groups"), std::string("--"), Program(), std::string("--dir"),
            Game(), std::string("--seed"), std::string("1")})
        args.push_back(arg);
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        outcome.timed_out = true;
        ::kill(pid, SIGKILL);
        break;
      }
      pollfd fd{out[0], POLLIN, 0};
      if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(out[0], buffer, sizeof buffer);
      if (got <= 0) break;
      outcome.out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
  }

  TempDir dir_;
  std::string setpriv_;
  uid_t nobody_ = 0;
  gid_t nogroup_ = 0;
};

struct Case {
  std::string what;
  std::function<void(Unprivileged&)> prepare;
  const char* script;
  std::optional<rlim_t> file_size_limit;
  // What the error box says (a part of it); empty: no error box.
  std::function<std::string(const Unprivileged&)> error;
  std::function<void(const Unprivileged&, const char* what)> check;
  // A limit on the program's address space, in bytes.
  std::optional<rlim_t> memory_limit = std::nullopt;
};

// The record, unchanged, with the owner and mode it was given.
void RecordUnchanged(const Unprivileged& t, const char* what) {
  EXPECT_EQ(ReadBytes(t.Ini()), kRecord) << what;
  EXPECT_EQ(t.Listing(), (std::set<std::string>{files::kRecordFileName})) << what;
}

// The record's lock file: beside it wherever it could be made.
constexpr char kLockFile[] = ".Bingo.ini.lock";

std::set<std::string> WithoutLockFile(std::set<std::string> names) {
  names.erase(kLockFile);
  return names;
}

void RecordHasNewName(const Unprivileged& t, const char* what) {
  EXPECT_EQ(ReadBytes(t.Ini()), kRecordTaro) << what;
  EXPECT_EQ(WithoutLockFile(t.Listing()), (std::set<std::string>{files::kRecordFileName})) << what;
}

// The lock file beside the record: owned, and open to exactly the accounts that may write
// the record.
void LockFileIs(const Unprivileged& t, uid_t uid, gid_t gid, mode_t mode, const char* what) {
  const struct stat st = StatOf(t.Game() + "/" + kLockFile);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << what;
  EXPECT_EQ(st.st_uid, uid) << what;
  if (mode & 0060) {
    EXPECT_EQ(st.st_gid, gid) << what;
  }
  EXPECT_EQ(st.st_mode & 07777, mode) << what;
}

// Where a stranger may put things beside the record: a folder anyone may write, with
// and without the sticky bit, and a games group's folder (set-group-ID, group-writable).
struct SharedFolder {
  const char* what;
  mode_t mode;
};
constexpr SharedFolder kSharedFolders[] = {
    {"a folder anyone may write (sticky)", 01777},
    {"a folder anyone may write", 0777},
    {"a games group's folder", 02775},
};

void DiaryUnchanged(const Unprivileged& t, const char* what) {
  EXPECT_EQ(ReadBytes(t.Diary()), kDiary) << what;
}

std::function<std::string(const Unprivileged&)> IniError(const std::string& reason) {
  return [reason](const Unprivileged& t) { return t.Ini() + " に書き込めませんでした: " + reason; };
}

std::function<std::string(const Unprivileged&)> LogError(const std::string& reason) {
  return [reason](const Unprivileged& t) { return t.Log() + " を作れませんでした: " + reason; };
}

std::function<std::string(const Unprivileged&)> NoError() {
  return [](const Unprivileged&) { return std::string(); };
}

// A record too large to be held twice in 40 MB, its name at the top, so that a write in
// place must hold nearly all of it, old and new.
std::string HugeRecord() { return kRecord + ("; " + std::string(24 << 20, 'p') + "\r\n"); }

// A record of more than 512 bytes, for a limit of 512.
std::string LargeRecord() { return "; " + std::string(600, 'p') + "\r\n" + kRecord; }

TEST_F(Unprivileged, RecordAndLogUnderPermissionsLinksFifosAndLimits) {
  std::vector<Case> cases = {
    {"read-only record in the player's directory",
     [](Unprivileged& t) {
       t.MakeGame(t.nobody_, 0755);
       t.Put(t.Ini(), kRecord, t.nobody_, t.nogroup_, 0444);
     },
     kNameChange, std::nullopt, IniError("ファイルは読み取り専用です"),
     [](const Unprivileged& t, const char* what) {
       RecordUnchanged(t, what);
       EXPECT_EQ(ModeOf(t.Ini()), 0444u) << what;
     }},
    {"writable record in a directory of the system's (a shared install)",
     [](Unprivileged& t) {
       t.MakeGame(0, 0755);
       t.Put(t.Ini(), kRecord, 0, 0, 0666);
     },
     kNameChange, std::nullopt, NoError(),
     [](const Unprivileged& t, const char* what) {
       RecordHasNewName(t, what);
       EXPECT_EQ(StatOf(t.Ini()).st_uid, 0u) << what;
       EXPECT_EQ(ModeOf(t.Ini()), 0666u) << what;
       EXPECT_FALSE(fs::exists(t.Game() + "/" + kLockFile)) << what;  // nowhere to make it
     }},
    {"read-only record in a directory of the system's",
     [](Unprivileged& t) {
       t.MakeGame(0, 0755);
       t.Put(t.Ini(), kRecord, 0, 0, 0644);
     },
     kNameChange, std::nullopt, IniError("ファイルは読み取り専用です"), RecordUnchanged},
    {"record shared with a group, in a directory anyone may write",
     [](Unprivileged& t) {
       t.MakeGame(0, 0777);
       t.Put(t.Ini(), kRecord, 0, t.nogroup_, 0664);
     },
     kNameChange, std::nullopt, NoError(),
     [](const Unprivileged& t, const char* what) {
       RecordHasNewName(t, what);
       const struct stat st = StatOf(t.Ini());
       EXPECT_EQ(st.st_uid, 0u) << what;
       EXPECT_EQ(st.st_gid, t.nogroup_) << what;
       EXPECT_EQ(st.st_mode & 07777, 0664u) << what;
       LockFileIs(t, t.nobody_, t.nogroup_, 0660, what);
     }},
    {"the player's own record keeps its mode",
     [](Unprivileged& t) {
       t.MakeGame(t.nobody_, 0755);
       t.Put(t.Ini(), kRecord, t.nobody_, t.nogroup_, 0600);
     },
     kNameChange, std::nullopt, NoError(),
     [](const Unprivileged& t, const char* what) {
       RecordHasNewName(t, what);
       EXPECT_EQ(ModeOf(t.Ini()), 0600u) << what;
       LockFileIs(t, t.nobody_, t.nogroup_, 0600, what);
     }},
    {"record link of the folder's owner, another user, in a folder others may write",
     [](Unprivileged& t) {
       t.MakeGame(kStranger, 0777);
       fs::create_symlink(t.Diary(), t.Ini());
       t.Own(t.Ini(), kStranger, kStranger, 0);
     },
     kNameChange, std::nullopt, IniError("その場所に別のユーザーのリンクがあります"),
     [](const Unprivileged& t, const char* what) {
       DiaryUnchanged(t, what);
       EXPECT_TRUE(fs::is_symlink(t.Ini())) << what;
     }},
    {"a stranger's link to the player's private file is not read either",
     [](Unprivileged& t) {
       t.MakeGame(0, 01777);
       t.Put(t.Diary(), kSecret, t.nobody_, t.nogroup_, 0600);
       fs::create_symlink(t.Diary(), t.Ini());
       t.Own(t.Ini(), kStranger, kStranger, 0);
     },
     "key edtName Enter\n", std::nullopt, NoError(),
     [](const Unprivileged& t, const char* what) {
       EXPECT_EQ(ReadBytes(t.Diary()), kSecret) << what;
     }},
    {"a stranger's old temporary file beside a shared record stays",
     [](Unprivileged& t) {
       t.MakeGame(0, 0777);
       t.Put(t.Ini(), kRecord, 0, t.nogroup_, 0666);
       const std::string planted = t.Game() + "/" + kStrangersTemporary;
       t.Put(planted, "a stranger's file\n", kStranger, kStranger, 0644);
       const timespec hour_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
       ASSERT_EQ(::utimensat(AT_FDCWD, planted.c_str(), hour_ago, AT_SYMLINK_NOFOLLOW), 0);
     },
     kNameChange, std::nullopt, NoError(),
     [](const Unprivileged& t, const char* what) {
       EXPECT_EQ(ReadBytes(t.Ini()), kRecordTaro) << what;
       EXPECT_EQ(t.Listing(),
                 (std::set<std::string>{files::kRecordFileName, kStrangersTemporary, kLockFile}))
           << what;
     }},
    {"record link of the player's own in a shared directory",
     [](Unprivileged& t) {
       t.MakeGame(0, 01777);
       t.Put(t.Diary(), kRecord, t.nobody_, t.nogroup_, 0644);
       fs::create_symlink(t.Diary(), t.Ini());
       t.Own(t.Ini(), t.nobody_, t.nogroup_, 0);
     },
     kNameChange, std::nullopt, NoError(),
     [](const Unprivileged& t, const char* what) {
       EXPECT_TRUE(fs::is_symlink(t.Ini())) << what;
       EXPECT_EQ(platform::TIniFile(t.Diary()).ReadString("MAIN", "NAME", ""), "Taro") << what;
     }},
    {"record hard link in a directory of the system's",
     [](Unprivileged& t) {
       t.MakeGame(0, 0755);
       fs::create_hard_link(t.Diary(), t.Ini());
     },
     kNameChange, std::nullopt, IniError("ファイルに別の名前（ハードリンク）があります"),
     DiaryUnchanged},
    {"FIFO in the record's place",
     [](Unprivileged& t) {
       t.MakeGame(t.nobody_, 0755);
       ASSERT_EQ(::mkfifo(t.Ini().c_str(), 0666), 0);
       t.Own(t.Ini(), t.nobody_, t.nogroup_, 0666);
     },
     kNameChange, std::nullopt, IniError("普通のファイルではありません"),
     [](const Unprivileged& t, const char* what) { EXPECT_TRUE(fs::is_fifo(t.Ini())) << what; }},
    {"size limit at the record's write beside it",
     [](Unprivileged& t) {
       t.MakeGame(t.nobody_, 0755);
       t.Put(t.Ini(), LargeRecord(), t.nobody_, t.nogroup_, 0644);
     },
     kNameChange, 512, IniError("ファイルが大きすぎます"),
     [](const Unprivileged& t, const char* what) {
       EXPECT_EQ(ReadBytes(t.Ini()), LargeRecord()) << what;
       EXPECT_EQ(WithoutLockFile(t.Listing()), (std::set<std::string>{files::kRecordFileName}))
           << what;
     }},
    {"size limit at the record's write in place",
     [](Unprivileged& t) {
       t.MakeGame(0, 0755);
       t.Put(t.Ini(), LargeRecord(), 0, 0, 0666);
     },
     kNameChange, 512, IniError("ファイルが大きすぎます"),
     [](const Unprivileged& t, const char* what) {
       EXPECT_EQ(ReadBytes(t.Ini()), LargeRecord()) << what;
     }},
#if !defined(__SANITIZE_ADDRESS__)  // its shadow memory takes more than any such limit
    {"out of memory at a write in place",
     [](Unprivileged& t) {
       t.MakeGame(0, 0755);
       t.Put(t.Ini(), HugeRecord(), 0, 0, 0666);
     },
     kNameChange, std::nullopt, IniError("メモリが足りません"),
     [](const Unprivileged& t, const char* what) {
       EXPECT_TRUE(ReadBytes(t.Ini()) == HugeRecord()) << what;
     },
     rlim_t{40} << 20},
#endif
    {"log link planted in a directory of the system's",
     [](Unprivileged& t) {
       t.MakeGame(0, 0755);
       fs::create_symlink(t.Diary(), t.Log());
     },
     kGameStart, std::nullopt, LogError("ファイルの場所にシンボリックリンクがあります"),
     DiaryUnchanged},
    {"log hard link in a directory of the system's",
     [](Unprivileged& t) {
       t.MakeGame(0, 0755);
       fs::create_hard_link(t.Diary(), t.Log());
     },
     kGameStart, std::nullopt, LogError("ファイルに別の名前（ハードリンク）があります"),
     DiaryUnchanged},
    {"FIFO in the log's place",
     [](Unprivileged& t) {
       t.MakeGame(0, 0755);
       ASSERT_EQ(::mkfifo(t.Log().c_str(), 0666), 0);
       t.Own(t.Log(), 0, 0, 0666);
     },
     kGameStart, std::nullopt, LogError("普通のファイルではありません"),
     [](const Unprivileged& t, const char* what) { EXPECT_TRUE(fs::is_fifo(t.Log())) << what; }},
    {"writable log in a directory of the system's",
     [](Unprivileged& t) {
       t.MakeGame(0, 0755);
       t.Put(t.Log(), "the last game, much longer than the new one will be\r\n", 0, 0, 0666);
     },
     kGameStart, std::nullopt, NoError(),
     [](const Unprivileged& t, const char* what) {
       const std::string log = ReadBytes(t.Log());
       EXPECT_EQ(log.find("the last game"), std::string::npos) << what;
       EXPECT_NE(log.find("Start!\r\nMod1\r\n"), std::string::npos) << what;
     }},
    {"size limit at the log's write", [](Unprivileged& t) { t.MakeGame(t.nobody_, 0755); },
     kGameStart, 40,
     [](const Unprivileged& t) {
       return t.Log() + " に書き込めませんでした: ファイルが大きすぎます";
     },
     [](const Unprivileged& t, const char* what) {
       EXPECT_EQ(fs::file_size(t.Log()), 40u) << what;
     }},
  };
  // The log's place in the player's own folder, which the player may clean: a link, a
  // second name, a FIFO or a device there is not removed but refused, as anywhere else.
  struct LogPlace {
    const char* what;
    void (*plant)(const std::string& log, const std::string& diary);
    const char* reason;
    bool (*still)(const fs::path& log);
  };
  const LogPlace log_places[] = {
      {"a link", [](const std::string& l, const std::string& d) { fs::create_symlink(d, l); },
       "ファイルの場所にシンボリックリンクがあります",
       [](const fs::path& l) { return fs::is_symlink(l); }},
      {"a hard link",
       [](const std::string& l, const std::string& d) { fs::create_hard_link(d, l); },
       "ファイルに別の名前（ハードリンク）があります",
       [](const fs::path& l) { return fs::hard_link_count(l) == 2; }},
      {"a FIFO", [](const std::string& l, const std::string&) { ::mkfifo(l.c_str(), 0666); },
       "普通のファイルではありません", [](const fs::path& l) { return fs::is_fifo(l); }},
      {"a device",
       [](const std::string& l, const std::string&) {
         ::mknod(l.c_str(), S_IFCHR | 0666, ::makedev(1, 3));
       },
       "普通のファイルではありません", [](const fs::path& l) { return fs::is_character_file(l); }},
  };
  for (const LogPlace& place : log_places) {
    cases.push_back({std::string("log: ") + place.what + " in the player's own folder",
                     [place](Unprivileged& t) {
                       t.MakeGame(t.nobody_, 0755);
                       place.plant(t.Log(), t.Diary());
                       ::lchown(t.Log().c_str(), t.nobody_, t.nogroup_);
                     },
                     kGameStart, std::nullopt, LogError(place.reason),
                     [place](const Unprivileged& t, const char* what) {
                       EXPECT_TRUE(place.still(t.Log())) << what;
                       DiaryUnchanged(t, what);
                     }});
  }
  // A link a stranger planted in each kind of shared folder: to the player's own record
  // (the write would replace the player's file), and to a file of the player's that is
  // no record (the write would add the record's lines to it).
  for (std::size_t i = 0; i < std::size(kSharedFolders); ++i) {
    const SharedFolder folder = kSharedFolders[i];
    for (bool to_record : {false, true}) {
      cases.push_back(
          {std::string(to_record ? "record link to the player's record" : "record link") +
               " a stranger planted in " + folder.what,
           [folder, to_record](Unprivileged& t) {
             t.MakeGame(0, folder.mode);
             if (to_record) t.Put(t.Diary(), kRecord, t.nobody_, t.nogroup_, 0644);
             fs::create_symlink(t.Diary(), t.Ini());
             t.Own(t.Ini(), kStranger, kStranger, 0);
           },
           kNameChange, std::nullopt, IniError("その場所に別のユーザーのリンクがあります"),
           [to_record](const Unprivileged& t, const char* what) {
             EXPECT_EQ(ReadBytes(t.Diary()), to_record ? kRecord : kDiary) << what;
             EXPECT_TRUE(fs::is_symlink(t.Ini())) << what;
           }});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Game());
    WriteBytes(Diary(), kDiary);
    c.prepare(*this);
    if (HasFatalFailure()) return;
    const Outcome outcome = RunAsNobody(c.script, c.file_size_limit, {}, c.memory_limit);
    EXPECT_FALSE(outcome.timed_out) << outcome.out;
    EXPECT_EQ(outcome.signal, 0) << outcome.out;
    const std::string error = c.error(*this);
    if (error.empty()) {
      EXPECT_EQ(outcome.out.find("error box:"), std::string::npos) << outcome.out;
    } else {
      EXPECT_NE(outcome.out.find("error box: "), std::string::npos) << outcome.out;
      EXPECT_NE(outcome.out.find(error), std::string::npos) << error << "\n" << outcome.out;
    }
    // Nothing of the player's private file is ever shown or written.
    EXPECT_EQ(outcome.out.find("SECRET"), std::string::npos) << outcome.out;
    c.check(*this, c.what.c_str());
  }
}

// A disk of its own for the game's folder: a tmpfs of `pages` pages mounted on `folder`,
// in a mount namespace of this process's own, so that nothing outside sees it and
// nothing stays mounted should the test die. Unmounted when it goes.
class SmallDisk {
 public:
  // Whether this process can mount its own disks (root, or a container that lets it).
  static bool Possible() {
    static const bool possible = ::unshare(CLONE_NEWNS) == 0 &&
                                 ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return possible;
  }
  SmallDisk(const std::string& folder, long pages) : folder_(folder) {
    const std::string options =
        "size=" + std::to_string(pages * ::sysconf(_SC_PAGESIZE)) + ",mode=0755,uid=0,gid=0";
    mounted_ = ::mount("bingo-test", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return mounted_; }
  // Takes every page left with the file `filler`: the disk is full.
  void Fill(const std::string& filler) const {
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string page(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), 'f');
    while (fd >= 0 && ::write(fd, page.data(), page.size()) > 0) {
    }
    if (fd >= 0) ::close(fd);
  }

 private:
  std::string folder_;
  bool mounted_ = false;
};

// A kill just before each system call that can change the record, on each way of
// writing it: the record is the old file or the new one, whole. A rewrite in place that
// shrinks the file and is killed before its cut leaves the new content followed by the
// old file's last bytes, as the README says; nothing else, and never zeros. strace kills
// the game at the N-th such call, for every N until a run gets through.
//
// On a full disk a rewrite in place that grows the file takes its room before any byte
// changes, and fails there: were the room not taken, the write would change the bytes
// up to the disk's last one and then fail, and a kill before the old bytes are put back
// would leave a record half new.
TEST_F(Unprivileged, AKillBeforeEachCallOfAWriteLeavesAWholeRecord) {
  const std::string strace = "/usr/bin/strace";
  if (::access(strace.c_str(), X_OK) != 0) GTEST_SKIP() << "needs strace to aim the kills";
  constexpr char kGrownName[] = "Hanakosan";
  const std::string grow_name = std::string("type edtName ") + kGrownName + "\nkey edtName Enter\n";
  const std::string grown =
      std::string("[MAIN]\r\nNAME=") + kGrownName + "\r\n[MODE0]\r\nWIN=3\r\n";
  // A record two bytes short of a page, which the grown name takes past it.
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::string padding =
      "; " + std::string(page - 2 - std::strlen("; \r\n") - std::strlen(kRecord), 'p') + "\r\n";
  struct Way {
    const char* what;
    bool in_place;
    std::string script;
    std::string before;
    std::string after;
    bool full_disk = false;
  };
  const Way ways[] = {
      {"in place, shrinking", true, kNameChange, kRecord, kRecordTaro},
      {"in place, growing", true, grow_name, kRecord, grown},
      {"beside, through a new file", false, kNameChange, kRecord, kRecordTaro},
      {"in place, growing past the last page of a full disk", true, grow_name, padding + kRecord,
       padding + kRecord, true},
  };
  // Every call that changes a file or its name, and the lock.
  const char* const kCalls[] = {"flock",  "fallocate", "write",    "pwrite64", "ftruncate", "fsync",
                                "fchmod", "fchown",    "renameat", "rename",   "unlinkat"};
  int kills = 0;
  for (const Way& way : ways) {
    if (way.full_disk && !SmallDisk::Possible()) {
      std::cout << "not run on a full disk: this process cannot mount one\n";
      continue;
    }
    const std::string old_tail = way.before.substr(std::min(way.after.size(), way.before.size()));
    const std::string error =
        way.full_disk ? Ini() + " に書き込めませんでした: ディスクに空きがありません" : "";
    for (const char* call : kCalls) {
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(way.what) + ": killed at " + call + " #" + std::to_string(n));
        fs::remove_all(Game());
        std::optional<SmallDisk> disk;
        if (way.in_place) {
          MakeGame(0, 0755);
          if (way.full_disk) {
            disk.emplace(Game(), 2);
            ASSERT_TRUE(disk->Mounted()) << "no disk of its own on " << Game();
          }
          Put(Ini(), way.before, 0, 0, 0666);
          if (way.full_disk) disk->Fill(Game() + "/filler");
        } else {
          MakeGame(nobody_, 0755);
          Put(Ini(), way.before, nobody_, nogroup_, 0644);
        }
        const std::string inject =
            "inject=" + std::string(call) + ":signal=SIGKILL:when=" + std::to_string(n);
        const Outcome outcome = RunAsNobody(way.script, std::nullopt,
                                            {strace, "-f", "-qq", "-o", "/dev/null", "-e",
                                             "trace=" + std::string(call), "-e", inject});
        ASSERT_FALSE(outcome.timed_out) << outcome.out;
        const std::string now = ReadBytes(Ini());
        const bool cut_missed =
            way.in_place && way.after.size() < way.before.size() && now == way.after + old_tail;
        // Its last lines tell which it is (the full disk's record begins with a page of
        // padding).
        EXPECT_TRUE(now == way.before || now == way.after || cut_missed)
            << "the record ends: "
            << now.substr(now.size() - std::min<std::size_t>(now.size(), 80));
        // Nothing of ours but the record, its lock file and, after a kill, an unfinished
        // temporary.
        for (const std::string& name : Listing())
          EXPECT_TRUE(name == files::kRecordFileName || name == kLockFile ||
                      name.starts_with(std::string(".") + files::kRecordFileName + ".tmp-") ||
                      (way.full_disk && name == "filler"))
              << name;
        // strace reports the child's end as its own: a run that got through ends well.
        const bool boxed = outcome.out.find("error box") != std::string::npos;
        if (boxed && (error.empty() || outcome.out.find(error) == std::string::npos))
          ADD_FAILURE() << outcome.out;
        if (outcome.signal == 0 && outcome.out.find("Killed") == std::string::npos &&
            now == way.after) {
          EXPECT_EQ(boxed, !error.empty()) << outcome.out;
          break;
        }
        ++kills;
        ASSERT_LT(n, 40) << "a run never got through";
      }
    }
  }
  std::cout << kills << " kills aimed at the calls of a write\n";
}

// A stranger swapping a link in and out of the record's place, in a folder anyone may
// write, while the game reads and writes it: between the game's checks and its opens
// the link can stand there, and an open that followed it would read the player's private
// file (and a write would copy it into the record the stranger can read). Every open
// refuses a link and compares what it opened with what it checked, so nothing of the
// private file ever shows. Run in this process: the stranger is whoever owns the link.
TEST_F(Unprivileged, ALinkSwappedInDuringReadsAndWritesIsNeverFollowed) {
  MakeGame(0, 01777);
  const std::string secret = dir_.File("private");
  WriteBytes(secret, kSecret);
  ::chmod(secret.c_str(), 0600);
  const std::string link = Game() + "/link", away = Game() + "/away";
  std::atomic<bool> running = true;
  std::atomic<int> swaps = 0, leaks = 0;
  std::thread stranger([&] {
    while (running) {
      fs::create_symlink(secret, link);
      ::lchown(link.c_str(), kStranger, kStranger);
      ::rename(link.c_str(), Ini().c_str());
      ::rename(Ini().c_str(), away.c_str());
      // Whatever the game left in the record's place must hold nothing of the secret.
      if (!fs::is_symlink(away) && fs::exists(away) &&
          ReadBytes(away).find("SECRET") != std::string::npos)
        ++leaks;
      fs::remove(away);
      ++swaps;
    }
  });
  int writes = 0, reads = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < end) {
    platform::TIniFile ini(Ini());
    if (ini.ReadString("MAIN", "NAME", "") == "SECRET") ++leaks;
    ++reads;
    try {
      ini.WriteString("MODE0", "WIN", std::to_string(writes));
    } catch (const platform::EIniFileException&) {
    }
    ++writes;
  }
  running = false;
  stranger.join();
  EXPECT_EQ(leaks, 0);
  EXPECT_EQ(ReadBytes(secret), kSecret);
  std::cout << swaps << " swaps, " << reads << " reads, " << writes << " writes, " << leaks
            << " leaks\n";
}

}  // namespace
