/*
 * Implements the state shared by all controls and the label, button, radio group and edit
 * controls. Every setter stores its value and calls Notify, which asks the front end's view, if
 * one is attached, to repaint; most skip that when nothing changed. A control registers with its
 * owning form on construction and unregisters on destruction, so the form's list holds only live
 * controls. The edit sends typing, pasting and whole-text edits through FitUserEdit, which keeps
 * the untouched parts of the text and trims the inserted part to the field's character rules and
 * byte limit.
 */
#include "platform/toolkit/controls.h"

#include <algorithm>

#include "platform/system/cp932.h"
#include "platform/system/utf8.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/forms.h"

namespace platform {

TControl::TControl(TForm& owner, std::string name) : owner_(owner), name_(std::move(name)) {
  owner_.Register(this);
}

TControl::~TControl() { owner_.Unregister(this); }

void TControl::Notify() {
  // Without a view the change is only stored.
  if (view_) view_->Changed();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Notify();
}

void TControl::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  Notify();
}

void TControl::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  Notify();
}

void TControl::SetFont(const TFont& f) {
  font_ = f;
  Notify();
}

void TControl::SetFontColor(TColor c) {
  if (font_.Color == c) return;
  font_.Color = c;
  Notify();
}

void TControl::SetAccessibleName(const std::string& name) {
  if (accessible_name_ == name) return;
  accessible_name_ = name;
  Notify();
}

void TControl::SetAccessibleDescription(const std::string& description) {
  if (accessible_description_ == description) return;
  accessible_description_ = description;
  Notify();
}

void TControl::SetAccessibleHidden(bool hidden) {
  if (accessible_hidden_ == hidden) return;
  accessible_hidden_ = hidden;
  Notify();
}

void TControl::SetAccessibleChecked(bool checkable, bool checked) {
  if (accessible_checkable_ == checkable && accessible_checked_ == checked) return;
  accessible_checkable_ = checkable;
  accessible_checked_ = checked;
  Notify();
}

// --- TLabel

void TLabel::SetCaption(const std::string& c) {
  if (caption_ == c) return;
  caption_ = c;
  Notify();
}

void TLabel::SetColor(TColor c) {
  // Any colour makes the label opaque; the early return needs the same colour and an opaque label.
  if (color_ == c && !transparent_) return;
  color_ = c;
  transparent_ = false;
  Notify();
}

void TLabel::SetTransparent(bool t) {
  transparent_ = t;
  Notify();
}

void TLabel::SetAlignment(TAlignment a) {
  alignment_ = a;
  Notify();
}

void TLabel::SetCenterVertically(bool c) {
  center_vertically_ = c;
  Notify();
}

void TLabel::SetAutoSize(bool a) {
  auto_size_ = a;
  Notify();
}

void TLabel::Click() {
  if (OnClick) OnClick();
}

// --- TButton

TButton::TButton(TForm& owner, std::string name) : TControl(owner, std::move(name)) {
  SetTabOrder(0);
}

void TButton::SetCaption(const std::string& c) {
  if (caption_ == c) return;
  caption_ = c;
  Notify();
}

void TButton::Click() {
  // A disabled or hidden button ignores presses by mouse and key alike.
  if (!Enabled() || !Visible()) return;
  // The form's modal result is set before OnClick runs.
  if (modal_result_ != mrNone) Owner().SetModalResult(modal_result_);
  if (OnClick) OnClick();
}

void TButton::HandleKey(unsigned short key, TShiftState /*shift*/) {
  if (key == VK_RETURN || key == VK_SPACE) {
    Click();
    return;
  }
  const bool forward = key == VK_RIGHT || key == VK_DOWN;
  if (!forward && key != VK_LEFT && key != VK_UP) return;
  std::vector<TButton*> buttons;
  // The form's focusable buttons in tab order, this one kept even if it cannot take the focus, so
  // its position can be found.
  for (TControl* c : Owner().TabOrderControls())
    if (auto* b = dynamic_cast<TButton*>(c); b && (b == this || b->CanFocus()))
      buttons.push_back(b);
  const auto at = std::find(buttons.begin(), buttons.end(), this);
  if (at == buttons.end() || buttons.size() < 2) return;
  const std::size_t i = static_cast<std::size_t>(at - buttons.begin());
  const std::size_t n = buttons.size();
  // Wraps round: with 3 buttons, Right from index 2 goes to 0 and Left from 0 goes to 2; adding n
  // first keeps the unsigned index from going below zero.
  Owner().FocusControl(buttons[forward ? (i + 1) % n : (i + n - 1) % n]);
}

// --- TRadioGroup

TRadioGroup::TRadioGroup(TForm& owner, std::string name) : TControl(owner, std::move(name)) {
  SetTabOrder(0);
}

void TRadioGroup::SetCaption(const std::string& c) {
  caption_ = c;
  Notify();
}

void TRadioGroup::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // A selection past the new list's end is cleared.
  if (item_index_ >= static_cast<int>(items_.size())) item_index_ = -1;
  Notify();
}

void TRadioGroup::SetItemIndex(int i) {
  if (i < -1 || i >= static_cast<int>(items_.size())) i = -1;
  if (item_index_ == i) return;
  item_index_ = i;
  Notify();
}

void TRadioGroup::SelectItem(int i) {
  // OnClick runs even when the item was already selected: SetItemIndex's early return skips only
  // the repaint.
  if (!Enabled() || i < 0 || i >= static_cast<int>(items_.size())) return;
  SetItemIndex(i);
  if (OnClick) OnClick();
}

void TRadioGroup::HandleKey(unsigned short key, TShiftState /*shift*/) {
  const int n = static_cast<int>(items_.size());
  if (n == 0) return;
  int step = 0;
  if (key == VK_UP || key == VK_LEFT) step = -1;
  if (key == VK_DOWN || key == VK_RIGHT) step = 1;
  if (step == 0) return;
  // With nothing selected the step starts from item 0; with 3 items, Up from 0 gives (0 − 1 + 3) %
  // 3 = 2.
  SelectItem(((item_index_ < 0 ? 0 : item_index_) + step + n) % n);
}

std::string TRadioGroup::DisplayText() const {
  std::string s = caption_;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i)
    s += std::string(i == item_index_ ? " (*)" : " ( )") + items_[i];
  return s;
}

// --- TEdit

TEdit::TEdit(TForm& owner, std::string name) : TControl(owner, std::move(name)) { SetTabOrder(0); }

void TEdit::SetText(const std::string& t) {
  text_ = t;
  // Counted in code points, not bytes, so the caret lands after the last character.
  sel_start_ = static_cast<int>(utf8::Length(text_));
  sel_length_ = 0;
  Notify();
}

void TEdit::SetSelection(int start, int length) {
  int len = static_cast<int>(utf8::Length(text_));
  sel_start_ = std::clamp(start, 0, len);
  // The length is cut so the selection never runs past the end.
  sel_length_ = std::clamp(length, 0, len - sel_start_);
}

void TEdit::SelectAll() { SetSelection(0, static_cast<int>(utf8::Length(text_))); }

bool TEdit::AcceptsChar(const std::string& ch) const {
  // Control characters would let a pasted name break a line of the record file or the
  // log; a character code page 932 cannot hold could not be stored at all.
  if (ch.empty() || static_cast<unsigned char>(ch[0]) < 0x20 || ch == "\x7f") return false;
  return cp932::CanEncode(ch);
}

std::optional<TEdit::TUserEdit> TEdit::FitUserEdit(const std::string& candidate, int caret) const {
  const std::vector<std::string> before = utf8::Split(text_);
  const std::vector<std::string> after = utf8::Split(candidate);
  const int nb = static_cast<int>(before.size());
  const int na = static_cast<int>(after.size());
  // A caret outside the candidate is treated as unknown.
  if (caret < 0 || caret > na) caret = -1;
  // What the edit left alone: a common end (never before the caret, which stands just
  // after the inserted text) and a common start. The part of `after` between them is
  // what it put in.
  const int most_suffix = std::min(nb, caret < 0 ? na : na - caret);
  int suffix = 0;
  while (suffix < most_suffix && before[nb - 1 - suffix] == after[na - 1 - suffix]) ++suffix;
  // The prefix stops where the suffix begins, so the two never overlap: "abc" edited to "abXc"
  // with caret 3 keeps suffix "c" and prefix "ab", and "X" is what was put in.
  int prefix = 0;
  while (prefix < std::min(nb, na) - suffix && before[prefix] == after[prefix]) ++prefix;

  TUserEdit out;
  std::size_t kept_bytes = 0;
  for (int i = 0; i < prefix; ++i) out.text += after[i];
  // The kept prefix and suffix count against MaxLength; room is what remains, zero when they
  // already fill it.
  for (int i = na - suffix; i < na; ++i) kept_bytes += cp932::ByteLength(after[i]);
  kept_bytes += cp932::ByteLength(out.text);
  const bool limited = max_length_ > 0;
  std::size_t room = 0;
  if (limited && kept_bytes < static_cast<std::size_t>(max_length_))
    room = static_cast<std::size_t>(max_length_) - kept_bytes;

  int inserted = 0;
  for (int i = prefix; i < na - suffix; ++i) {
    // A refused character is skipped and the ones after it are still tried; only the byte limit
    // ends the loop.
    if (!AcceptsChar(after[i])) continue;
    if (limited) {
      const std::size_t bytes = cp932::ByteLength(after[i]);
      // The cut: once a character does not fit, neither does anything after it.
      if (bytes > room) break;
      room -= bytes;
    }
    out.text += after[i];
    ++inserted;
  }
  // A pure deletion, with nothing between prefix and suffix, always yields a result.
  if (inserted == 0 && na - suffix > prefix) return std::nullopt;
  out.caret = prefix + inserted;
  for (int i = na - suffix; i < na; ++i) out.text += after[i];
  return out;
}

int TEdit::PasteText(const std::string& utf8text) {
  const std::vector<std::string> chars = utf8::Split(text_);
  std::string candidate;
  // The text as it would stand with the selection replaced by the pasted text, the caret just
  // after it.
  for (int i = 0; i < sel_start_; ++i) candidate += chars[i];
  candidate += utf8text;
  for (int i = sel_start_ + sel_length_; i < static_cast<int>(chars.size()); ++i)
    candidate += chars[i];
  const int caret = sel_start_ + static_cast<int>(utf8::Length(utf8text));
  const std::optional<TUserEdit> fitted = FitUserEdit(candidate, caret);
  if (!fitted) return 0;
  // How many of the pasted characters stayed.
  const int taken = fitted->caret - sel_start_;
  text_ = fitted->text;
  sel_start_ = fitted->caret;
  sel_length_ = 0;
  Notify();
  return taken;
}

int TEdit::TypeText(const std::string& utf8text) {
  // Each key is an edit of its own: a refused character is dropped and the next one
  // is tried.
  int taken = 0;
  // A refused character leaves the selection as it was, so the next character still replaces it.
  for (const auto& ch : utf8::Split(utf8text)) taken += PasteText(ch);
  return taken;
}

void TEdit::Backspace() {
  std::vector<std::string> chars = utf8::Split(text_);
  int from = sel_start_, to = sel_start_ + sel_length_;
  if (sel_length_ == 0) {
    // Caret at the start with nothing selected: nothing to delete.
    if (sel_start_ == 0) return;
    from = sel_start_ - 1;
  }
  std::string t;
  for (int i = 0; i < static_cast<int>(chars.size()); ++i)
    if (i < from || i >= to) t += chars[i];
  text_ = std::move(t);
  sel_start_ = from;
  sel_length_ = 0;
  Notify();
}

bool TEdit::UserSetText(const std::string& t, int caret) {
  const std::optional<TUserEdit> fitted = FitUserEdit(t, caret);
  if (!fitted) return false;
  text_ = fitted->text;
  // SetSelection clamps the caret to the kept text.
  SetSelection(fitted->caret, 0);
  // False when any character was dropped or cut, though the part that fits still stands.
  return text_ == t;
}

void TEdit::KeyDown(unsigned short key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(key, shift);
}

void TEdit::HandleKey(unsigned short key, TShiftState shift) {
  KeyDown(key, shift);
  // KeyDown passes OnKeyDown its own copy of the key, so a handler that changes it does not stop
  // Backspace here.
  if (key == VK_BACK) Backspace();
}

}  // namespace platform
