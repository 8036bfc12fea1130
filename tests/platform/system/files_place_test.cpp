#include "platform/system/files_place.h"

#include <errno.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/system/errors.h"
#include "platform/system/exe_path.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::EInOutError;
using platform::TFilesPlace;
using testsupport::TempDir;
using testsupport::WriteBytes;

const std::string kFolder = std::string("/") + platform::kAppId + "/";
// How the error box of a folder that cannot be used ends.
const std::string kWithoutFiles = "。ゲームは戦績とログなしで続けます。";

// Sets or unsets one environment variable for the life of the object.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The place of the files for one test; beside the executable again afterwards.
class FilesPlace : public ::testing::Test {
 protected:
  ~FilesPlace() override {
    platform::SetFilesPlace(TFilesPlace::BesideExecutable);
    platform::ClearExeFullPathOverride();
  }
};

struct DirCase {
  const char* xdgDataHome;  // nullptr: unset
  const char* home;         // nullptr: unset
  const char* expected;     // nullptr: the account's home folder + "/.local/share"
};

TEST_F(FilesPlace, PerUserFolderFollowsTheBaseDirectoryRules) {
  const DirCase cases[] = {
      {"/data/x", "/home/a", "/data/x"},
      {"/data/x//", "/home/a", "/data/x"},
      {nullptr, "/home/a", "/home/a/.local/share"},
      {nullptr, "/home/a/", "/home/a/.local/share"},
      {"", "/home/a", "/home/a/.local/share"},               // empty: as if unset
      {"relative/data", "/home/a", "/home/a/.local/share"},  // relative: ignored
      {nullptr, "/", "/.local/share"},
      {nullptr, nullptr, nullptr},          // no HOME: the account's home folder
      {nullptr, "relative/home", nullptr},  // a relative HOME is no home either
  };
  const passwd* account = ::getpwuid(::getuid());
  ASSERT_NE(account, nullptr);
  platform::SetFilesPlace(TFilesPlace::PerUser);
  for (const DirCase& c : cases) {
    EnvVar data("XDG_DATA_HOME", c.xdgDataHome);
    EnvVar home("HOME", c.home);
    std::string expected = c.expected ? c.expected : std::string(account->pw_dir);
    if (!c.expected) expected = (expected == "/" ? "" : expected) + "/.local/share";
    EXPECT_EQ(platform::FilesDir(), expected + kFolder)
        << "XDG_DATA_HOME=" << (c.xdgDataHome ? c.xdgDataHome : "(unset)")
        << " HOME=" << (c.home ? c.home : "(unset)");
  }
}

TEST_F(FilesPlace, PortableCopyKeepsItsFilesBesideTheExecutableWhateverTheEnvironment) {
  TempDir dir;
  EnvVar data("XDG_DATA_HOME", dir.File("data").c_str());
  platform::SetExeFullPathOverride(dir.File("bingo"));
  EXPECT_EQ(platform::FilesPlace(), TFilesPlace::BesideExecutable);
  EXPECT_EQ(platform::FilesDir(), dir.Path() + "/");
  // Holds its folder, whoever may write it, and makes nothing.
  ::chmod(dir.Path().c_str(), 0777);
  platform::OpenFilesDir();
  EXPECT_TRUE(platform::FilesKept());
  EXPECT_FALSE(fs::exists(dir.File("data")));
}

TEST_F(FilesPlace, MakesTheMissingFoldersForTheUserAloneAndLeavesExistingOnes) {
  TempDir dir;
  const std::string data = dir.File("home/.local/share");
  ASSERT_TRUE(fs::create_directories(dir.File("home")));
  ::chmod(dir.File("home").c_str(), 0751);
  EnvVar xdg("XDG_DATA_HOME", data.c_str());
  platform::SetFilesPlace(TFilesPlace::PerUser);

  platform::OpenFilesDir();
  platform::OpenFilesDir();  // a second start finds them made
  for (const std::string& made : {dir.File("home/.local"), data, data + kFolder}) {
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << made;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
  }
  struct stat home {};
  ASSERT_EQ(::stat(dir.File("home").c_str(), &home), 0);
  EXPECT_EQ(home.st_mode & 0777, 0751u);
}

// Runs OpenFilesDir and returns the error it raised; fails the test if it raised none.
EInOutError MakeError() {
  try {
    platform::OpenFilesDir();
  } catch (const EInOutError& e) {
    return e;
  }
  ADD_FAILURE() << "no EInOutError raised";
  return EInOutError(0, "");
}

TEST_F(FilesPlace, AFileInTheWayIsAClearErrorNamingTheFolder) {
  TempDir dir;
  WriteBytes(dir.File("share"), "not a folder");
  EnvVar xdg("XDG_DATA_HOME", dir.File("share").c_str());
  platform::SetFilesPlace(TFilesPlace::PerUser);
  const EInOutError e = MakeError();
  EXPECT_EQ(e.ErrorCode, ENOTDIR);
  EXPECT_STREQ(e.what(), ("ゲームのファイルのフォルダー " + dir.File("share") +
                          " を作れませんでした: フォルダーではありません" + kWithoutFiles)
                             .c_str());
  EXPECT_FALSE(platform::FilesKept());
}

// A data folder the player may not write: run as an unprivileged user (root writes
// anywhere), in a child process, since the privileges cannot be taken back.
TEST_F(FilesPlace, AFolderThePlayerMayNotWriteIsAClearError) {
  TempDir dir;
  const std::string locked = dir.File("locked");
  ASSERT_TRUE(fs::create_directory(locked));
  ::chmod(dir.Path().c_str(), 0755);
  ::chmod(locked.c_str(), 0555);
  EnvVar xdg("XDG_DATA_HOME", (locked + "/share").c_str());
  platform::SetFilesPlace(TFilesPlace::PerUser);

  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::getuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(3);
    std::string line;
    try {
      platform::OpenFilesDir();
      line = "none";
    } catch (const EInOutError& e) {
      line = std::to_string(e.ErrorCode) + " " + e.what();
    }
    (void)!::write(report[1], line.data(), line.size());
    ::_exit(0);
  }
  ::close(report[1]);
  std::string got;
  char buffer[512];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "could not drop privileges";
  EXPECT_EQ(got, std::to_string(EACCES) + " ゲームのファイルのフォルダー " + locked +
                     "/share を作れませんでした: アクセスが拒否されました" + kWithoutFiles);
  EXPECT_FALSE(fs::exists(locked + "/share"));
}

// The player's folder `f`, in a data folder of the mode `above`.
void PlantBelow(const std::string& f, mode_t above) {
  fs::create_directory(f);
  ::chmod(f.c_str(), 0700);
  ::chmod(fs::path(f).parent_path().c_str(), above);
}

// Another user's folder where the player's would be made (planted in a shared data
// folder, or a link to one), or one that others may write: both files would be theirs to
// read and replace. So is one below a folder another user could change: they could
// rename the player's folder and put theirs in its place. Refused, naming the folder; the
// player's own keeps working, also below a folder others may write that has the sticky
// bit, which keeps them from renaming what is not theirs.
TEST_F(FilesPlace, AFolderThatIsNotThePlayersOwnIsRefused) {
  TempDir dir;
  const std::string data = dir.File("share");
  const std::string folder = data + "/" + platform::kAppId;
  EnvVar xdg("XDG_DATA_HOME", data.c_str());
  platform::SetFilesPlace(TFilesPlace::PerUser);
  struct Case {
    const char* what;
    void (*plant)(const std::string& folder, const std::string& elsewhere);
    std::string why;  // empty: accepted
  };

  const Case cases[] = {
      {"the player's own",
       [](const std::string& f, const std::string&) { fs::create_directory(f); }, ""},
      {"open to everyone",
       [](const std::string& f, const std::string&) {
         fs::create_directory(f);
         ::chmod(f.c_str(), 0777);
       },
       "ほかのユーザーも書き込めます"},
      {"open to a group",
       [](const std::string& f, const std::string&) {
         fs::create_directory(f);
         ::chmod(f.c_str(), 0770);
       },
       "ほかのユーザーも書き込めます"},
      {"a link to a folder",
       [](const std::string& f, const std::string& elsewhere) {
         fs::create_directory(elsewhere);
         ::chmod(elsewhere.c_str(), 0700);
         fs::create_directory_symlink(elsewhere, f);
       },
       "リンクです"},
      {"another user's",
       [](const std::string& f, const std::string&) {
         fs::create_directory(f);
         ::chmod(f.c_str(), 0700);
         ASSERT_EQ(::chown(f.c_str(), ::geteuid() + 4242, ::getegid()), 0);
       },
       "別のユーザーのものです"},
      {"below a folder others may write",
       [](const std::string& f, const std::string&) { PlantBelow(f, 0777); },
       "上の " + data + " にほかのユーザーも書き込めます"},
      {"below a folder a group may write",
       [](const std::string& f, const std::string&) { PlantBelow(f, 0775); },
       "上の " + data + " にほかのユーザーも書き込めます"},
      {"below a folder others may write, with the sticky bit",
       [](const std::string& f, const std::string&) { PlantBelow(f, 01777); }, ""},
      {"below another user's folder",
       [](const std::string& f, const std::string&) {
         PlantBelow(f, 0755);
         ASSERT_EQ(::chown(fs::path(f).parent_path().c_str(), ::geteuid() + 4242, ::getegid()), 0);
       },
       "上の " + data + " が別のユーザーのものです"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.why.find("別のユーザーのもの") != std::string::npos && ::geteuid() != 0) {
      std::cout << "not run: giving a folder to another user needs root\n";
      continue;
    }
    fs::remove_all(data);
    fs::create_directory(data);
    c.plant(folder, dir.File("elsewhere"));
    platform::SetFilesPlace(TFilesPlace::PerUser);
    if (c.why.empty()) {
      EXPECT_NO_THROW(platform::OpenFilesDir());
    } else {
      const EInOutError e = MakeError();
      EXPECT_EQ(e.ErrorCode, EACCES);
      EXPECT_EQ(std::string(e.what()), "ゲームのファイルのフォルダー " + folder +
                                           " はプレイヤーのものではありません: " + c.why +
                                           kWithoutFiles);
    }
    EXPECT_EQ(platform::FilesKept(), c.why.empty());
    fs::remove_all(dir.File("elsewhere"));
  }
}

}  // namespace
