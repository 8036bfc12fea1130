#pragma once
#include "platform/system/file_ops.h"

// What file_ops.cpp, the part of the file layer that is the same on every system, asks
// of the system's part (file_ops_posix.cpp, file_ops_windows.cpp).
namespace platform::fileops {

// The failures the portable part raises, each with the system's code for it.
enum class Refusal {
  kDiskFull,  // no room left (also what the test hook pretends)
  kReplaced,  // the file at the path is no longer the one that was checked
  kHardLink,  // the file has another name
  kLocked,    // another copy kept the lock too long
};
[[noreturn]] void Refuse(Refusal why);

// Sleeps a little while waiting for a lock.
void PauseForLock();

}  // namespace platform::fileops
