#include "platform/system/cp932.h"

#include <errno.h>
#include <iconv.h>

#include <stdexcept>
#include <system_error>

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

// Opening a converter costs far more than a short conversion, and the game converts
// one line per call, so each thread keeps its pair open for its whole life.
class Converters {
 public:
  Converters() {
    to_utf8_ = iconv_open("UTF-8", "CP932");
    if (to_utf8_ == kInvalid) Fail(errno);
    from_utf8_ = iconv_open("CP932", "UTF-8");
    if (from_utf8_ == kInvalid) {
      const int error = errno;
      iconv_close(to_utf8_);
      Fail(error);
    }
  }
  ~Converters() {
    iconv_close(to_utf8_);
    iconv_close(from_utf8_);
  }
  Converters(const Converters&) = delete;
  Converters& operator=(const Converters&) = delete;

  iconv_t ToUtf8() const { return to_utf8_; }
  iconv_t FromUtf8() const { return from_utf8_; }

 private:
  // Only EINVAL means the system lacks the converter; anything else (out of descriptors
  // or memory) is the reason, and a later call may well succeed.
  [[noreturn]] static void Fail(int error) {
    if (error == EINVAL) throw std::runtime_error("The system has no converter for code page 932");
    throw std::runtime_error("Could not open the converter for code page 932: " +
                             std::system_category().message(error));
  }

  static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
  iconv_t to_utf8_;
  iconv_t from_utf8_;
};

Converters& Cached() {
  thread_local Converters converters;
  return converters;
}

// Converts as much of `in` as it can, appending to `out`, and returns how many bytes of
// `in` it consumed: all of them, or up to the first sequence it cannot convert.
std::size_t Convert(iconv_t cd, std::string_view in, std::string& out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  char* in_ptr = const_cast<char*>(in.data());
  std::size_t in_left = in.size();
  char buffer[1024];
  for (;;) {
    char* out_ptr = buffer;
    std::size_t out_left = sizeof buffer;
    std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    int error = errno;
    out.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
    if (rc != static_cast<std::size_t>(-1) || in_left == 0 || error != E2BIG) break;
  }
  return in.size() - in_left;
}

// Whether `cp932` decodes completely and gives exactly `utf8` back. The system's table
// maps a few characters one way only (U+00A5 to the byte of "\", U+2212 to the full-width
// minus, ...); such a character does not survive a round trip and so counts as one that
// code page 932 cannot hold.
bool DecodesTo(std::string_view cp932, std::string_view utf8) {
  std::string back;
  back.reserve(utf8.size());
  return Convert(Cached().ToUtf8(), cp932, back) == cp932.size() && back == utf8;
}

// One non-ASCII character, or nothing if code page 932 cannot hold it.
std::optional<std::string> EncodeChar(std::string_view ch) {
  std::string out;
  if (Convert(Cached().FromUtf8(), ch, out) != ch.size() || !DecodesTo(out, ch)) {
    return std::nullopt;
  }
  return out;
}

// With `lossy`, each character that cannot be held, and each byte of malformed UTF-8,
// becomes "?"; without it, the first such one gives nothing.
std::optional<std::string> Encode(std::string_view utf8, bool lossy) {
  if (IsAscii(utf8)) return std::string(utf8);

  // Whole text in one go first; the character-by-character walk runs only when that
  // trips over something.
  std::string out;
  out.reserve(utf8.size());
  if (Convert(Cached().FromUtf8(), utf8, out) == utf8.size() && DecodesTo(out, utf8)) {
    return out;
  }

  out.clear();
  for (const std::string& ch : utf8::Split(utf8)) {
    std::optional<std::string> encoded;
    if (static_cast<unsigned char>(ch[0]) < 0x80) {
      encoded = ch;
    } else if (utf8::IsValid(ch)) {
      encoded = EncodeChar(ch);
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
  std::string out;
  out.reserve(cp932.size() * 3 / 2);
  iconv_t cd = Cached().ToUtf8();
  while (!cp932.empty()) {
    std::size_t consumed = Convert(cd, cp932, out);
    if (consumed == cp932.size()) break;
    // A bad or cut-off sequence: replace its first byte and go on from the next one.
    out += kReplacement;
    cp932.remove_prefix(consumed + 1);
  }
  return out;
}

std::optional<std::string> FromUtf8(std::string_view utf8) { return Encode(utf8, false); }

std::string FromUtf8Lossy(std::string_view utf8) { return *Encode(utf8, true); }

bool CanEncode(std::string_view utf8) { return Encode(utf8, false).has_value(); }

std::size_t ByteLength(std::string_view utf8) { return Encode(utf8, true)->size(); }

}  // namespace platform::cp932
