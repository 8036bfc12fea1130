#pragma once
// The window system's header, as every file of this front end takes it. The toolkit names
// the keys the game looks at (VK_RETURN, ...) with the very values Windows gives them;
// Windows' macros of those names would hide the toolkit's constants, so they go.
#include <windows.h>

#undef VK_BACK
#undef VK_RETURN
#undef VK_ESCAPE
#undef VK_SPACE
