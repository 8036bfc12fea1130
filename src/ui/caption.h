#pragma once

namespace ui {

// The title of every window of the game: the main window and each prompt dialog.
inline constexpr char kAppCaption[] = "ヌピョラ！";

}  // namespace ui
