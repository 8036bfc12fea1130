#include "platform/qt/control_widgets.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

#include "platform/qt/cell_cursor_widget.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_front_end.h"
#include "platform/qt/qt_look.h"

namespace platform::qt {
namespace {

// Positions in a QString count UTF-16 units; our edit counts characters.
int CodePoints(QStringView text) {
  int n = 0;
  for (QChar c : text)
    if (!c.isLowSurrogate()) ++n;
  return n;
}

Qt::Alignment ToQtAlignment(TAlignment a, bool centerVertically) {
  Qt::Alignment h = Qt::AlignLeft;
  if (a == TAlignment::taRightJustify) h = Qt::AlignRight;
  if (a == TAlignment::taCenter) h = Qt::AlignHCenter;
  return h | (centerVertically ? Qt::AlignVCenter : Qt::AlignTop);
}

// The offset in UTF-16 units of a position counted in characters.
int Utf16Offset(QStringView text, int codePoints) {
  int at = 0;
  for (; at < text.size() && codePoints > 0; ++at)
    if (!text[at].isHighSurrogate()) --codePoints;
  return at;
}

// Lets the user's edit stand as the field's rule keeps it, whether typed, pasted or
// committed by an input method: refused characters never show, and text over the limit
// is cut where it stops fitting.
class EditValidator : public QValidator {
 public:
  explicit EditValidator(EditWidget& widget) : QValidator(&widget), widget_(widget) {}
  State validate(QString& input, int& pos) const override {
    const TEdit* edit = widget_.EditControl();
    if (!edit) return Acceptable;
    const auto fitted = edit->FitUserEdit(ToUtf8(input), CodePoints(QStringView(input).left(pos)));
    if (!fitted) return Invalid;
    const QString text = ToQString(fitted->text);
    if (text != input) input = text;
    pos = Utf16Offset(input, fitted->caret);
    return Acceptable;
  }

 private:
  EditWidget& widget_;
};

}  // namespace

// --- ControlBinding

void ControlBinding::TakeFocus() { Widget()->setFocus(Qt::OtherFocusReason); }

void ControlBinding::SyncPlace(int left, int top, int width, int height) {
  Widget()->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

void ControlBinding::SyncCommon() {
  QWidget* w = Widget();
  w->setFont(ToQFont(control_->Font()));
  w->setEnabled(control_->Enabled());
  w->setVisible(control_->Visible());
  SyncAccessible();
}

void ControlBinding::SyncAccessible() {
  QWidget* w = Widget();
  const QString name = ToQString(control_->AccessibleName());
  const QString description = ToQString(control_->AccessibleDescription());
  if (w->accessibleName() != name) w->setAccessibleName(name);
  if (w->accessibleDescription() != description) w->setAccessibleDescription(description);
  const bool checked = control_->AccessibleChecked();
  if (checked != shown_checked_) {
    shown_checked_ = checked;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(w, changed);
    QAccessible::updateAccessibility(&event);
  }
}

ControlBinding* BindingOf(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* b = dynamic_cast<ControlBinding*>(w)) return b;
    if (w->isWindow()) break;
  }
  return nullptr;
}

// --- LabelWidget

LabelWidget::LabelWidget(TLabel& label, TQtFrontEnd& frontEnd, QWidget* parent)
    : QLabel(parent), ControlBinding(label, frontEnd) {
  setTextFormat(Qt::PlainText);
  setMargin(0);
  setIndent(0);
  setFocusPolicy(Qt::NoFocus);
}

void LabelWidget::Sync() {
  const TLabel& l = Label();
  const QString caption = ToQString(l.Caption());
  // A label hidden from assistive technology (a covered card's cell) shows no text, and
  // the form's colour instead of its own fill: a marked cell's red would tell a program
  // that moves the cover away what the PC has marked.
  const QString shown = l.AccessibleHidden() ? QString() : caption;
  if (text() != shown) setText(shown);
  setAlignment(ToQtAlignment(l.Alignment(), l.CenterVertically()));

  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, ToQColor(l.FontColor()));
  pal.setColor(QPalette::Window, ToQColor(l.AccessibleHidden() ? l.Owner().Color() : l.Color()));
  setPalette(pal);
  setAutoFillBackground(!l.Transparent());

  SyncCommon();
  if (l.AutoSize()) {
    const QFontMetrics fm(font());
    // An empty label keeps the size of one space, so it stays where it can be found.
    const QString measured = caption.isEmpty() ? QStringLiteral(" ") : caption;
    const int width =
        std::max(fm.horizontalAdvance(measured), fm.boundingRect(measured).right() + 1);
    const int height = fm.height();
    // A right-aligned label grows to the left: its right edge stays where it was made.
    const int left =
        l.Alignment() == TAlignment::taRightJustify ? l.Left() + l.Width() - width : l.Left();
    SyncPlace(left, l.Top(), width, height);
  } else {
    SyncPlace(l.Left(), l.Top(), l.Width(), l.Height());
  }
}

void LabelWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
  pressed_ = true;
  event->accept();
}

void LabelWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QLabel::mouseReleaseEvent(event);
  // A click is a press and a release on the same label, as a button counts it.
  const bool clicked = pressed_ && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (!clicked || !control_) return;
  TLabel* label = &Label();
  front_end_.Deliver([label] { label->Click(); });
}

void LabelWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QLabel::mouseDoubleClickEvent(event);
  // The second press of a double-click is no new click on a label, as the classic label
  // control reports it apart; a button counts each press, and Qt's own default does so.
  pressed_ = false;
  event->accept();
}

// --- ButtonWidget

ButtonWidget::ButtonWidget(TButton& button, TQtFrontEnd& frontEnd, QWidget* parent)
    : QPushButton(parent), ControlBinding(button, frontEnd) {
  // Enter is handled here for the focused button only: no button stands in for the
  // window as its default.
  setAutoDefault(false);
  setDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    if (!control_) return;
    TButton* b = &Button();
    front_end_.Deliver([b] { b->Click(); });
  });
}

void ButtonWidget::Sync() {
  const TButton& b = Button();
  setText(PlainCaption(b.Caption()));
  SyncPlace(b.Left(), b.Top(), b.Width(), b.Height());
  SyncCommon();
}

void ButtonWidget::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  // The style's own focus mark is a faint dotted line; a keyboard player needs to see
  // at a glance which button Enter presses.
  if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
  QPainter p(this);
  p.setPen(QPen(palette().color(QPalette::Highlight), 2));
  p.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
}

void ButtonWidget::keyPressEvent(QKeyEvent* event) {
  // Space presses a button on its release, as Qt does; Enter presses it at once.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    if (!event->isAutoRepeat() && isEnabled()) click();
    return;
  }
  // The arrows move among the form's buttons as the keyboard model says: Qt's own would
  // follow its focus chain with Left and Right only.
  unsigned short arrow = 0;
  switch (event->key()) {
    case Qt::Key_Left:
      arrow = VK_LEFT;
      break;
    case Qt::Key_Right:
      arrow = VK_RIGHT;
      break;
    case Qt::Key_Up:
      arrow = VK_UP;
      break;
    case Qt::Key_Down:
      arrow = VK_DOWN;
      break;
    default:
      break;
  }
  if (arrow && control_) {
    event->accept();
    TButton* b = &Button();
    const TShiftState shift{event->modifiers().testFlag(Qt::ShiftModifier), false, false};
    front_end_.Deliver([b, arrow, shift] { b->HandleKey(arrow, shift); });
    return;
  }
  QPushButton::keyPressEvent(event);
}

// --- RadioGroupWidget

RadioGroupWidget::RadioGroupWidget(TRadioGroup& group, TQtFrontEnd& frontEnd, QWidget* parent)
    : QGroupBox(parent), ControlBinding(group, frontEnd) {
  exclusive_.setExclusive(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 2, 8, 2);
  column->setSpacing(0);
  connect(&exclusive_, &QButtonGroup::idClicked, this, [this](int index) { ItemClicked(index); });
}

void RadioGroupWidget::RebuildItems() {
  for (QRadioButton* b : buttons_) {
    exclusive_.removeButton(b);
    delete b;
  }
  buttons_.clear();
  shown_items_ = Group().Items();
  for (int i = 0; i < static_cast<int>(shown_items_.size()); ++i) {
    auto* b = new QRadioButton(PlainCaption(shown_items_[i]), this);
    b->setObjectName(objectName() + QString::number(i));
    layout()->addWidget(b);
    exclusive_.addButton(b, i);
    buttons_.push_back(b);
  }
  if (auto* window = dynamic_cast<FormWindow*>(this->window())) window->ApplyTabOrder();
}

void RadioGroupWidget::Sync() {
  const TRadioGroup& g = Group();
  setTitle(PlainCaption(g.Caption()));
  if (shown_items_ != g.Items()) RebuildItems();

  const int selected = g.ItemIndex();
  if (selected >= 0 && selected < static_cast<int>(buttons_.size())) {
    buttons_[selected]->setChecked(true);
  } else if (QAbstractButton* checked = exclusive_.checkedButton()) {
    exclusive_.setExclusive(false);
    checked->setChecked(false);
    exclusive_.setExclusive(true);
  }
  // The group is one stop of the tab order, at its selected item; the arrow keys move
  // between the items.
  const int stop = std::max(0, selected);
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i)
    buttons_[i]->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);

  SyncPlace(g.Left(), g.Top(), g.Width(), g.Height());
  SyncCommon();
}

void RadioGroupWidget::paintEvent(QPaintEvent* /*event*/) {
  // A captioned group box: the frame's top line runs through the middle of the caption,
  // which stands on it near the left end, over a gap in the line. The items keep the
  // place the style gives them below the caption.
  QPainter p(this);
  const QFontMetrics fm(font());
  const QString caption = title();
  const int top = fm.height() / 2;
  const QRect frame = rect().adjusted(0, top, -1, -1);
  // An etched line: a dark one with a light one beside it.
  p.setPen(palette().color(QPalette::Mid));
  p.drawRect(frame.adjusted(0, 0, -1, -1));
  p.setPen(palette().color(QPalette::Light));
  p.drawRect(frame.adjusted(1, 1, 0, 0));
  if (caption.isEmpty()) return;
  const QRect text(8, 0, fm.horizontalAdvance(caption) + 4, fm.height());
  p.fillRect(text, palette().color(QPalette::Window));
  p.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  p.drawText(text, Qt::AlignCenter | Qt::TextShowMnemonic, caption);
}

QList<QWidget*> RadioGroupWidget::FocusWidgets() {
  return QList<QWidget*>(buttons_.begin(), buttons_.end());
}

void RadioGroupWidget::TakeFocus() {
  if (buttons_.empty()) return;
  const int selected = Group().ItemIndex();
  buttons_[std::max(0, std::min(selected, static_cast<int>(buttons_.size()) - 1))]->setFocus(
      Qt::OtherFocusReason);
}

void RadioGroupWidget::ItemClicked(int index) {
  if (!control_) return;
  TRadioGroup* g = &Group();
  // Only a change of selection is a selection, as with any radio group: a click on the
  // item already selected does nothing.
  if (index == g->ItemIndex()) return;
  front_end_.Deliver([g, index] { g->SelectItem(index); });
  // The group may have refused the item; show what it holds.
  if (control_) Sync();
}

// --- EditWidget

EditWidget::EditWidget(TEdit& edit, TQtFrontEnd& frontEnd, QWidget* parent)
    : QLineEdit(parent), ControlBinding(edit, frontEnd) {
  setValidator(new EditValidator(*this));
  connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { UserEdited(t); });
  connect(this, &QLineEdit::selectionChanged, this, [this] { SelectionMoved(); });
  connect(this, &QLineEdit::cursorPositionChanged, this, [this] { SelectionMoved(); });
}

void EditWidget::Sync() {
  const TEdit& e = Edit();
  const QString t = ToQString(e.Text());
  if (text() != t) setText(t);
  SyncPlace(e.Left(), e.Top(), e.Width(), e.Height());
  SyncCommon();
}

void EditWidget::TakeFocus() {
  setFocus(Qt::OtherFocusReason);
  selectAll();
}

void EditWidget::UserEdited(const QString& t) {
  if (!control_) return;
  // The validator has already kept what the field's rule keeps; should the edit still
  // differ, the field shows what it holds.
  if (!Edit().UserSetText(ToUtf8(t))) setText(ToQString(Edit().Text()));
  SelectionMoved();
}

void EditWidget::SelectionMoved() {
  if (!control_) return;
  const QString t = text();
  if (hasSelectedText()) {
    const int start = selectionStart();
    const int length = static_cast<int>(selectedText().size());
    Edit().SetSelection(CodePoints(QStringView(t).left(start)),
                        CodePoints(QStringView(t).mid(start, length)));
  } else {
    Edit().SetSelection(CodePoints(QStringView(t).left(cursorPosition())), 0);
  }
}

void EditWidget::keyPressEvent(QKeyEvent* event) {
  unsigned short key = 0;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) key = VK_RETURN;
  if (event->key() == Qt::Key_Escape) key = VK_ESCAPE;
  if (key && control_) {
    const Qt::KeyboardModifiers m = event->modifiers();
    const TShiftState shift{m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier),
                            m.testFlag(Qt::AltModifier)};
    TEdit* e = &Edit();
    front_end_.Deliver([e, key, shift] { e->KeyDown(key, shift); });
  }
  // The key goes on to the field unchanged.
  QLineEdit::keyPressEvent(event);
}

// --- factory

ControlBinding* CreateControlWidget(TControl& control, TQtFrontEnd& frontEnd, QWidget* parent) {
  ControlBinding* binding = nullptr;
  if (auto* l = dynamic_cast<TLabel*>(&control))
    binding = new LabelWidget(*l, frontEnd, parent);
  else if (auto* b = dynamic_cast<TButton*>(&control))
    binding = new ButtonWidget(*b, frontEnd, parent);
  else if (auto* r = dynamic_cast<TRadioGroup*>(&control))
    binding = new RadioGroupWidget(*r, frontEnd, parent);
  else if (auto* e = dynamic_cast<TEdit*>(&control))
    binding = new EditWidget(*e, frontEnd, parent);
  else if (auto* k = dynamic_cast<TCellCursor*>(&control))
    binding = new CellCursorWidget(*k, frontEnd, parent);
  if (binding) binding->Widget()->setObjectName(ToQString(control.Name()));
  return binding;
}

}  // namespace platform::qt
