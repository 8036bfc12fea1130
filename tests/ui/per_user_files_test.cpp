// An installed copy: the record and the log live in the player's data folder, and
// nothing is written beside the executable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/system/cp932.h"
#include "platform/system/files_place.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::GameFixture;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

class PerUserFilesTest : public GameFixture {
 protected:
  PerUserFilesTest() : data_(dir_.File("home/.local/share")) {
    // The executable's folder (the fixture's directory) is writable here, so a write
    // beside it would succeed and show up below.
    ::setenv("XDG_DATA_HOME", data_.c_str(), 1);
    platform::SetFilesPlace(platform::TFilesPlace::PerUser);
    platform::OpenFilesDir();
  }
  ~PerUserFilesTest() override {
    platform::SetFilesPlace(platform::TFilesPlace::BesideExecutable);
    ::unsetenv("XDG_DATA_HOME");
  }

  std::string PerUser(const char* name) const {
    return data_ + "/" + platform::kAppId + "/" + name;
  }
  // Everything in the executable's folder but the data folder's tree.
  std::vector<std::string> BesideExecutable() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.Path()))
      if (entry.path().filename() != "home") names.push_back(entry.path().filename());
    return names;
  }

  std::string data_;
};

TEST_F(PerUserFilesTest, AWholeGameKeepsRecordAndLogInThePlayersDataFolder) {
  auto& body = Launch({"type edtName 太郎", "key edtName Enter"});
  EXPECT_EQ(body.AppDir, data_ + "/" + platform::kAppId + "/");
  FillAndStart();
  PlayToEnd();

  const std::string ini = platform::cp932::ToUtf8(ReadBytes(PerUser(files::kRecordFileName)));
  EXPECT_EQ(ini.rfind("[MAIN]\r\nNAME=太郎\r\n[MODE0]\r\n", 0), 0u) << ini;
  const std::string log = platform::cp932::ToUtf8(ReadBytes(PerUser(files::kLogFileName)));
  EXPECT_EQ(log.rfind("太郎さん\u3000Start!\r\nMod1\r\n", 0), 0u) << log;
  EXPECT_NE(log.find("\r\n終了\r\n"), std::string::npos) << log;
  EXPECT_TRUE(BesideExecutable().empty());
}

TEST_F(PerUserFilesTest, UnconfirmedNameDialogRestoresTheNameStoredPerUser) {
  WriteBytes(PerUser(files::kRecordFileName),
             *platform::cp932::FromUtf8("[MAIN]\r\nNAME=花子\r\n"));
  // A record beside the executable must not be the one read.
  WriteBytes(dir_.File(files::kRecordFileName), "[MAIN]\r\nNAME=beside\r\n");
  auto& body = Launch({"type edtName 別人", "close"});
  EXPECT_EQ(body.PlayerName, "花子");
  EXPECT_EQ(Fe().Dialogs()[0].Text("edtName"), "花子");
}

}  // namespace
