// On a desktop the file system itself keeps the files: a change lasts once written and
// synced, and the lock is the system's advisory one.
#include <fcntl.h>
#include <sys/file.h>

#include <chrono>
#include <thread>

#include "platform/system/file_store.h"

namespace platform::fileops::store {

void Refresh(const std::string&) {}
void Keep(const std::string&) {}

int Lock(int fd, bool exclusive) { return ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB); }

void Closing(int) {}

int Reserve(int fd, off_t offset, off_t length) {
  return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, length);
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

}  // namespace platform::fileops::store
