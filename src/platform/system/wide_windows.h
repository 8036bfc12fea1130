#pragma once
#include <optional>
#include <string>
#include <string_view>

// The program's UTF-8 and the UTF-16 of Windows' W calls. Every path and every text the
// Windows files hand to the system goes through here, so Japanese folder names work, and
// every system error's text comes back through here.
namespace platform::wide {

// Nothing for malformed UTF-8.
std::optional<std::wstring> FromUtf8(std::string_view utf8);
// A path for the W calls: malformed bytes (none come from the program itself) become U+FFFD.
std::wstring Path(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string ToUtf8(std::wstring_view utf16);

// The system's text for an error code (a DWORD), in the system's language, without its
// closing line end; "System error N" when the system has none.
std::string SystemMessage(unsigned long code);

}  // namespace platform::wide
