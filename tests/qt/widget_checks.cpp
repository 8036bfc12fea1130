/*
 * Checks each control of a form against the widget of its name, comparing visibility, Enabled,
 * geometry and text; a missing widget returns at once, leaving later controls unchecked.
 */
#include "qt/widget_checks.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

namespace qttest {

using namespace platform;

void ExpectWidgetsMatchControls(const QWidget& window, const TForm& form) {
  for (const TControl* c : form.Controls()) {
    SCOPED_TRACE(c->Name());
    auto* w = window.findChild<QWidget*>(QString::fromStdString(c->Name()));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->isHidden(), !c->Visible());
    EXPECT_EQ(w->isEnabled(), c->Enabled());
    auto* l = dynamic_cast<const TLabel*>(c);
    // A label with AutoSize on takes its width from its text.
    if (!l || !l->AutoSize()) {
      EXPECT_EQ(w->geometry(), QRect(c->Left(), c->Top(), c->Width(), c->Height()));
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
      EXPECT_EQ(label->text().toStdString(), c->AccessibleHidden() ? "" : c->DisplayText());
      EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    }
    if (auto* button = qobject_cast<QPushButton*>(w)) {
      EXPECT_EQ(button->text().toStdString(), c->DisplayText());
    }
  }
}

}  // namespace qttest
