// In a browser the files live in the page's memory (emscripten's file system) and are
// kept in the site's IndexedDB, which every tab of the site shares. A tab takes in what
// another kept before it looks at a file, and keeps each change before the handler goes
// on, so a tab closed right after a result keeps it. The lock is the browser's Web Locks,
// which tabs and windows of one site respect as copies of the desktop game respect theirs.
#include <emscripten.h>
#include <errno.h>

#include <cstdlib>
#include <string>

#include "platform/system/file_ops.h"
#include "platform/system/file_store.h"
#include "platform/system/messages.h"

namespace {

// The page's own JavaScript, which a C++ formatter would break.
// clang-format off
// Each gives 0, or the browser's reason for a failure (to be freed by the caller).
EM_ASYNC_JS(char*, bingo_store_refresh, (const char* path), {
  try {
    await Module.bingoStore.refresh(UTF8ToString(path));
    return 0;
  } catch (e) {
    return allocateUTF8(String(e && e.message || e));
  }
});

EM_ASYNC_JS(char*, bingo_store_keep, (const char* path), {
  try {
    await Module.bingoStore.keep(UTF8ToString(path));
    return 0;
  } catch (e) {
    return allocateUTF8(String(e && e.message || e));
  }
});

// 1 when taken, 0 while another tab holds it; -1 and the reason in `reason`.
EM_ASYNC_JS(int, bingo_store_lock, (int fd, int exclusive, char** reason), {
  try {
    return (await Module.bingoStore.lock(fd, exclusive !== 0)) ? 1 : 0;
  } catch (e) {
    HEAPU32[reason >> 2] = allocateUTF8(String(e && e.message || e));
    return -1;
  }
});

EM_JS(void, bingo_store_closing, (int fd), { Module.bingoStore.closing(fd); });
// clang-format on

// The browser's storage failed (full, or refused by the player's settings): an I/O error
// with its reason, as a disk's failure is on a desktop.
void FailWith(char* reason) {
  if (reason == nullptr) return;
  const std::string message = platform::messages::BrowserStorageFailed(reason);
  std::free(reason);
  throw platform::fileops::EFileOperation(EIO, platform::fileops::FailureKind::kOther, message);
}

}  // namespace

namespace platform::fileops::store {

void Refresh(const std::string& path) { FailWith(bingo_store_refresh(path.c_str())); }

void Keep(const std::string& path) { FailWith(bingo_store_keep(path.c_str())); }

int Lock(int /*dir*/, const std::string& /*name*/, int fd, bool exclusive) {
  char* reason = nullptr;
  const int taken = bingo_store_lock(fd, exclusive ? 1 : 0, &reason);
  FailWith(reason);
  if (taken == 1) return 0;
  errno = EWOULDBLOCK;
  return -1;
}

void Closing(int fd) { bingo_store_closing(fd); }

// The page's memory has no disk to take room on; the rewrite in place then goes without.
int Reserve(int, off_t, off_t) {
  errno = EOPNOTSUPP;
  return -1;
}

void Pause() { emscripten_sleep(5); }

}  // namespace platform::fileops::store
