#pragma once
#include <optional>
#include <string>
#include <string_view>

// Code page 932 from tables the build reads off its own machine's iconv, for a system
// whose C library has no converter the same as that one: a text gives the same bytes,
// and bytes the same text, as on Linux. Same contract as cp932_system.h.
namespace platform::cp932::table {

// Bytes of code page 932 to UTF-8; nothing if one of them is not a code the table holds.
std::optional<std::string> Decode(std::string_view cp932);

// UTF-8 to code page 932; nothing if the UTF-8 is malformed or a character has no code.
std::optional<std::string> Encode(std::string_view utf8);

}  // namespace platform::cp932::table
