#include "platform/qt/reader_keys.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QKeyEvent>
#include <QPointer>
#include <deque>
#include <memory>

// A key as the accessibility registry passes it on to a reader: AT-SPI's device event.
// The registry reads the key code and the modifiers as signed (whatever its
// introspection says): sent unsigned, the call is refused as invalid.
struct ReaderKeyEvent {
  quint32 type = 0;  // pressed 0, released 1
  qint32 keysym = 0;
  qint32 keycode = 0;
  qint32 modifiers = 0;  // the window system's modifier state as the key came
  qint32 timestamp = 0;
  QString text;  // what the key types, or the key's name
  bool typesText = false;
};
Q_DECLARE_METATYPE(ReaderKeyEvent)

QDBusArgument& operator<<(QDBusArgument& out, const ReaderKeyEvent& e) {
  out.beginStructure();
  out << e.type << e.keysym << e.keycode << e.modifiers << e.timestamp << e.text << e.typesText;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, ReaderKeyEvent& e) {
  in.beginStructure();
  in >> e.type >> e.keysym >> e.keycode >> e.modifiers >> e.timestamp >> e.text >> e.typesText;
  in.endStructure();
  return in;
}

namespace platform::qt {
namespace {

// The registry gives each reader up to 3 s before it answers "not kept" itself; it
// always answers within this, unless it hangs.
constexpr int kReaderAnswerWaitMs = 10000;

// The names of the keys that type nothing, as the window system names its key symbols:
// a reader's commands are bound to these names.
struct KeyName {
  quint32 keysym;
  const char* name;
};
constexpr KeyName kKeyNames[] = {
    {0xff08, "BackSpace"},    {0xff09, "Tab"},       {0xff0d, "Return"},
    {0xff1b, "Escape"},       {0xff50, "Home"},      {0xff51, "Left"},
    {0xff52, "Up"},           {0xff53, "Right"},     {0xff54, "Down"},
    {0xff55, "Page_Up"},      {0xff56, "Page_Down"}, {0xff57, "End"},
    {0xff63, "Insert"},       {0xff7f, "Num_Lock"},  {0xff8d, "KP_Enter"},
    {0xff95, "KP_Home"},      {0xff96, "KP_Left"},   {0xff97, "KP_Up"},
    {0xff98, "KP_Right"},     {0xff99, "KP_Down"},   {0xff9a, "KP_Page_Up"},
    {0xff9b, "KP_Page_Down"}, {0xff9c, "KP_End"},    {0xff9d, "KP_Begin"},
    {0xff9e, "KP_Insert"},    {0xff9f, "KP_Delete"}, {0xfe20, "ISO_Left_Tab"},
    {0xffe1, "Shift_L"},      {0xffe2, "Shift_R"},   {0xffe3, "Control_L"},
    {0xffe4, "Control_R"},    {0xffe5, "Caps_Lock"}, {0xffe9, "Alt_L"},
    {0xffea, "Alt_R"},        {0xffeb, "Super_L"},   {0xffec, "Super_R"},
    {0xffff, "Delete"},       {0x0020, "space"},
};

QString KeyText(const QKeyEvent& key) {
  const QString typed = key.text();
  if (!typed.isEmpty() && typed.at(0).isPrint() && !typed.at(0).isSpace()) return typed;
  const quint32 keysym = key.nativeVirtualKey();
  for (const KeyName& k : kKeyNames)
    if (k.keysym == keysym) return QString::fromLatin1(k.name);
  if (keysym >= 0xffbe && keysym <= 0xffc9) return QStringLiteral("F%1").arg(keysym - 0xffbe + 1);
  return typed;
}

ReaderKeyEvent ToReader(const QKeyEvent& key) {
  ReaderKeyEvent e;
  e.type = key.type() == QEvent::KeyPress ? 0 : 1;
  e.keysym = static_cast<qint32>(key.nativeVirtualKey());
  e.keycode = static_cast<qint32>(key.nativeScanCode());
  e.modifiers = static_cast<qint32>(key.nativeModifiers() & 0xffff);
  e.timestamp = static_cast<qint32>(key.timestamp());
  e.text = KeyText(key);
  const QString typed = key.text();
  e.typesText = !typed.isEmpty() && typed.at(0).isPrint();
  return e;
}

// The keys asked about, in the order they came: each goes to the game (or not) only
// once every key before it has been settled, so an answer that comes early never lets a
// key overtake another.
class HeldKeys : public QObject {
 public:
  bool Hold(QObject* receiver, QKeyEvent* key) {
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected()) return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.atspi.Registry"),
        QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"),
        QStringLiteral("org.a11y.atspi.DeviceEventController"),
        QStringLiteral("NotifyListenersSync"));
    ask << QVariant::fromValue(ToReader(*key));
    auto held = std::make_shared<Held>();
    held->target = receiver;
    held->key.reset(new QKeyEvent(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                                  key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                                  key->isAutoRepeat(), key->count()));
    held_.push_back(held);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, kReaderAnswerWaitMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, held](QDBusPendingCallWatcher* w) {
              const QDBusPendingReply<bool> reply = *w;
              w->deleteLater();
              Settle(*held, Fate(reply));
            });
    return true;
  }

 private:
  enum class State { kAsking, kToGame, kKept };
  struct Held {
    QPointer<QObject> target;
    std::unique_ptr<QKeyEvent> key;
    State state = State::kAsking;
  };

  static State Fate(const QDBusPendingReply<bool>& reply) {
    if (!reply.isError()) return reply.value() ? State::kKept : State::kToGame;
    // No answer in time: the reader may well have taken the key, and a reader's key
    // must never make a move. Any other error means nobody is there to take it.
    switch (reply.error().type()) {
      case QDBusError::NoReply:
      case QDBusError::Timeout:
      case QDBusError::TimedOut:
        return State::kKept;
      default:
        return State::kToGame;
    }
  }

  void Settle(Held& held, State state) {
    held.state = state;
    while (!held_.empty() && held_.front()->state != State::kAsking) {
      const std::shared_ptr<Held> next = held_.front();
      held_.pop_front();
      // Posted, the key is no longer the window system's: it passes straight to the game.
      if (next->state == State::kToGame && next->target)
        QCoreApplication::postEvent(next->target, next->key.release());
    }
  }

  std::deque<std::shared_ptr<Held>> held_;
};

}  // namespace

bool HoldKeyForReader(QObject* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !event->spontaneous())
    return false;
  // Only where Qt's bridge is on: without a reader nothing asks, and nothing waits.
  if (!QAccessible::isActive()) return false;
  static HeldKeys* keys = [] {
    qDBusRegisterMetaType<ReaderKeyEvent>();
    auto* held = new HeldKeys;
    held->setParent(qApp);
    return held;
  }();
  return keys->Hold(receiver, static_cast<QKeyEvent*>(event));
}

}  // namespace platform::qt
