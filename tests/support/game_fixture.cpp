/*
 * Runs the real game through the scripted front end for tests. The constructor points the
 * executable path into a temporary directory, fixes the seed and installs the front end. The
 * destructor destroys the main window first and then undoes the other steps. Launch and Do queue
 * the answers to any dialogs, apply the action and then expect the queue to be drained; Call
 * instead discards whatever answers are left. The readers work on the log, the ini file and the
 * captions the game itself produces.
 */
#include "support/game_fixture.h"

#include "board/board.h"
#include "platform/system/cp932.h"
#include "platform/system/exe_path.h"
#include "platform/system/random.h"
#include "platform/toolkit/application.h"

namespace testsupport {

using namespace platform;

// The cells are indexed 1 to 25, as the array's bounds say, and each IsMarked result adds 0 or 1.
int CountMarked(const TArray<TLabel*, 1, 25>& cells) {
  int n = 0;
  for (int i = 1; i <= 25; ++i) n += board::IsMarked(*cells[i]);
  return n;
}

GameFixture::GameFixture() {
  // The executable path points at a file inside dir_, the same directory that IniPath and LogPath
  // name.
  SetExeFullPathOverride(dir_.File("bingo"));
  FixSeed(12345);
  Application().Reset();
  Application().SetFrontEnd(&fe_);
}

GameFixture::~GameFixture() {
  // The window is destroyed while fe_ is still installed, so anything it does on the way out still
  // reaches the front end.
  body_.reset();
  Application().SetFrontEnd(nullptr);
  Application().Reset();
  ClearExeFullPathOverride();
}

ui::TfrmBody& GameFixture::Launch(std::initializer_list<std::string> nameAnswers) {
  try {
    fe_.Queue(nameAnswers);
    body_ = ui::CreateMainWindow();
  } catch (const script::ScriptError& e) {
    ADD_FAILURE() << e.message;
    throw;
  }
  body_->Show();
  // By default the single answer "key edtName Enter" must be consumed by the name dialog.
  EXPECT_EQ(fe_.Pending(), 0u) << "unused answers to the name dialog";
  return *body_;
}

void GameFixture::Do(const std::string& line, std::initializer_list<std::string> answers) {
  try {
    fe_.Queue(answers);
    // ParseLine may yield no action; nothing is applied then, but leftover answers are still
    // reported.
    auto action = script::ParseLine(line, 0);
    if (action) fe_.Apply(*action);
  } catch (const script::ScriptError& e) {
    ADD_FAILURE() << e.message;
  }
  EXPECT_EQ(fe_.Pending(), 0u) << "unused answers after " << line;
}

std::vector<std::string> GameFixture::LogLines() const {
  // For example, "a\r\nb" gives {"a", "b"} and "a\r\n" gives only {"a"}, because an empty tail is
  // dropped. A lone "\n" does not split lines.
  const std::string text = cp932::ToUtf8(ReadBytes(LogPath()));
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      if (start < text.size()) lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
}

void GameFixture::WriteIni(const std::string& utf8Text) const {
  WriteBytes(IniPath(), *cp932::FromUtf8(utf8Text));
}

std::string GameFixture::Counter(const std::string& name) const {
  const platform::TControl* counter = body_->FindControl(name);
  // A missing control yields a readable placeholder instead of failing, so a mismatch shows which
  // name was asked for.
  return counter ? counter->DisplayText() : "(no control " + name + ")";
}

// std::stoi throws on a caption that is not a number, an empty one included.
int GameFixture::Number(int cell) const { return std::stoi(body_->lblPos[cell]->Caption()); }
int GameFixture::PCNumber(int cell) const { return std::stoi(body_->lblPPos[cell]->Caption()); }

int GameFixture::CellOf(int number) const {
  for (int i = 1; i <= 25; ++i)
    if (body_->lblPos[i]->Caption() == std::to_string(number)) return i;
  // 0 means no player cell holds the number; it lies outside the cells 1 to 25.
  return 0;
}

void GameFixture::Call(int cell) {
  try {
    // btnCenter is queued in case the call ends the game and opens the result notice. ClearQueue
    // then drops it when no notice came, so unlike Do, an unused answer here is not reported.
    fe_.Queue("click btnCenter");
    auto action = script::ParseLine("click lblPos" + std::to_string(cell), 0);
    fe_.Apply(*action);
  } catch (const script::ScriptError& e) {
    ADD_FAILURE() << e.message;
  }
  fe_.ClearQueue();
}

void GameFixture::PlayToEnd() {
  // Numbers are called in the order 1, 2, 3 and so on. Already marked cells are skipped, and the
  // loop stops as soon as Finished is set.
  for (int n = 1; n <= 25 && !body_->Finished; ++n) {
    const int cell = CellOf(n);
    if (!board::IsMarked(*body_->lblPos[cell])) Call(cell);
  }
  ASSERT_TRUE(body_->Finished);
}

void GameFixture::FillAndStart(bool playerFirst) {
  Do("click btnAuto", {"click btnLeft"});
  // The second answer to the start dialogs decides the order: btnLeft when the player calls first,
  // btnRight otherwise.
  Do("click btnStart", {"click btnLeft", playerFirst ? "click btnLeft" : "click btnRight"});
}

std::vector<std::string> GameFixture::Heard() {
  const auto& all = fe_.Announcements();
  // For example, with 5 announcements and heard_ at 3, the last two are returned and heard_
  // becomes 5.
  std::vector<std::string> fresh(all.begin() + static_cast<long>(heard_), all.end());
  heard_ = all.size();
  return fresh;
}

}  // namespace testsupport
