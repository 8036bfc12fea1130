// Code page 932 in the browser: the C library there has no converter that gives the bytes
// Linux gives, so the build's own tables stand in for one.
#include "platform/system/cp932_system.h"
#include "platform/system/cp932_table.h"

namespace platform::cp932::system {

std::optional<std::string> Decode(std::string_view cp932) { return table::Decode(cp932); }

std::optional<std::string> Encode(std::string_view utf8) { return table::Encode(utf8); }

}  // namespace platform::cp932::system
