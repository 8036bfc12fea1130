// Code page 932 through the C library's iconv.
#include <errno.h>
#include <iconv.h>

#include <stdexcept>
#include <system_error>

#include "platform/system/cp932_system.h"
#include "platform/system/messages.h"

namespace platform::cp932::system {
namespace {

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
    if (error == EINVAL) throw std::runtime_error(messages::kNoConverter);
    throw std::runtime_error(messages::NoConverterOpened(messages::SystemReason(error)));
  }

  static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
  iconv_t to_utf8_;
  iconv_t from_utf8_;
};

Converters& Cached() {
  thread_local Converters converters;
  return converters;
}

// The whole of `in` converted, or nothing if iconv stops anywhere on the way.
std::optional<std::string> Convert(iconv_t cd, std::string_view in) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  char* in_ptr = const_cast<char*>(in.data());
  std::size_t in_left = in.size();
  std::string out;
  out.reserve(in.size() * 3 / 2);
  char buffer[1024];
  for (;;) {
    char* out_ptr = buffer;
    std::size_t out_left = sizeof buffer;
    std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    int error = errno;
    out.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
    if (rc != static_cast<std::size_t>(-1)) break;
    if (error != E2BIG) return std::nullopt;
  }
  if (in_left != 0) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> Decode(std::string_view cp932) {
  return Convert(Cached().ToUtf8(), cp932);
}

std::optional<std::string> Encode(std::string_view utf8) {
  return Convert(Cached().FromUtf8(), utf8);
}

}  // namespace platform::cp932::system
