#pragma once
#include <QWidget>

#include "platform/toolkit/forms.h"

namespace qttest {

// Every control of `form` has a widget of its name in `window`, in its place (labels
// sized to their text aside), with its visibility, Enabled state and text; labels take
// no focus.
void ExpectWidgetsMatchControls(const QWidget& window, const platform::TForm& form);

}  // namespace qttest
