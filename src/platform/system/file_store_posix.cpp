// On a desktop the file system itself keeps the files: a change lasts once written and
// synced, and the lock is the system's advisory one.
//
// The lock is not taken on the record itself: flock needs no more than a descriptor open
// for reading, so any account that may read the record could hold up every write (and a
// POSIX write lock is held up by any reader's read lock alike). It is taken on a lock file
// beside the record, ".Bingo.ini.lock", open to exactly the accounts that may write the
// record (read and write for each class the record lets write, nothing for the others;
// the record's owner and group): only they can open it, so only they can hold up the
// writers. The record's owner makes it the first time the game locks the record (root
// makes it and gives it to the owner; for a record of root's, any account that may write
// it may); a lock file anyone else made, or one open to more accounts, is not used.
// Where there is no such lock file and none can be made (a shared install, in a folder
// players cannot write), the record's own lock is taken, as every copy there does: only
// accounts that may read the record can hold it up, which on a record everyone may write
// (the usual shared install) are all accounts that may change it anyway.
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/file_store.h"

namespace platform::fileops::store {
namespace {

// A copy that took the record's own lock before the lock file came holds it no longer
// than a write takes; an account that holds it longer is not waited for.
constexpr auto kNewLockFileWait = std::chrono::seconds(2);

// What the lock of one open record is taken on.
struct Held {
  int lock_fd = -1;      // the lock file beside it
  bool on_file = false;  // the record's own lock
  // The lock file was made here: until then the record's own lock is waited for too.
  std::chrono::steady_clock::time_point on_file_until{};
};

std::mutex& TableGuard() {
  static std::mutex guard;
  return guard;
}

// Per descriptor of a record: what its lock is taken on, once a lock file is chosen.
std::map<int, Held>& Table() {
  static std::map<int, Held> table;
  return table;
}

std::string LockName(const std::string& name) { return "." + name + ".lock"; }

// Read and write for each class that may write the record, nothing for the others. The
// owner always: the owner may change the record's mode at will.
mode_t LockMode(const struct stat& record) {
  return 0600 | ((record.st_mode & S_IWGRP) ? 0060 : 0) | ((record.st_mode & S_IWOTH) ? 0006 : 0);
}

// Whether the account `uid` belongs to the group `gid`.
bool InGroup(uid_t uid, gid_t gid) {
  const passwd* account = ::getpwuid(uid);
  if (account == nullptr) return false;
  if (account->pw_gid == gid) return true;
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  if (::getgrouplist(account->pw_name, account->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(account->pw_name, account->pw_gid, groups.data(), &count) < 0) return false;
  }
  for (int i = 0; i < count; ++i)
    if (groups[static_cast<std::size_t>(i)] == gid) return true;
  return false;
}

// Whether the account `uid` may write the record, by its mode.
bool MayWriteAs(uid_t uid, const struct stat& record) {
  if (uid == 0) return true;
  if (uid == record.st_uid) return record.st_mode & S_IWUSR;
  if (InGroup(uid, record.st_gid)) return record.st_mode & S_IWGRP;
  return record.st_mode & S_IWOTH;
}

// Whose lock file may stand for the record: its owner's, or, for a record of the
// administrator's, one of an account that may write it.
bool MayOwnLockFile(uid_t uid, const struct stat& record) {
  return uid == record.st_uid || (record.st_uid == 0 && MayWriteAs(uid, record));
}

// A lock file only those who may write the record can open.
bool Sound(const struct stat& lock, const struct stat& record) {
  if (!S_ISREG(lock.st_mode) || lock.st_nlink != 1) return false;
  if (!MayOwnLockFile(lock.st_uid, record)) return false;
  if ((lock.st_mode & 07777) != LockMode(record)) return false;
  return !(lock.st_mode & 0060) || lock.st_gid == record.st_gid;
}

// Named as the record's temporary files are, so that one a killed copy left is tidied
// away with them.
std::string TemporaryName(const std::string& name) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mt19937_64 engine(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()));
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string tag(6, ' ');
  for (char& c : tag) c = kLetters[pick(engine)];
  return "." + name + ".tmp-" + tag;
}

// Gives the new lock file at `fd` the record's owner (root alone may give a file away)
// and group, and its mode; whether it has them.
bool MakeSound(int fd, const struct stat& record) {
  const uid_t owner = ::geteuid() == 0 ? record.st_uid : static_cast<uid_t>(-1);
  const gid_t group = (LockMode(record) & 0060) ? record.st_gid : static_cast<gid_t>(-1);
  return ::fchown(fd, owner, group) == 0 && ::fchmod(fd, LockMode(record)) == 0;
}

// Puts the temporary file in the lock file's place unless one is there already; whether
// a lock file is there now.
bool PutInPlace(int dir, const std::string& temporary, const std::string& lock) {
  if (::renameat2(dir, temporary.c_str(), dir, lock.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return true;
  // A file system without that rename: a second name fails where one exists.
  if (errno != EINVAL && errno != ENOSYS) return false;
  return ::linkat(dir, temporary.c_str(), dir, lock.c_str(), 0) == 0 || errno == EEXIST;
}

// Makes the lock file beside the record, whole and sound before it shows, where this
// account may (see MayOwnLockFile) and can; whether a lock file is there now.
bool MakeLockFile(int dir, const std::string& name, const struct stat& record) {
  // A record nobody may write has no writers to keep apart.
  if (!(record.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) return false;
  if (::geteuid() != 0 && !MayOwnLockFile(::geteuid(), record)) return false;
  const std::string temporary = TemporaryName(name);
  const int fd =
      ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool made = MakeSound(fd, record) && PutInPlace(dir, temporary, LockName(name));
  ::close(fd);
  ::unlinkat(dir, temporary.c_str(), 0);
  return made;
}

// Opens the sound lock file `lock` found beside the record: -1 where this account may not
// open it (it may not write the record: it takes no lock), -2 where it could not be.
int OpenLockFile(int dir, const std::string& name, const struct stat& lock) {
  const int fd =
      ::openat(dir, LockName(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == EACCES ? -1 : -2;
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_dev == lock.st_dev && st.st_ino == lock.st_ino) return fd;
  ::close(fd);  // replaced meanwhile
  return -2;
}

// Chooses what the lock of the record open as `fd` is taken on, making the lock file at
// the first read or write that may. A lock file made here is new to copies that took the
// record's own lock before it came: its first holder waits for that one too, for as long
// as their write can take.
Held Choose(int dir, const std::string& name, int fd) {
  struct stat record;
  if (dir < 0 || ::fstat(fd, &record) != 0) return Held{-1, true};
  bool made = false;
  for (;;) {
    struct stat lock;
    if (::fstatat(dir, LockName(name).c_str(), &lock, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || made) return Held{-1, true};
      if (!MakeLockFile(dir, name, record)) return Held{-1, true};
      made = true;
      continue;
    }
    if (!Sound(lock, record)) return Held{-1, true};
    const int lock_fd = OpenLockFile(dir, name, lock);
    if (lock_fd == -2) return Held{-1, true};
    if (!made) return Held{lock_fd, false};
    return Held{lock_fd, true, std::chrono::steady_clock::now() + kNewLockFileWait};
  }
}

}  // namespace

void Refresh(const std::string&) {}
void Keep(const std::string&) {}

int Lock(int dir, const std::string& name, int fd, bool exclusive) {
  std::lock_guard<std::mutex> hold(TableGuard());
  auto found = Table().find(fd);
  Held held = found != Table().end() ? found->second : Choose(dir, name, fd);
  // Kept once a lock file is chosen; the record's own lock is chosen afresh each time, so
  // that a lock file made meanwhile is taken.
  if (held.lock_fd >= 0) Table()[fd] = held;
  const int how = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  if (held.lock_fd >= 0 && ::flock(held.lock_fd, how) != 0) return -1;
  if (!held.on_file || ::flock(fd, how) == 0) return 0;
  const bool waiting = held.lock_fd < 0 || std::chrono::steady_clock::now() < held.on_file_until;
  return waiting ? -1 : 0;
}

void Closing(int fd) {
  std::lock_guard<std::mutex> hold(TableGuard());
  auto found = Table().find(fd);
  if (found == Table().end()) return;
  if (found->second.lock_fd >= 0) ::close(found->second.lock_fd);
  Table().erase(found);
}

int Reserve(int fd, off_t offset, off_t length) {
  return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, length);
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

}  // namespace platform::fileops::store
