#pragma once
#include <optional>
#include <string>
#include <string_view>

// The system's own code page 932 converter, one file per system behind these two calls.
// cp932.cpp holds every rule the program keeps on top of it (which bytes form a
// character, what happens to one that cannot be converted, the round trip), so the
// systems differ in their tables at most, never in the rules.
namespace platform::cp932::system {

// Bytes that cp932.cpp has checked to be whole code page 932 characters, to UTF-8; nothing
// if the system's table has no character for one of them.
std::optional<std::string> Decode(std::string_view cp932);

// Valid UTF-8 to code page 932; nothing if a character has no code in the system's table.
// A character the table would only approximate (a best fit, a default character) has none.
std::optional<std::string> Encode(std::string_view utf8);

}  // namespace platform::cp932::system
