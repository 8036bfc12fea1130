#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/colors.h"

namespace platform {

class TForm;

struct TFont {
  std::string Name = "ＭＳ ゴシック";
  int Height = -19;  // negative: character height in pixels
  bool Bold = false;
  TColor Color = clWindowText;
  bool operator==(const TFont&) const = default;
};

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Key codes the game and the toolkit's keyboard model look at (the values Windows uses).
enum TKey : unsigned short {
  VK_BACK = 8,
  VK_TAB = 9,
  VK_RETURN = 13,
  VK_ESCAPE = 27,
  VK_SPACE = 32,
  VK_END = 35,
  VK_HOME = 36,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
};

struct TShiftState {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
};

using TNotifyEvent = std::function<void()>;

// A front end watches a control to repaint it when its state changes.
class TControlView {
 public:
  virtual ~TControlView() = default;
  virtual void Changed() = 0;
};

// The state every control shares. Setters notify the view so that any change made by
// a handler shows on screen.
class TControl {
 public:
  TControl(TForm& owner, std::string name);
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  const std::string& Name() const { return name_; }
  TForm& Owner() const { return owner_; }
  virtual const char* ClassName() const = 0;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& f);
  TColor FontColor() const { return font_.Color; }
  void SetFontColor(TColor c);

  // -1: takes no keyboard focus.
  int TabOrder() const { return tab_order_; }
  void SetTabOrder(int order) { tab_order_ = order; }
  virtual bool CanFocus() const { return tab_order_ >= 0 && visible_ && enabled_; }

  // The text shown: a caption, or an edit's text. Used by dumps and hit reports.
  virtual std::string DisplayText() const = 0;

  // What a key does to this control while it has the keyboard focus; the same for
  // every front end. Tab never comes here: the form moves the focus.
  virtual void HandleKey(unsigned short /*key*/, TShiftState /*shift*/) {}
  // Whether a mouse click on its area lands on it; a keyboard-only control lets the
  // click through to what lies under it.
  virtual bool TakesClicks() const { return true; }

  // What assistive technology (a screen reader) is told about the control. An empty
  // name lets the front end use the control's own text. A hidden control tells nothing
  // but its name, so a covered card gives away no number; a checkable one says whether
  // it is checked (a marked cell).
  const std::string& AccessibleName() const { return accessible_name_; }
  void SetAccessibleName(const std::string& name);
  const std::string& AccessibleDescription() const { return accessible_description_; }
  void SetAccessibleDescription(const std::string& description);
  bool AccessibleHidden() const { return accessible_hidden_; }
  void SetAccessibleHidden(bool hidden);
  bool AccessibleCheckable() const { return accessible_checkable_; }
  bool AccessibleChecked() const { return accessible_checked_; }
  void SetAccessibleChecked(bool checkable, bool checked);

  void SetView(TControlView* view) { view_ = view; }
  TControlView* View() const { return view_; }

 protected:
  void Notify();

 private:
  TForm& owner_;
  std::string name_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  int tab_order_ = -1;
  TFont font_;
  TControlView* view_ = nullptr;
  std::string accessible_name_;
  std::string accessible_description_;
  bool accessible_hidden_ = false;
  bool accessible_checkable_ = false;
  bool accessible_checked_ = false;
};

class TLabel : public TControl {
 public:
  using TControl::TControl;
  const char* ClassName() const override { return "TLabel"; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& c);
  // Background. clBtnFace (a new label's) is the system's face colour, the colour of the
  // form behind it: a label left at it shows no fill of its own.
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool t);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  bool CenterVertically() const { return center_vertically_; }
  void SetCenterVertically(bool c);
  // Sized to its text by the front end that measures it; a right-aligned label keeps
  // its right edge, any other keeps its left edge.
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool a);

  TNotifyEvent OnClick;
  void Click();

  std::string DisplayText() const override { return caption_; }

 private:
  std::string caption_;
  TColor color_ = clBtnFace;
  bool transparent_ = true;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool center_vertically_ = false;
  bool auto_size_ = true;
};

class TButton : public TControl {
 public:
  TButton(TForm& owner, std::string name);
  const char* ClassName() const override { return "TButton"; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& c);
  int ModalResult() const { return modal_result_; }
  void SetModalResult(int r) { modal_result_ = r; }

  TNotifyEvent OnClick;
  // A press by mouse or key: sets the form's modal result, then runs OnClick.
  void Click();
  // Enter or Space press it; the arrow keys move the focus to the form's button before
  // it (Left, Up) or after it (Right, Down) in the tab order, round the ends, as a
  // dialog's buttons take them.
  void HandleKey(unsigned short key, TShiftState shift) override;

  std::string DisplayText() const override { return caption_; }

 private:
  std::string caption_;
  int modal_result_ = mrNone;
};

class TRadioGroup : public TControl {
 public:
  TRadioGroup(TForm& owner, std::string name);
  const char* ClassName() const override { return "TRadioGroup"; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& c);
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  int ItemIndex() const { return item_index_; }
  // Sets the selection without running OnClick, as a program does.
  void SetItemIndex(int i);

  TNotifyEvent OnClick;
  // The user selects an item: the selection changes, then OnClick runs.
  void SelectItem(int i);
  // The arrow keys select the item before or after the selected one, round the ends.
  void HandleKey(unsigned short key, TShiftState shift) override;

  std::string DisplayText() const override;

 private:
  std::string caption_;
  std::vector<std::string> items_;
  int item_index_ = -1;
};

using TKeyEvent = std::function<void(unsigned short& key, TShiftState shift)>;

class TEdit : public TControl {
 public:
  TEdit(TForm& owner, std::string name);
  const char* ClassName() const override { return "TEdit"; }

  const std::string& Text() const { return text_; }
  // Set by the program: no input limit applies, the selection collapses to the end.
  void SetText(const std::string& t);

  // The most bytes of code page 932 that typing may put into the field; 0: no limit.
  int MaxLength() const { return max_length_; }
  void SetMaxLength(int bytes) { max_length_ = bytes; }

  // The selection, in characters (code points) of Text().
  int SelStart() const { return sel_start_; }
  int SelLength() const { return sel_length_; }
  // A front end calls it when the person moves the caret or selects with the mouse or
  // the keys its own field handles, so that the next edit replaces what shows selected.
  void SetSelection(int start, int length);
  void SelectAll();

  // What stands after a user's edit. `candidate` is the whole text the edit would leave
  // and `caret` (in characters; -1 if unknown) where it left the caret, just after what
  // it put in. Of what the edit put in, characters the field refuses (control
  // characters, and those code page 932 cannot hold) are dropped, and the rest is cut
  // where MaxLength is reached: the part that fits stays, never half of a character.
  // What the edit removed stays removed; the rest of the text stays as it was, even a
  // character the program put there that the user could not have typed. Nothing, if the
  // edit put characters in and none of them can stay: then the field keeps its text.
  struct TUserEdit {
    std::string text;
    int caret = 0;
  };
  std::optional<TUserEdit> FitUserEdit(const std::string& candidate, int caret = -1) const;
  // Types text as a person does, character by character, replacing the selection;
  // characters the field refuses are dropped. Returns how many were taken.
  int TypeText(const std::string& utf8);
  // Text that arrives in one piece, from the clipboard or an input method's commit: it
  // replaces the selection as one edit, kept as FitUserEdit says. Returns how many
  // characters were taken.
  int PasteText(const std::string& utf8);
  // The Backspace key: deletes the selection, or the character before the caret.
  void Backspace();
  // A whole new text from the user (the toolkit's own editing), kept as FitUserEdit
  // says, with the caret where the edit left it (-1: unknown). Returns whether it stood
  // exactly as given.
  bool UserSetText(const std::string& t, int caret = -1);

  // The program's handler of the field's keys (the name dialog's Enter and Escape).
  TKeyEvent OnKeyDown;
  // Runs OnKeyDown, if any; the edit itself changes nothing.
  void KeyDown(unsigned short key, TShiftState shift);
  // A key from the form's keyboard model while the field has the focus: OnKeyDown hears
  // it, then Backspace edits the text. A front end sends keys to the form
  // (TForm::KeyDown), which ends here; typed characters come through TypeText.
  void HandleKey(unsigned short key, TShiftState shift) override;

  std::string DisplayText() const override { return text_; }

 private:
  bool AcceptsChar(const std::string& ch) const;
  std::string text_;
  int max_length_ = 0;
  int sel_start_ = 0;
  int sel_length_ = 0;
};

}  // namespace platform
