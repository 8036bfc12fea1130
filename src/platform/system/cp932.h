#pragma once
#include <optional>
#include <string>
#include <string_view>

// The program works in UTF-8; its files are code page 932 (Shift-JIS). All conversion
// between the two goes through these functions, so another system's converter can
// take the place of this one in one file.
namespace platform::cp932 {

// Bytes of code page 932 to UTF-8. A byte sequence that is not valid code page 932
// becomes U+FFFD, one per bad byte; never fails.
std::string ToUtf8(std::string_view cp932);

// UTF-8 to code page 932, or nothing if a character has no code page 932 form (or the
// UTF-8 is malformed).
std::optional<std::string> FromUtf8(std::string_view utf8);

// As FromUtf8, with every character that code page 932 cannot hold written as "?".
std::string FromUtf8Lossy(std::string_view utf8);

// Whether one UTF-8 character (or a run of them) can be stored in code page 932.
bool CanEncode(std::string_view utf8);

// Bytes the text takes in code page 932; unencodable characters count as one "?".
std::size_t ByteLength(std::string_view utf8);

}  // namespace platform::cp932
