#pragma once
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

#include "platform/toolkit/controls.h"

namespace platform::qt {

class TQtFrontEnd;

// What the widget of every control shares: the control it shows and the front end
// that delivers its user events. The control may go before its widget does (a form
// is destroyed, and its window is deleted on the next turn of the event loop), so
// a detached binding touches the control no more.
class ControlBinding : public TControlView {
 public:
  ControlBinding(TControl& control, TQtFrontEnd& frontEnd)
      : control_(&control), front_end_(frontEnd) {}

  TControl* Control() const { return control_; }
  void Detach() { control_ = nullptr; }

  virtual QWidget* Widget() = 0;
  // Shows the control's whole state: texts, colours, font, place, visibility, Enabled.
  virtual void Sync() = 0;
  void Changed() override {
    if (control_) Sync();
  }
  // The widgets that take this control's keyboard focus, in tab order.
  virtual QList<QWidget*> FocusWidgets() { return {Widget()}; }
  // The control gets the focus as a form opens.
  virtual void TakeFocus();

 protected:
  void SyncPlace(int left, int top, int width, int height);
  void SyncCommon();
  // The control's accessible name, description and checked state, with the events that
  // tell assistive technology of a change.
  void SyncAccessible();

  TControl* control_;
  TQtFrontEnd& front_end_;

 private:
  bool shown_checked_ = false;
};

// The binding of a widget, or of the control widget it lies in (a radio button).
ControlBinding* BindingOf(QWidget* widget);

class LabelWidget : public QLabel, public ControlBinding {
  // Its own class name lets our accessibility factory, not Qt's for labels, describe it.
  Q_OBJECT
 public:
  LabelWidget(TLabel& label, TQtFrontEnd& frontEnd, QWidget* parent);
  QWidget* Widget() override { return this; }
  void Sync() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  TLabel& Label() const { return static_cast<TLabel&>(*control_); }
  bool pressed_ = false;
};

class ButtonWidget : public QPushButton, public ControlBinding {
 public:
  ButtonWidget(TButton& button, TQtFrontEnd& frontEnd, QWidget* parent);
  QWidget* Widget() override { return this; }
  void Sync() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  TButton& Button() const { return static_cast<TButton&>(*control_); }
};

class RadioGroupWidget : public QGroupBox, public ControlBinding {
 public:
  RadioGroupWidget(TRadioGroup& group, TQtFrontEnd& frontEnd, QWidget* parent);
  QWidget* Widget() override { return this; }
  void Sync() override;
  QList<QWidget*> FocusWidgets() override;
  void TakeFocus() override;
  const std::vector<QRadioButton*>& Buttons() const { return buttons_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TRadioGroup& Group() const { return static_cast<TRadioGroup&>(*control_); }
  void RebuildItems();
  void ItemClicked(int index);

  QButtonGroup exclusive_;
  std::vector<QRadioButton*> buttons_;
  std::vector<std::string> shown_items_;
};

class EditWidget : public QLineEdit, public ControlBinding {
 public:
  EditWidget(TEdit& edit, TQtFrontEnd& frontEnd, QWidget* parent);
  QWidget* Widget() override { return this; }
  void Sync() override;
  void TakeFocus() override;
  // Whether the user's edit may stand; nullptr once detached, and then anything may.
  const TEdit* EditControl() const { return static_cast<const TEdit*>(control_); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TEdit& Edit() const { return static_cast<TEdit&>(*control_); }
  void UserEdited(const QString& text);
  void SelectionMoved();
};

// The widget for a control of any kind, a child of `parent`.
ControlBinding* CreateControlWidget(TControl& control, TQtFrontEnd& frontEnd, QWidget* parent);

}  // namespace platform::qt
