#include "platform/qt/qt_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QEvent>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "platform/qt/atspi_calls.h"
#include "platform/qt/cell_cursor_widget.h"
#include "platform/qt/control_widgets.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_look.h"

// An AT-SPI object reference: the bus name of its program and its object path.
struct AtspiObjectRef {
  QString service;
  QDBusObjectPath path;
};
Q_DECLARE_METATYPE(AtspiObjectRef)

QDBusArgument& operator<<(QDBusArgument& out, const AtspiObjectRef& ref) {
  out.beginStructure();
  out << ref.service << ref.path;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, AtspiObjectRef& ref) {
  in.beginStructure();
  in >> ref.service >> ref.path;
  in.endStructure();
  return in;
}

namespace platform::qt {
namespace {

QString NameOf(const TControl& c, const QString& shown) {
  return c.AccessibleName().empty() ? shown : ToQString(c.AccessibleName());
}

FormWindow* WindowOf(const QObject* o) {
  return o ? qobject_cast<FormWindow*>(o->parent()) : nullptr;
}

// The cell table whose table or cell `member` is, or nullptr.
const CellTable* TableOf(const QObject* member) {
  const FormWindow* w = WindowOf(member);
  return w ? w->CellTableOf(member) : nullptr;
}

QAccessibleInterface* InterfaceOf(QObject* o) {
  return o ? QAccessible::queryAccessibleInterface(o) : nullptr;
}

// A cell table to assistive technology: its cells by row and column, and as its
// children. It has no caption, summary, descriptions, headers or selection: nothing
// that could tell a covered cell's number by a way round the cell's name.
class CellTableInterface : public QAccessibleTableInterface {
 public:
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    const CellTable* t = Table();
    if (!t || row < 0 || column < 0 || row >= t->rows || column >= t->columns) return nullptr;
    return Cell(row * t->columns + column);
  }
  int selectedCellCount() const override { return 0; }
  QList<QAccessibleInterface*> selectedCells() const override { return {}; }
  QString columnDescription(int) const override { return {}; }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override { return Table() ? Table()->columns : 0; }
  int rowCount() const override { return Table() ? Table()->rows : 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 protected:
  virtual const CellTable* Table() const = 0;

  // The cells are the table's children, row by row.
  int CellCount() const { return Table() ? static_cast<int>(Table()->cells.size()) : 0; }
  QAccessibleInterface* Cell(int index) const {
    const CellTable* t = Table();
    if (!t || index < 0 || index >= CellCount()) return nullptr;
    return InterfaceOf(t->cells[static_cast<std::size_t>(index)].data());
  }
  int CellIndex(QAccessibleInterface* child) const {
    return child && Table() ? Table()->IndexOf(child->object()) : -1;
  }
  QAccessibleInterface* CellAtPoint(int x, int y) const {
    for (int i = 0; i < CellCount(); ++i)
      if (QAccessibleInterface* c = Cell(i); c && c->rect().contains(x, y)) return c;
    return nullptr;
  }
};

// A label as the game describes it. It has no text interface: a covered cell's number
// must not be readable by any way round its name. A cell of a table is its table's child
// and tells its row and column.
class LabelAccessible : public QAccessibleWidget, public QAccessibleTableCellInterface {
 public:
  explicit LabelAccessible(LabelWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}

  const TControl* Control() const { return static_cast<LabelWidget*>(widget())->Control(); }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableCellInterface && TableOf(widget()))
      return static_cast<QAccessibleTableCellInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QAccessibleInterface* parent() const override {
    if (const CellTable* t = TableOf(widget())) return InterfaceOf(t->table.data());
    return QAccessibleWidget::parent();
  }

  QAccessible::Role role() const override {
    const TControl* c = Control();
    if (TableOf(widget())) return QAccessible::Cell;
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

  // --- QAccessibleTableCellInterface
  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override {
    const CellTable* t = TableOf(widget());
    return t && t->columns > 0 ? t->IndexOf(widget()) % t->columns : -1;
  }
  int rowIndex() const override {
    const CellTable* t = TableOf(widget());
    return t && t->columns > 0 ? t->IndexOf(widget()) / t->columns : -1;
  }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override {
    const CellTable* t = TableOf(widget());
    return t ? InterfaceOf(t->table.data()) : nullptr;
  }
};

// The card's keyboard stop: the table of the cells it walks, which are its children.
class CursorAccessible : public QAccessibleWidget, public CellTableInterface {
 public:
  explicit CursorAccessible(CellCursorWidget* w) : QAccessibleWidget(w, QAccessible::Table) {}
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface && Table())
      return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QAccessibleInterface* focusChild() const override {
    if (QWidget* cell = FocusedCellWidget()) return QAccessible::queryAccessibleInterface(cell);
    return nullptr;
  }
  int childCount() const override {
    return Table() ? CellCount() : QAccessibleWidget::childCount();
  }
  QAccessibleInterface* child(int index) const override {
    return Table() ? Cell(index) : QAccessibleWidget::child(index);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return Table() ? CellIndex(const_cast<QAccessibleInterface*>(child))
                   : QAccessibleWidget::indexOfChild(child);
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    return Table() ? CellAtPoint(x, y) : QAccessibleWidget::childAt(x, y);
  }

 protected:
  const CellTable* Table() const override {
    const CellTable* t = TableOf(widget());
    return t && t->table == widget() ? t : nullptr;
  }
};

// A lattice of cells no cursor walks (the PC's card): a table of its own, which is no
// widget, lying where its cells lie, named by the words its cells' names share.
class LatticeAccessible : public QAccessibleObject, public CellTableInterface {
 public:
  explicit LatticeAccessible(QObject* o) : QAccessibleObject(o) {}
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleObject::interface_cast(t);
  }
  QAccessibleInterface* parent() const override { return InterfaceOf(object()->parent()); }
  int childCount() const override { return CellCount(); }
  QAccessibleInterface* child(int index) const override { return Cell(index); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return CellIndex(const_cast<QAccessibleInterface*>(child));
  }
  QAccessibleInterface* childAt(int x, int y) const override { return CellAtPoint(x, y); }
  QAccessible::Role role() const override { return QAccessible::Table; }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !Table()) return {};
    TCellGrid grid;
    for (const QPointer<QWidget>& w : Table()->cells) {
      auto* label = qobject_cast<LabelWidget*>(w.data());
      TControl* c = label ? label->Control() : nullptr;
      if (!c) return {};
      grid.cells.push_back(c);
    }
    return ToQString(CellGridName(grid));
  }
  QRect rect() const override {
    QRect all;
    for (int i = 0; i < CellCount(); ++i)
      if (QAccessibleInterface* c = Cell(i)) all = all.united(c->rect());
    return all;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    // Shown as its cells are.
    QWidget* first = Table() && !Table()->cells.empty() ? Table()->cells.front().data() : nullptr;
    s.invisible = !first || !first->isVisible();
    return s;
  }

 protected:
  const CellTable* Table() const override { return TableOf(object()); }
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

  // Its controls, each table's cells in their table: a lattice's table stands where its
  // first cell would.
  int childCount() const override { return static_cast<int>(Children().size()); }
  QAccessibleInterface* child(int index) const override {
    const std::vector<QAccessibleInterface*> all = Children();
    return index >= 0 && index < static_cast<int>(all.size()) ? all[index] : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const std::vector<QAccessibleInterface*> all = Children();
    const auto at = std::find(all.begin(), all.end(), child);
    return at == all.end() ? -1 : static_cast<int>(at - all.begin());
  }

 private:
  std::vector<QAccessibleInterface*> Children() const {
    const auto* window = static_cast<FormWindow*>(widget());
    std::vector<QAccessibleInterface*> all;
    std::vector<const QObject*> tables_placed;
    for (int i = 0, n = QAccessibleWidget::childCount(); i < n; ++i) {
      QAccessibleInterface* c = QAccessibleWidget::child(i);
      if (!c) continue;
      const CellTable* t = window->CellTableOf(c->object());
      if (!t || t->table == c->object()) {
        all.push_back(c);
        continue;
      }
      // A cell: a lattice's table goes in its place once; a cursor's cells are the
      // cursor's children alone.
      if (qobject_cast<QWidget*>(t->table.data())) continue;
      if (std::find(tables_placed.begin(), tables_placed.end(), t->table.data()) !=
          tables_placed.end())
        continue;
      tables_placed.push_back(t->table.data());
      if (QAccessibleInterface* table = InterfaceOf(t->table.data())) all.push_back(table);
    }
    return all;
  }
};

// Where the pieces of one kind (characters, words, sentences) begin in `text`, with its
// end last: 0, ..., length. Every step moves on, so no query can loop, whatever the
// text holds.
std::vector<int> Boundaries(const QString& text, QAccessible::TextBoundaryType type) {
  std::vector<int> at{0};
  const int length = static_cast<int>(text.size());
  QTextBoundaryFinder::BoundaryType kind;
  switch (type) {
    case QAccessible::CharBoundary:
      kind = QTextBoundaryFinder::Grapheme;
      break;
    case QAccessible::WordBoundary:
      kind = QTextBoundaryFinder::Word;
      break;
    case QAccessible::SentenceBoundary:
      kind = QTextBoundaryFinder::Sentence;
      break;
    default:
      // A line field holds one line, one paragraph.
      if (length > 0) at.push_back(length);
      return at;
  }
  QTextBoundaryFinder finder(kind, text);
  finder.setPosition(0);
  for (;;) {
    const qsizetype next = finder.toNextBoundary();
    if (next <= at.back() || next > length) break;
    at.push_back(static_cast<int>(next));
  }
  if (at.back() != length) at.push_back(length);
  return at;
}

// The name field, with a text interface of our own: Qt 6.4's own loops for ever on some
// word, sentence and line queries (a word at the end of "ab cd", any at the start of a
// Japanese name), which froze the game as a screen reader moved the caret by words.
// It reads the field and moves its caret and selection; edits come by the keyboard,
// through the field's own rule.
class EditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit EditAccessible(QLineEdit* w) : QAccessibleWidget(w, QAccessible::EditableText) {}

  QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Edit()->text();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !Edit()->isReadOnly();
    s.selectableText = true;
    s.focusable = true;
    return s;
  }

  // --- QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !Edit()->hasSelectedText()) return;
    *startOffset = static_cast<int>(Edit()->selectionStart());
    *endOffset = static_cast<int>(Edit()->selectionEnd());
  }
  int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) Edit()->deselect();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0) return;
    const int s = Clamp(startOffset), e = Clamp(endOffset);
    Edit()->setSelection(s, e - s);
  }
  int cursorPosition() const override { return Edit()->cursorPosition(); }
  void setCursorPosition(int position) override { Edit()->setCursorPosition(Clamp(position)); }
  QString text(int startOffset, int endOffset) const override {
    const int s = Clamp(startOffset), e = Clamp(endOffset);
    return e > s ? Edit()->text().mid(s, e - s) : QString();
  }
  int characterCount() const override { return static_cast<int>(Edit()->text().size()); }

  QRect characterRect(int offset) const override {
    const QString t = Edit()->text();
    const int o = Clamp(offset);
    const QFontMetrics fm = Edit()->fontMetrics();
    const QRect area = Edit()->contentsRect();
    const int x = area.left() + fm.horizontalAdvance(t.left(o));
    const int w = o < t.size() ? fm.horizontalAdvance(t.mid(o, 1)) : 1;
    const QRect r(x, area.top(), w, area.height());
    return QRect(Edit()->mapToGlobal(r.topLeft()), r.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    for (int o = 0; o < characterCount(); ++o)
      if (characterRect(o).contains(point)) return o;
    return -1;
  }
  void scrollToSubstring(int startIndex, int /*endIndex*/) override {
    setCursorPosition(startIndex);
  }
  QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                       int* endOffset) const override {
    return Piece(offset, type, 0, startOffset, endOffset);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                           int* endOffset) const override {
    return Piece(offset, type, -1, startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                          int* endOffset) const override {
    return Piece(offset, type, +1, startOffset, endOffset);
  }

 private:
  int Clamp(int offset) const { return std::clamp(offset, 0, characterCount()); }

  // The piece of `type` that holds `offset` (at the end of the text: the last piece),
  // or the one `step` pieces before or after it; an empty piece where there is none.
  QString Piece(int offset, QAccessible::TextBoundaryType type, int step, int* startOffset,
                int* endOffset) const {
    const QString t = Edit()->text();
    const int length = static_cast<int>(t.size());
    const std::vector<int> at = Boundaries(t, type);
    const int pieces = static_cast<int>(at.size()) - 1;
    *startOffset = *endOffset = offset < 0 ? 0 : std::min(offset, length);
    if (pieces <= 0 || offset < 0 || offset > length) return {};
    // The piece that holds `offset`; past the last one at the end of the text.
    int k = static_cast<int>(std::upper_bound(at.begin(), at.end(), offset) - at.begin()) - 1;
    // At the end, a word or a line is the last one; there is no character there.
    if (step == 0 && k == pieces && type != QAccessible::CharBoundary) k = pieces - 1;
    k += step;
    if (k < 0 || k >= pieces) {
      *startOffset = *endOffset = k < 0 ? 0 : length;
      return {};
    }
    *startOffset = at[k];
    *endOffset = at[k + 1];
    return t.mid(at[k], at[k + 1] - at[k]);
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
  if (object && !object->isWidgetType() && TableOf(object)) return new LatticeAccessible(object);
  if (auto* w = dynamic_cast<EditWidget*>(object)) return new EditAccessible(w);
  return nullptr;
}

// Qt's AT-SPI bridge reads a call's arguments without looking whether they are there or
// of the kind it expects, and trusts the offsets it is given: a call short of an
// argument killed the game (SIGSEGV), as it kills any Qt 6.4 program, and a text range
// from -2147483648 froze it. This stands in front of the bridge on the same object
// paths and holds each call against the table of what AT-SPI calls take
// (atspi_calls.cpp): what fails gets an error reply; what passes goes to the bridge.
class BridgeGuard : public QDBusVirtualObject {
 public:
  static constexpr char kPath[] = "/org/a11y/atspi/accessible";

  // Puts the guard in front of the bridge once the bridge has taken its paths (at once
  // if it has, and each time accessibility becomes active); nothing if it stands there.
  static void Stand() {
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected()) return;
    QObject* there = bus.objectRegisteredAt(QLatin1String(kPath));
    auto* bridge = qobject_cast<QDBusVirtualObject*>(there);
    if (!bridge || dynamic_cast<BridgeGuard*>(there)) return;
    bus.unregisterObject(QLatin1String(kPath));
    auto* guard = new BridgeGuard(bridge);
    if (!bus.registerVirtualObject(QLatin1String(kPath), guard, QDBusConnection::SubPath)) {
      // Never leave the paths without an answer.
      delete guard;
      bus.registerVirtualObject(QLatin1String(kPath), bridge, QDBusConnection::SubPath);
    }
  }

  QString introspect(const QString& path) const override {
    return bridge_ ? bridge_->introspect(path) : QString();
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const AtspiVerdict verdict = JudgeAtspiCall(message);
    switch (verdict.kind) {
      case AtspiVerdict::kRefuse:
        if (message.isReplyRequired())
          connection.send(message.createErrorReply(verdict.error, verdict.why));
        return true;
      case AtspiVerdict::kActLater: {
        if (message.isReplyRequired()) connection.send(message.createReply(true));
        QTimer::singleShot(0, qApp, [id = verdict.object, action = verdict.action] {
          QAccessibleInterface* object = QAccessible::accessibleInterface(id);
          if (object && object->isValid() && object->actionInterface())
            object->actionInterface()->doAction(action);
        });
        return true;
      }
      case AtspiVerdict::kPassAndAnswer: {
        const bool done = bridge_ && bridge_->handleMessage(message, connection);
        if (done && message.isReplyRequired()) connection.send(message.createReply());
        return done;
      }
      case AtspiVerdict::kPass:
        break;
    }
    return bridge_ && bridge_->handleMessage(message, connection);
  }

 private:
  explicit BridgeGuard(QDBusVirtualObject* bridge) : QDBusVirtualObject(bridge), bridge_(bridge) {}
  QPointer<QDBusVirtualObject> bridge_;
};

// The bridge takes its paths just after accessibility becomes active.
class BridgeWatch : public QAccessible::ActivationObserver {
 public:
  void accessibilityActiveChanged(bool active) override {
    if (active) QTimer::singleShot(0, qApp, [] { BridgeGuard::Stand(); });
  }
};

std::function<void(QWidget*, bool)> visibility_watch;

// Qt's AT-SPI bridge tells a control's showing and hiding as a change of its "showing"
// state alone, though both "showing" and "visible" come and go with it. A screen reader
// keeps the states it has read, so a control it first met hidden never becomes visible
// to it, and its review of the window leaves the control out (the letters B I N G O
// were never read). This tells the change of "visible" that goes with each, on the
// bridge's own connection (Qt names it "a11y") and in the bridge's own form, so that it
// comes from the game's objects.
class VisibleStateTeller : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    // Qt tells only the shows and hides the program makes, not a minimized window's.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && !event->spontaneous()) {
      auto* w = qobject_cast<QWidget*>(object);
      if (w && !w->isWindow()) Tell(w, type == QEvent::Show);
    }
    return false;
  }

 private:
  static void Tell(QWidget* w, bool visible) {
    if (visibility_watch) visibility_watch(w, visible);
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected()) return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface) return;
    const QString prefix = QStringLiteral("/org/a11y/atspi/accessible/");
    const QString path = prefix + QString::number(QAccessible::uniqueId(iface));
    const AtspiObjectRef self{bus.baseService(), QDBusObjectPath(path)};
    const AtspiObjectRef root{bus.baseService(), QDBusObjectPath(prefix + "root")};
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    signal << QStringLiteral("visible") << (visible ? 1 : 0) << 0
           << QVariant::fromValue(QDBusVariant(QVariant::fromValue(self)))
           << QVariant::fromValue(root);
    bus.send(signal);
  }
};

}  // namespace

void InstallAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(Factory);
  qDBusRegisterMetaType<AtspiObjectRef>();
  qApp->installEventFilter(new VisibleStateTeller(qApp));
  static BridgeWatch watch;
  QAccessible::installActivationObserver(&watch);
  BridgeGuard::Stand();
}

void WatchVisibilityTold(std::function<void(QWidget*, bool)> watch) {
  visibility_watch = std::move(watch);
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
  static int announcements = 0;
  serial_ = ++announcements;
  text_ = text;
  // Appearing again is what makes a screen reader speak a notification.
  hide();
  setAccessibleName(text);
  show();
}

}  // namespace platform::qt
