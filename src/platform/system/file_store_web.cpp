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

namespace {

// The page's own JavaScript, which a C++ formatter would break.
// clang-format off
// The store in JavaScript, made once per page: what each path held when this tab last
// took it in or kept it (a version drawn at each keep), and the locks this tab holds.
EM_JS(void, bingo_store_install, (), {
  if (Module.bingoStore) return;
  const known = new Map();
  const held = new Map();
  let database = null;
  const open = () => {
    if (!globalThis.indexedDB) return Promise.resolve(null);
    if (!database) {
      database = new Promise((resolve, reject) => {
        const request = indexedDB.open("bingo-files", 1);
        request.onupgradeneeded = () => request.result.createObjectStore("files");
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    }
    return database;
  };
  // One transaction; its result once it has committed, durably where the browser can.
  const transact = async (mode, act) => {
    const db = await open();
    if (!db) return undefined;
    return new Promise((resolve, reject) => {
      const tx = mode === "readwrite" ? db.transaction("files", mode, {durability: "strict"})
                                      : db.transaction("files", mode);
      let result;
      const request = act(tx.objectStore("files"));
      request.onsuccess = () => { result = request.result; };
      tx.oncomplete = () => resolve(result);
      tx.onerror = tx.onabort = () => reject(tx.error);
    });
  };
  const fresh = () => Math.random().toString(36).slice(2) + Date.now().toString(36);
  const dirname = (path) => path.slice(0, path.lastIndexOf("/")) || "/";
  const local = (path) => { try { return FS.readFile(path); } catch (e) { return null; } };
  Module.bingoStore = {
    // Another tab's change comes in as a new file in the place, as a replace by another
    // copy does on a desktop; a file another tab removed goes.
    async refresh(path) {
      FS.mkdirTree(dirname(path));
      const entry = await transact("readonly", (files) => files.get(path));
      const version = entry ? entry.version : undefined;
      if (known.get(path) === version) return;
      if (entry) {
        const temporary = dirname(path) + "/.store-" + fresh();
        FS.writeFile(temporary, entry.bytes);
        FS.rename(temporary, path);
      } else {
        try { FS.unlink(path); } catch (e) {}
      }
      known.set(path, version);
    },
    async keep(path) {
      const bytes = local(path);
      const version = bytes ? fresh() : undefined;
      if (bytes) {
        await transact("readwrite", (files) => files.put({bytes: bytes.slice(), version}, path));
      } else {
        await transact("readwrite", (files) => files.delete(path));
      }
      known.set(path, version);
    },
    // Under the lock, the open file itself is brought up to date: the reader or writer
    // that holds it sees the last content kept.
    async lock(fd, exclusive) {
      const path = FS.getStream(fd).path;
      this.closing(fd);
      if (globalThis.navigator && navigator.locks) {
        const got = await new Promise((resolve) => {
          navigator.locks.request("bingo:" + path,
                                  {mode: exclusive ? "exclusive" : "shared", ifAvailable: true},
                                  (lock) => {
                                    if (!lock) return resolve(false);
                                    return new Promise((release) => {
                                      held.set(fd, release);
                                      resolve(true);
                                    });
                                  });
        });
        if (!got) return false;
      }
      const entry = await transact("readonly", (files) => files.get(path));
      if (entry && entry.version !== known.get(path)) {
        FS.writeFile(path, entry.bytes);
        known.set(path, entry.version);
      }
      return true;
    },
    closing(fd) {
      const release = held.get(fd);
      if (release) {
        held.delete(fd);
        release();
      }
    },
    // A record the player loads into the page: kept as another copy's write is, under
    // the record's lock, which a stopped tab holds five seconds at most for it.
    async import(path, bytes) {
      const put = () => transact("readwrite", (files) => files.put({bytes: bytes.slice(), version: fresh()}, path));
      if (globalThis.navigator && navigator.locks) {
        await navigator.locks.request("bingo:" + path,
                                      {mode: "exclusive", signal: AbortSignal.timeout(5000)}, put);
      } else {
        await put();
      }
    },
  };
  Module.bingoStoreImport = (path, bytes) => Module.bingoStore.import(path, bytes);
});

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
  const std::string message = std::string("The browser's storage failed: ") + reason;
  std::free(reason);
  throw platform::fileops::EFileOperation(EIO, platform::fileops::FailureKind::kOther, message);
}

}  // namespace

namespace platform::fileops::store {

void Refresh(const std::string& path) {
  bingo_store_install();
  FailWith(bingo_store_refresh(path.c_str()));
}

void Keep(const std::string& path) {
  bingo_store_install();
  FailWith(bingo_store_keep(path.c_str()));
}

int Lock(int fd, bool exclusive) {
  bingo_store_install();
  char* reason = nullptr;
  const int taken = bingo_store_lock(fd, exclusive ? 1 : 0, &reason);
  FailWith(reason);
  if (taken == 1) return 0;
  errno = EWOULDBLOCK;
  return -1;
}

void Closing(int fd) {
  bingo_store_install();
  bingo_store_closing(fd);
}

// The page's memory has no disk to take room on; the rewrite in place then goes without.
int Reserve(int, off_t, off_t) {
  errno = EOPNOTSUPP;
  return -1;
}

void Pause() { emscripten_sleep(5); }

}  // namespace platform::fileops::store
