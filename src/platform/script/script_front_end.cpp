/*
 * Drives the toolkit's forms from scripted actions instead of a screen. Actions come first from
 * the queue that Queue fills, then from the Source. RunMainLoop and RunModal pull them with Next
 * and hand each to Apply, which picks the innermost modal form (or else the main form), checks the
 * target in ApplyTo and dispatches the same handler calls a person's input makes. modal_stack_ and
 * shown_ track the open windows for Dump, and snapshots, error boxes and announcements are
 * recorded and passed on to an optional listener.
 */
#include "platform/script/script_front_end.h"

#include <algorithm>
#include <sstream>

#include "platform/system/errors.h"

namespace platform::script {
namespace {

[[noreturn]] void Fail(const ScriptAction& a, const std::string& why) {
  throw ScriptError{"line " + std::to_string(a.line) + ": " + why + ": " + a.source};
}

}  // namespace

// A linear search that returns the first control of that name.
std::optional<std::string> DialogSnapshot::Text(const std::string& name) const {
  for (const auto& [n, t] : controls)
    if (n == name) return t;
  return std::nullopt;
}

// Hidden controls are left out, so Text gives nothing for them; `focused` stays empty when no
// control is active.
DialogSnapshot Snapshot(const TForm& form) {
  DialogSnapshot s;
  s.form = form.Name();
  for (const TControl* c : form.Controls())
    if (c->Visible()) s.controls.emplace_back(c->Name(), c->DisplayText());
  if (form.ActiveControl()) s.focused = form.ActiveControl()->Name();
  return s;
}

// Unlike Snapshot, hidden controls are listed too, with their state; labels also show their fill,
// "none" when transparent.
std::string DumpForm(const TForm& form) {
  std::ostringstream out;
  out << form.Name() << " \"" << form.Caption() << "\"";
  if (form.ActiveControl()) out << " focus=" << form.ActiveControl()->Name();
  out << "\n";
  for (const TControl* c : form.Controls()) {
    out << "  " << c->Name() << " " << c->ClassName() << " \"" << c->DisplayText() << "\""
        << (c->Visible() ? " visible" : " hidden") << (c->Enabled() ? " enabled" : " disabled")
        << " text=" << ColorName(c->FontColor());
    if (auto* l = dynamic_cast<const TLabel*>(c))
      out << " fill=" << (l->Transparent() ? std::string("none") : ColorName(l->Color()));
    out << "\n";
  }
  return out.str();
}

TScriptFrontEnd::TScriptFrontEnd() = default;
TScriptFrontEnd::TScriptFrontEnd(Source source) : source_(std::move(source)) {}

// The application's front end is cleared only while it is still this one, so a front end set after
// this one is kept.
TScriptFrontEnd::~TScriptFrontEnd() {
  if (Application().HasFrontEnd() && &Application().FrontEnd() == this)
    Application().SetFrontEnd(nullptr);
}

void TScriptFrontEnd::Queue(const std::string& line) {
  // Every line queued takes a number, blanks and comments included, so error messages count lines
  // as they were queued.
  if (auto a = ParseLine(line, ++queued_lines_)) queue_.push_back(*a);
}

void TScriptFrontEnd::Queue(std::initializer_list<std::string> lines) {
  for (const auto& l : lines) Queue(l);
}

// Queued actions drain before the source is asked; nothing from either ends the caller's loop.
std::optional<ScriptAction> TScriptFrontEnd::Next() {
  if (!queue_.empty()) {
    ScriptAction a = queue_.front();
    queue_.pop_front();
    return a;
  }
  if (source_) return source_();
  return std::nullopt;
}

TForm* TScriptFrontEnd::InputForm() const {
  if (!modal_stack_.empty()) return modal_stack_.back();
  return Application().MainForm();
}

int TScriptFrontEnd::RunModal(TForm& form) {
  modal_stack_.push_back(&form);
  // The guard pops the form on every exit, including a ScriptError thrown from Apply.
  struct Pop {
    std::vector<TForm*>& s;
    ~Pop() { s.pop_back(); }
  } pop{modal_stack_};
  // Taken before any action applies, so it records the dialog as it opened.
  DialogSnapshot snap = Snapshot(form);
  dialogs_.push_back(snap);
  if (listener_) listener_->DialogOpened(form, snap);
  // An action may set the modal result; CloseModal is dispatched right after it, and the loop then
  // ends. A script that runs out first throws instead.
  while (form.ModalResult() == mrNone) {
    auto a = Next();
    if (!a) throw ScriptError{"the script ended while a dialog is open: " + form.Caption()};
    Apply(*a);
    if (form.ModalResult() != mrNone) Application().Dispatch([&form] { form.CloseModal(); });
  }
  return form.ModalResult();
}

void TScriptFrontEnd::FormShown(TForm& form) {
  if (std::find(shown_.begin(), shown_.end(), &form) == shown_.end()) shown_.push_back(&form);
}

void TScriptFrontEnd::FormHidden(TForm& form) {
  shown_.erase(std::remove(shown_.begin(), shown_.end(), &form), shown_.end());
}

void TScriptFrontEnd::FormDestroyed(TForm& form) { FormHidden(form); }

void TScriptFrontEnd::RunMainLoop(TForm& mainForm) {
  // Ends on termination, when the main form is hidden, or when the actions run out; running out
  // just returns, unlike in a modal dialog.
  while (!Application().Terminated() && mainForm.Visible()) {
    auto a = Next();
    if (!a) return;
    Apply(*a);
  }
}

void TScriptFrontEnd::Announce(const std::string& text) {
  announcements_.push_back(text);
  if (listener_) listener_->Announced(text);
}

void TScriptFrontEnd::ShowErrorBox(const std::string& message) {
  error_boxes_.push_back(message);
  if (listener_) listener_->ErrorBox(message);
}

// Non-modal shown forms come first, then the modal dialogs from outermost to innermost, each form
// once.
std::string TScriptFrontEnd::Dump() const {
  std::string out;
  for (TForm* f : shown_)
    if (std::find(modal_stack_.begin(), modal_stack_.end(), f) == modal_stack_.end())
      out += DumpForm(*f);
  for (TForm* f : modal_stack_) out += DumpForm(*f);
  return out;
}

void TScriptFrontEnd::Apply(const ScriptAction& a) {
  // Dump needs no window that takes input, so it still works after the application has terminated.
  if (a.kind == ScriptAction::Kind::Dump) {
    std::string d = Dump();
    if (listener_) listener_->Dumped(d);
    if (listener_) listener_->ActionApplied(a);
    return;
  }
  TForm* form = InputForm();
  if (!form || Application().Terminated()) Fail(a, "no window takes input");
  ApplyTo(*form, a);
  if (listener_) listener_->ActionApplied(a);
}

void TScriptFrontEnd::ApplyTo(TForm& form, const ScriptAction& a) {
  using Kind = ScriptAction::Kind;
  if (a.kind == Kind::Close) {
    Application().Dispatch([&] { form.Close(); });
    return;
  }
  // A key sent to the form's own name leaves the focus where it is.
  if (a.kind == Kind::Key && a.control == form.Name()) {
    // The key goes where the focus is, through the keyboard model every front end shares.
    Application().Dispatch([&form, k = a.key, s = a.shift] { form.KeyDown(k, s); });
    return;
  }
  TControl* c = form.FindControl(a.control);
  if (!c) Fail(a, "no control " + a.control + " in " + form.Name());
  if (!c->Visible()) Fail(a, a.control + " is hidden");
  if (!c->Enabled()) Fail(a, a.control + " is disabled");

  switch (a.kind) {
    case Kind::Click: {
      // The click lands on whatever lies on top at the control's centre, as a mouse
      // click would: a cell under the cover is a click on the cover.
      TControl* hit = form.ControlAt(c->Left() + c->Width() / 2, c->Top() + c->Height() / 2);
      if (!hit) hit = c;
      if (!hit->Enabled()) Fail(a, hit->Name() + " is disabled");
      if (auto* l = dynamic_cast<TLabel*>(hit)) {
        Application().Dispatch([l] { l->Click(); });
      } else if (auto* b = dynamic_cast<TButton*>(hit)) {
        // A button takes the focus before its click; a label does not.
        form.SetActiveControl(b);
        Application().Dispatch([b] { b->Click(); });
      } else {
        Fail(a, hit->Name() + " takes no click; use select or type");
      }
      break;
    }
    case Kind::Select: {
      auto* r = dynamic_cast<TRadioGroup*>(c);
      if (!r) Fail(a, a.control + " is not a radio group");
      // Negative indexes are refused when the line is parsed; only the upper bound is checked
      // here.
      if (a.index >= static_cast<int>(r->Items().size())) Fail(a, "no such item");
      form.SetActiveControl(r);
      Application().Dispatch([r, i = a.index] { r->SelectItem(i); });
      break;
    }
    case Kind::Type:
    case Kind::Paste: {
      auto* e = dynamic_cast<TEdit*>(c);
      if (!e) Fail(a, a.control + " is not an edit");
      // The whole text is selected only when the focus moves, so a second action on the same edit
      // does not select it again.
      if (form.ActiveControl() != e) {
        form.SetActiveControl(e);
        e->SelectAll();  // focus from the keyboard selects the whole text
      }
      // Typed text comes a key at a time; pasted or committed text in one piece.
      if (a.kind == Kind::Type)
        e->TypeText(a.text);
      else
        e->PasteText(a.text);
      break;
    }
    case Kind::Key: {
      // The control takes the focus, as a person's click or Tab gives it, and the key
      // goes through the keyboard model every front end shares, as "key <form>" does.
      if (!c->CanFocus()) Fail(a, a.control + " takes no keys");
      if (form.ActiveControl() != c) {
        form.SetActiveControl(c);
        if (auto* e = dynamic_cast<TEdit*>(c)) e->SelectAll();
      }
      Application().Dispatch([&form, k = a.key, s = a.shift] { form.KeyDown(k, s); });
      break;
    }
    default:
      break;
  }
}

}  // namespace platform::script
