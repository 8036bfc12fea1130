#pragma once
#include <string>
#include <string_view>
#include <vector>

// Small UTF-8 helpers: the program's strings are UTF-8 throughout.
namespace platform::utf8 {

bool IsValid(std::string_view s);
// Characters (code points), each as its UTF-8 bytes; a malformed byte stands alone.
std::vector<std::string> Split(std::string_view s);
std::size_t Length(std::string_view s);

}  // namespace platform::utf8
