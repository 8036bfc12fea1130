#pragma once
#include <QString>
#include <QWidget>
#include <functional>

// What the Qt front end tells assistive technology (a screen reader, through Qt's
// AT-SPI bridge on Linux): our controls' accessible names, descriptions and states as
// the game sets them, a dialog as a dialog, and announcements.
namespace platform::qt {

// Makes Qt ask us for the interfaces of our windows and controls, and tells the
// showing and hiding of controls in full. Once per process.
void InstallAccessibility();

// Called with each change of a control's "visible" state told to assistive technology
// (tests watch it; an empty function stops watching).
void WatchVisibilityTold(std::function<void(QWidget*, bool visible)> watch);

// A widget that shows nothing and tells assistive technology a text each time it is
// given one: a notification that appears, as a screen reader speaks it whatever has
// the focus. (Qt from 6.8 has an announcement event for this; the Qt we build on does
// not, and a notification that shows is what AT-SPI delivers from it.)
class AnnouncerWidget : public QWidget {
  Q_OBJECT
 public:
  explicit AnnouncerWidget(QWidget* parent);
  void Announce(const QString& text);
  const QString& Text() const { return text_; }
  // Counts the announcements: a later one has a higher number.
  int Serial() const { return serial_; }

 private:
  QString text_;
  int serial_ = 0;
};

}  // namespace platform::qt
