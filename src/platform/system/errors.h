#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// Ends a handler silently: the application swallows it without a message.
class EAbort : public std::runtime_error {
 public:
  EAbort() : std::runtime_error("Operation aborted") {}
};

[[noreturn]] void Abort();

// A failed operation on a text file; carries the system's error code.
class EInOutError : public std::runtime_error {
 public:
  EInOutError(int code, const std::string& message)
      : std::runtime_error(message), ErrorCode(code) {}
  int ErrorCode;
};

// A value of an INI file that could not be written.
class EIniFileException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform
