// Code page 932 through Windows' own tables, with the strict flags: no best fit, no
// default character, an invalid sequence fails the call.
#include <windows.h>

#include "platform/system/cp932_system.h"
#include "platform/system/wide_windows.h"

namespace platform::cp932::system {
namespace {

constexpr UINT kCodePage = 932;

}  // namespace

std::optional<std::string> Decode(std::string_view cp932) {
  // Empty input returns at once: MultiByteToWideChar fails on a zero length, so a length of 0
  // below means failure.
  if (cp932.empty()) return std::string();
  const int size = static_cast<int>(cp932.size());
  // Sizing pass with no buffer; MB_ERR_INVALID_CHARS makes any invalid byte sequence fail the call
  // instead of yielding a replacement character.
  const int length =
      ::MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, cp932.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  // The filling pass must write exactly the measured count, or the result counts as failed.
  if (::MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, cp932.data(), size, wide.data(),
                            length) != length) {
    return std::nullopt;
  }
  return wide::ToUtf8(wide);
}

std::optional<std::string> Encode(std::string_view utf8) {
  if (utf8.empty()) return std::string();
  const std::optional<std::wstring> wide = wide::FromUtf8(utf8);
  if (!wide) return std::nullopt;
  const int size = static_cast<int>(wide->size());
  BOOL used_default = FALSE;
  // WC_NO_BEST_FIT_CHARS stops approximate mappings, and a set used_default means some character
  // came out as the default character; either way the character has no code, so the whole call
  // gives nothing.
  const int length = ::WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide->data(), size,
                                           nullptr, 0, nullptr, &used_default);
  if (length <= 0 || used_default) return std::nullopt;
  std::string out(static_cast<std::size_t>(length), '\0');
  if (::WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide->data(), size, out.data(), length,
                            nullptr, &used_default) != length ||
      used_default) {
    return std::nullopt;
  }
  return out;
}

}  // namespace platform::cp932::system
