#include "platform/qt/qt_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/qt/cell_cursor_widget.h"
#include "platform/qt/control_widgets.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_look.h"

namespace platform::qt {
namespace {

QString NameOf(const TControl& c, const QString& shown) {
  return c.AccessibleName().empty() ? shown : ToQString(c.AccessibleName());
}

// A label as the game describes it. It has no text interface: a covered cell's number
// must not be readable by any way round its name.
class LabelAccessible : public QAccessibleWidget {
 public:
  explicit LabelAccessible(LabelWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}

  const TControl* Control() const { return static_cast<LabelWidget*>(widget())->Control(); }

  QAccessible::Role role() const override {
    const TControl* c = Control();
    if (c && (c->AccessibleCheckable() || c->AccessibleHidden())) return QAccessible::Cell;
    return QAccessible::StaticText;
  }

  QString text(QAccessible::Text t) const override {
    const TControl* c = Control();
    if (!c) return {};
    switch (t) {
      case QAccessible::Name:
        return NameOf(*c, c->AccessibleHidden() ? QString() : ToQString(c->DisplayText()));
      case QAccessible::Description:
        return ToQString(c->AccessibleDescription());
      default:
        return {};
    }
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    const TControl* c = Control();
    if (!c) return s;
    s.checkable = c->AccessibleCheckable();
    s.checked = c->AccessibleCheckable() && c->AccessibleChecked();
    // The cell under the card's cursor holds the focus, as far as a screen reader is
    // concerned: that is the cell Space or Enter would click.
    if (FocusedCellWidget() == widget()) {
      s.focusable = true;
      s.focused = true;
    }
    return s;
  }
};

// The card's keyboard stop: a table the cells belong to.
class CursorAccessible : public QAccessibleWidget {
 public:
  explicit CursorAccessible(CellCursorWidget* w) : QAccessibleWidget(w, QAccessible::Table) {}
  QAccessibleInterface* focusChild() const override {
    if (QWidget* cell = FocusedCellWidget()) return QAccessible::queryAccessibleInterface(cell);
    return nullptr;
  }
};

// A form's window: a dialog while it is shown modally, whose description is what it
// asks or tells, so that it is read as the dialog opens.
class FormAccessible : public QAccessibleWidget {
 public:
  explicit FormAccessible(FormWindow* w) : QAccessibleWidget(w, QAccessible::Window) {}
  QAccessible::Role role() const override {
    const TForm* f = static_cast<FormWindow*>(widget())->Form();
    return f && f->Modal() ? QAccessible::Dialog : QAccessible::Window;
  }
  QString text(QAccessible::Text t) const override {
    const TForm* f = static_cast<FormWindow*>(widget())->Form();
    if (t == QAccessible::Description && f) return ToQString(f->AccessibleDescription());
    return QAccessibleWidget::text(t);
  }
};

class AnnouncerAccessible : public QAccessibleWidget {
 public:
  explicit AnnouncerAccessible(AnnouncerWidget* w)
      : QAccessibleWidget(w, QAccessible::Notification) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<AnnouncerWidget*>(widget())->Text();
    return {};
  }
};

QAccessibleInterface* Factory(const QString& /*className*/, QObject* object) {
  if (auto* w = dynamic_cast<LabelWidget*>(object)) return new LabelAccessible(w);
  if (auto* w = dynamic_cast<CellCursorWidget*>(object)) return new CursorAccessible(w);
  if (auto* w = dynamic_cast<FormWindow*>(object)) return new FormAccessible(w);
  if (auto* w = dynamic_cast<AnnouncerWidget*>(object)) return new AnnouncerAccessible(w);
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(Factory);
}

AnnouncerWidget::AnnouncerWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("announcer"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  // One pixel that paints nothing: it has to be on screen to be announced as shown.
  setGeometry(0, 0, 1, 1);
  hide();
}

void AnnouncerWidget::Announce(const QString& text) {
  text_ = text;
  // Appearing again is what makes a screen reader speak a notification.
  hide();
  setAccessibleName(text);
  show();
}

}  // namespace platform::qt
