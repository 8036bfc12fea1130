/*
 * Trims low bytes from both ends of a string; every byte of a multibyte UTF-8 character is 0x80 or
 * above, so none is ever trimmed.
 */
#include "platform/system/strings.h"

namespace platform {

std::string Trim(const std::string& s) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace platform
