#pragma once
#include <string>
#include <string_view>
#include <vector>

// Small UTF-8 helpers: the program's strings are UTF-8 throughout.
namespace platform::utf8 {

bool IsValid(std::string_view s);
// Appends the code point's UTF-8 form (surrogates too, as their three bytes: checking is
// IsValid's job).
void Append(std::string& out, char32_t c);
// Characters (code points), each as its UTF-8 bytes; a malformed byte stands alone.
std::vector<std::string> Split(std::string_view s);
std::size_t Length(std::string_view s);
// Text any UTF-8 display can draw: valid sequences as they are, and each byte that is
// not part of one written out as "\xNN" (capital hex digits). A path's bytes in
// another encoding so stay readable and tell apart, instead of all becoming one
// replacement character.
std::string Printable(std::string_view s);

}  // namespace platform::utf8
