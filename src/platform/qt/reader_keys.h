#pragma once

class QEvent;
class QObject;

// A screen reader hears every key before the game does, and may keep it for itself (its
// own commands: Where Am I, flat review). Qt's AT-SPI bridge asks the reader through the
// accessibility registry but waits only a tenth of a second for the answer: on a busy
// machine the answer came late, Qt gave the key to the game anyway, and the reader's own
// keys made calls and moved the card's cursor. Here the game asks instead, and waits as
// long as the registry itself waits for the reader.
namespace platform::qt {

// Takes a key press or release from the window system while a screen reader may be
// listening: true when it is held until the reader has answered (and then given to the
// game, in the order the keys came, unless the reader kept it).
bool HoldKeyForReader(QObject* receiver, QEvent* event);

}  // namespace platform::qt
