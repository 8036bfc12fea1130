#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The calls between the front end and the page's document. The page's side
// (web_front_end.js, part of bingo.js) builds the elements and hears the person's
// input; it never calls into the program: what a person does waits in its queue until
// the program asks for it with NextEvent, the one call here that waits.
namespace platform::web::page {

// What the page's elements are, as the page's side knows them.
enum class TElementKind { Label = 0, Button = 1, RadioGroup = 2, Edit = 3, CellCursor = 4 };

// One thing the person did, as the page heard it.
struct TEvent {
  enum Kind {
    None = 0,
    Click = 1,      // a click on a label or a button; detail counts the presses
    Close = 2,      // the window's close box
    Key = 3,        // a key (a Windows key code) while the window is in front
    Radio = 4,      // a radio item chosen: item
    Edit = 5,       // the field's whole new text, the caret after the edit
    Selection = 6,  // the field's selection moved: start, length
    Focus = 7,      // the person moved the focus to the control
    ErrorOk = 8,    // the error box is done with
  };
  int kind = None;
  int window = 0;
  int control = 0;
  unsigned short key = 0;
  bool shift = false, ctrl = false, alt = false;
  int detail = 0;
  int item = -1;
  int caret = -1;
  int start = 0, length = 0;
  std::string text;
};

// A small JSON object for a state handed to the page in one call.
class TJson {
 public:
  TJson& Add(const char* key, const std::string& value);
  TJson& Add(const char* key, const char* value) { return Add(key, std::string(value)); }
  TJson& Add(const char* key, int value);
  TJson& Add(const char* key, bool value);
  TJson& Add(const char* key, const std::vector<std::string>& values);
  TJson& AddNull(const char* key);
  std::string Text() const { return text_.empty() ? "{}" : text_ + "}"; }

 private:
  void Key(const char* key);
  void Quote(const std::string& value);
  std::string text_;
};

// The letters the page names an element by, for its id: the page's markup holds no
// number of its own beside what a control shows.
std::string Letters(int id);

void CreateWindow(int id, bool dialog, const std::string& formName);
void WindowState(int id, const std::string& json);
void ShowWindow(int id);
void HideWindow(int id);
void ShowModal(int id);
void CloseModal(int id);
void DestroyWindow(int id);

void CreateControl(int window, int id, TElementKind kind, const std::string& name, int stacking);
// Puts `cells` (row by row, `columns` to a row) into a grid: the cell cursor's element
// when `cursor` is not 0, else a grid of their own that takes no focus, `group`, over
// the box x, y, w, h.
void MakeGroup(int window, int group, int cursor, const std::vector<int>& cells, int columns, int x,
               int y, int width, int height);
void GroupName(int group, const std::string& name);
void SyncControl(int id, const std::string& json);
// Gives the control's element the keyboard focus, as the program asks.
void Focus(int id);
// The window's one stop in the page's tab order (the focused control), and the first
// and last controls of its own tab order, where a Tab or Shift+Tab from the page comes in
// (0: none).
void SetTabStops(int window, int stop, int first, int last);
void ShowEditText(int id, const std::string& text, int selStart, int selLength);
// Tab out of the window: the focus goes to the page's next (or previous) element that
// takes it. False if there is none.
bool LeaveWindow(int window, bool forward);

void OpenErrorBox(int id, const std::string& caption, const std::string& message);
void CloseErrorBox(int id);
void Announce(const std::string& text);

bool HasEvent();
// Waits for the person's next input (the program stands still meanwhile).
TEvent NextEvent();
void ClearEvents();

// The seed a test page fixes before the program starts (the page's bingoTestSeed).
std::optional<std::uint64_t> TestSeed();
// The game has ended: the page says so.
void GameClosed();

}  // namespace platform::web::page
