#include "platform/system/cp932.h"

#include "platform/system/cp932_system.h"
#include "platform/system/utf8.h"

namespace platform::cp932 {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool IsAscii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }
bool IsSingleByte(unsigned char c) { return c < 0x80 || (c >= 0xA1 && c <= 0xDF); }

// Bytes of the character that starts at text[i] by its shape: 1 or 2, or 0 when no
// character of code page 932 starts that way (0x80, 0xA0, 0xFD to 0xFF, a lead byte
// without its trail byte). The system's table is asked only about such whole shapes, so a
// table that gives a meaning to one of those bytes cannot change what the program reads.
std::size_t CharLength(std::string_view text, std::size_t i) {
  const unsigned char c = text[i];
  if (IsSingleByte(c)) return 1;
  if (IsLeadByte(c) && i + 1 < text.size() && IsTrailByte(text[i + 1])) return 2;
  return 0;
}

bool AllWellShaped(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Whether `cp932` decodes completely and gives exactly `utf8` back. Tables map a few
// characters one way only (U+00A5 to the byte of "\", U+2212 to the full-width minus,
// ...); such a character does not survive a round trip and so counts as one that code
// page 932 cannot hold.
bool DecodesTo(std::string_view cp932, std::string_view utf8) {
  if (!AllWellShaped(cp932)) return false;
  const std::optional<std::string> back = system::Decode(cp932);
  return back && *back == utf8;
}

std::optional<std::string> EncodeExact(std::string_view utf8) {
  std::optional<std::string> out = system::Encode(utf8);
  if (!out || !DecodesTo(*out, utf8)) return std::nullopt;
  return out;
}

// With `lossy`, each character that cannot be held, and each byte of malformed UTF-8,
// becomes "?"; without it, the first such one gives nothing.
std::optional<std::string> Encode(std::string_view utf8, bool lossy) {
  if (IsAscii(utf8)) return std::string(utf8);

  // Whole text in one go first; the character-by-character walk runs only when that
  // trips over something.
  if (utf8::IsValid(utf8)) {
    if (std::optional<std::string> whole = EncodeExact(utf8)) return whole;
  }

  std::string out;
  out.reserve(utf8.size());
  for (const std::string& ch : utf8::Split(utf8)) {
    std::optional<std::string> encoded;
    if (static_cast<unsigned char>(ch[0]) < 0x80) {
      encoded = ch;
    } else if (utf8::IsValid(ch)) {
      encoded = EncodeExact(ch);
    }
    if (encoded) {
      out += *encoded;
    } else if (lossy) {
      out += '?';  // one for a character, or for each byte of malformed UTF-8
    } else {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace

std::string ToUtf8(std::string_view cp932) {
  if (IsAscii(cp932)) return std::string(cp932);
  if (AllWellShaped(cp932)) {
    if (std::optional<std::string> whole = system::Decode(cp932)) return *whole;
  }
  // Character by character: a byte that starts no character, or a character the table
  // lacks, becomes one U+FFFD for its first byte, and decoding goes on from the next byte.
  std::string out;
  out.reserve(cp932.size() * 3 / 2);
  for (std::size_t i = 0; i < cp932.size();) {
    const std::size_t n = CharLength(cp932, i);
    std::optional<std::string> ch;
    if (n == 1 && static_cast<unsigned char>(cp932[i]) < 0x80) {
      ch = std::string(1, cp932[i]);
    } else if (n > 0) {
      ch = system::Decode(cp932.substr(i, n));
    }
    if (ch) {
      out += *ch;
      i += n;
    } else {
      out += kReplacement;
      i += 1;
    }
  }
  return out;
}

std::optional<std::string> FromUtf8(std::string_view utf8) { return Encode(utf8, false); }

std::string FromUtf8Lossy(std::string_view utf8) { return *Encode(utf8, true); }

bool CanEncode(std::string_view utf8) { return Encode(utf8, false).has_value(); }

std::size_t ByteLength(std::string_view utf8) { return Encode(utf8, true)->size(); }

}  // namespace platform::cp932
