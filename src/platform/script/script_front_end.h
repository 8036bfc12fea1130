#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/script/script_action.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/forms.h"

namespace platform::script {

// What a dialog showed when it opened: its visible controls and their texts.
struct DialogSnapshot {
  std::string form;
  std::vector<std::pair<std::string, std::string>> controls;  // name, text; visible only
  std::string focused;
  // The text of a visible control, or nothing if it was hidden.
  std::optional<std::string> Text(const std::string& name) const;
  bool Shows(const std::string& name) const { return Text(name).has_value(); }
};

// Hooks for a tool that prints what happens.
class ScriptListener {
 public:
  virtual ~ScriptListener() = default;
  virtual void DialogOpened(const TForm&, const DialogSnapshot&) {}
  virtual void ErrorBox(const std::string&) {}
  virtual void Dumped(const std::string&) {}
  virtual void ActionApplied(const ScriptAction&) {}
  virtual void Announced(const std::string&) {}
};

// A front end without a screen: every input comes from a list of actions, and reaches
// the same handlers a person's clicks and keys reach.
class TScriptFrontEnd : public TFrontEnd {
 public:
  using Source = std::function<std::optional<ScriptAction>()>;

  TScriptFrontEnd();
  // Actions come from `source` until it gives nothing.
  explicit TScriptFrontEnd(Source source);
  ~TScriptFrontEnd() override;

  // Queues actions written as script lines (for tests); throws ScriptError if a line
  // cannot be read.
  void Queue(const std::string& line);
  void Queue(std::initializer_list<std::string> lines);
  std::size_t Pending() const { return queue_.size(); }
  void ClearQueue() { queue_.clear(); }

  void SetListener(ScriptListener* l) { listener_ = l; }

  int RunModal(TForm& form) override;
  void FormShown(TForm& form) override;
  void FormHidden(TForm& form) override;
  void FormDestroyed(TForm& form) override;
  void RunMainLoop(TForm& mainForm) override;
  void ShowErrorBox(const std::string& message) override;
  void Announce(const std::string& text) override;

  // Applies one action to the window that takes input now; throws ScriptError when
  // it cannot apply.
  void Apply(const ScriptAction& action);
  // The window that takes input: the innermost open modal dialog, else the main form.
  TForm* InputForm() const;

  const std::vector<std::string>& ErrorBoxes() const { return error_boxes_; }
  const std::vector<DialogSnapshot>& Dialogs() const { return dialogs_; }
  // What was told to assistive technology (the PC's calls, the result).
  const std::vector<std::string>& Announcements() const { return announcements_; }
  // Forgets the error boxes and dialogs seen so far, so that a driver playing game
  // after game keeps its memory bounded.
  void ClearHistory() {
    error_boxes_.clear();
    dialogs_.clear();
    announcements_.clear();
  }
  // Every control of every open window, one line each.
  std::string Dump() const;

 private:
  std::optional<ScriptAction> Next();
  void ApplyTo(TForm& form, const ScriptAction& action);

  Source source_;
  std::deque<ScriptAction> queue_;
  int queued_lines_ = 0;
  ScriptListener* listener_ = nullptr;
  std::vector<TForm*> modal_stack_;
  std::vector<TForm*> shown_;
  std::vector<std::string> error_boxes_;
  std::vector<DialogSnapshot> dialogs_;
  std::vector<std::string> announcements_;
};

// One line per control: name, class, text, visible, enabled, text and fill colours.
std::string DumpForm(const TForm& form);
DialogSnapshot Snapshot(const TForm& form);

}  // namespace platform::script
