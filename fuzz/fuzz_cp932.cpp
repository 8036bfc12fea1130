// Code page 932 conversion both ways on any bytes: nothing may crash, decoding always
// gives valid UTF-8, and every text that encodes decodes back to itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/cp932.h"
#include "platform/system/utf8.h"

namespace {

namespace cp932 = platform::cp932;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

// The input taken as UTF-8 text, as the program holds its strings.
void CheckEncoding(std::string_view utf8) {
  const std::optional<std::string> exact = cp932::FromUtf8(utf8);
  const std::string lossy = cp932::FromUtf8Lossy(utf8);
  if (cp932::CanEncode(utf8) != exact.has_value()) Fail("CanEncode disagrees with FromUtf8");
  if (cp932::ByteLength(utf8) != lossy.size()) Fail("ByteLength is not the stored length");
  if (exact) {
    if (*exact != lossy) Fail("lossy encoding differs where nothing is lost");
    if (cp932::ToUtf8(*exact) != utf8) Fail("encoded text does not decode to itself");
  }
  // What the lossy form stores is always valid code page 932.
  if (cp932::ToUtf8(lossy).find("\xEF\xBF\xBD") != std::string::npos)
    Fail("lossy encoding stored bytes that do not decode");
}

// The input taken as bytes of a file.
void CheckDecoding(std::string_view bytes) {
  const std::string text = cp932::ToUtf8(bytes);
  if (!platform::utf8::IsValid(text)) Fail("decoding gave malformed UTF-8");
  // A file's text without replacement characters was valid code page 932; it must
  // encode again, to bytes that may differ only where two codes share one character.
  if (text.find("\xEF\xBF\xBD") == std::string::npos) {
    const std::optional<std::string> again = cp932::FromUtf8(text);
    if (!again) Fail("valid code page 932 text cannot be written back");
    if (cp932::ToUtf8(*again) != text) Fail("written-back text reads differently");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckDecoding(input);
  CheckEncoding(input);
  return 0;
}
