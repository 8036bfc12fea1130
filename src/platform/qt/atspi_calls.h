#pragma once
#include <QDBusError>
#include <QString>

class QDBusMessage;

// Which calls on the accessibility bus the game lets through to Qt's AT-SPI bridge.
// Qt 6.4's bridge reads a call's arguments without looking at the call's signature and
// trusts every offset it is given: a call short of an argument, or with an array where
// an integer belongs, kills the game, and a text range of two thousand million
// characters freezes it. Each call is held against one table of what the AT-SPI
// interfaces take and what the object it names can answer; what fails gets an error.
namespace platform::qt {

struct AtspiVerdict {
  enum Kind {
    kPass,           // to the bridge, which answers it
    kPassAndAnswer,  // to the bridge, which does it but never answers: we answer
    kActLater,       // answered at once; the action is done once the caller has its answer
    kRefuse,         // answered with the error below, the bridge never sees it
  };
  Kind kind = kPass;
  QDBusError::ErrorType error = QDBusError::NoError;
  QString why;
  // kActLater: the object (its QAccessible::Id) and the name of its action.
  unsigned object = 0;
  QString action;
};

// The verdict on one message to the bridge's object paths.
AtspiVerdict JudgeAtspiCall(const QDBusMessage& call);

}  // namespace platform::qt
