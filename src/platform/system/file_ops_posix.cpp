#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/system/file_ops.h"
#include "platform/system/file_ops_system.h"
#include "platform/system/file_store.h"
#include "platform/system/messages.h"

namespace platform::fileops {
namespace {

// A temporary file this old was left by a copy that was killed: a running copy keeps
// writing to its own, which keeps it young.
constexpr std::time_t kStaleTemporarySeconds = 5 * 60;
constexpr std::size_t kTagLength = 6;
constexpr int kMaxLinkHops = 40;
// Another copy's write replaces the file in a moment; a file that keeps changing under
// every look is somebody swapping it on purpose, and is refused.
constexpr int kReplacedAttempts = 100;
constexpr int kReplacedCode = EAGAIN;

FailureKind KindOf(int code) {
  switch (code) {
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case ENOBUFS:
      return FailureKind::kResources;
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:
    case ENAMETOOLONG:
    case ENXIO:
    case EINVAL:
      return FailureKind::kPath;
    default:
      return FailureKind::kOther;
  }
}

[[noreturn]] void Fail(int code, const char* reason = nullptr) {
  throw EFileOperation(code, KindOf(code),
                       reason != nullptr ? reason : messages::SystemReason(code));
}

// The path is taken: these are the failures of a path that holds the wrong thing.
[[noreturn]] void FailNotRegular() { Fail(EINVAL, messages::kNotRegularFile); }

int Descriptor(TFile::Native native) { return static_cast<int>(native); }

// A descriptor of our own, closed when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    reset(other.release());
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

template <class Call>
int Retrying(Call call) {
  int result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file's place: the folder it is in, open, and its name there.
struct Place {
  Fd dir;
  std::string name;
};

// The folder of the game's files, held for the run: its handle, and its path with the
// trailing separator.
struct HeldFolder {
  Fd dir;
  std::string path;
};

HeldFolder& Held() {
  static HeldFolder held;
  return held;
}

// Where `path` lies, a relative path taken from the folder `from`. A file of the held
// folder is reached through its handle, so that whatever now stands at the folder's name
// does not matter; any other through its folder opened by name.
Place PlaceOf(const std::string& path, int from = AT_FDCWD) {
  const std::string directory = DirectoryOf(path);
  const HeldFolder& held = Held();
  const bool in_held = held.dir.get() >= 0 && directory == held.path;
  const int fd = in_held ? ::fcntl(held.dir.get(), F_DUPFD_CLOEXEC, 0) : Retrying([&] {
    return ::openat(from, directory.empty() ? "." : directory.c_str(),
                    O_PATH | O_DIRECTORY | O_CLOEXEC);
  });
  if (fd < 0) Fail(errno);
  return Place{Fd(fd), NameOf(path)};
}

// What the link `place` names, as it is written there.
std::string LinkTarget(const Place& place, const struct stat& st) {
  std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096), '\0');
  ssize_t length = ::readlinkat(place.dir.get(), place.name.c_str(), target.data(), target.size());
  if (length < 0) Fail(errno);
  target.resize(static_cast<std::size_t>(length));
  return target;
}

// Moves `place` on to the file it finally names, and gives what lstat found there
// (nothing when nothing is there). Links are followed, so that a write replaces the file
// a link points to and leaves the link a link; but only links of the user's own or the
// administrator's: a link another user owns could aim the record at any file of the
// player's, and in a folder others may write anyone can plant one.
std::optional<struct stat> ResolveLinks(Place& place) {
  for (int hops = 0; hops < kMaxLinkHops; ++hops) {
    struct stat st;
    if (::fstatat(place.dir.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return std::nullopt;
      Fail(errno);
    }
    if (!S_ISLNK(st.st_mode)) return st;
    if (st.st_uid != ::geteuid() && st.st_uid != 0) {
      Fail(EACCES, messages::kOthersLinkInPlace);
    }
    const std::string target = LinkTarget(place, st);
    place = PlaceOf(target, place.dir.get());
  }
  Fail(ELOOP);
}

// Opens `name` in `dir` for reading, not blocking and not through a link; a closed TFile
// if there is none. `found` is what ResolveLinks saw there: anything else now in its
// place was put there meanwhile, and is refused.
TFile OpenRegularAt(int dir, const std::string& name, const std::optional<struct stat>& found,
                    struct stat& st) {
  int fd = Retrying(
      [&] { return ::openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW); });
  if (fd < 0) {
    if (errno == ENOENT) return TFile();
    if (errno == ELOOP) Refuse(Refusal::kReplaced);
    Fail(errno);
  }
  TFile file(fd);
  file.SetPlace(::fcntl(dir, F_DUPFD_CLOEXEC, 0), name);
  if (::fstat(fd, &st) != 0) Fail(errno);
  // A file that came since is no link (the open does not follow one); one that took the
  // place of the checked file may be anybody's.
  if (found && (st.st_dev != found->st_dev || st.st_ino != found->st_ino)) {
    Refuse(Refusal::kReplaced);
  }
  if (S_ISDIR(st.st_mode)) Fail(EISDIR);
  if (!S_ISREG(st.st_mode)) FailNotRegular();
  return file;
}

TFile OpenForUpdateAt(int dir, const std::string& name) {
  int fd = Retrying(
      [&] { return ::openat(dir, name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK); });
  if (fd < 0) {
    if (errno == ELOOP) Refuse(Refusal::kReplaced);
    Fail(errno);
  }
  TFile file(fd);
  file.SetPlace(::fcntl(dir, F_DUPFD_CLOEXEC, 0), name);
  struct stat st;
  if (::fstat(fd, &st) != 0) Fail(errno);
  if (!S_ISREG(st.st_mode)) FailNotRegular();
  return file;
}

// Whether `name` in `dir` is still the file open as `file`.
bool StillThere(int dir, const std::string& name, const TFile& file) {
  struct stat at_name, open_st;
  return ::fstatat(dir, name.c_str(), &at_name, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(Descriptor(file.NativeHandle()), &open_st) == 0 &&
         at_name.st_dev == open_st.st_dev && at_name.st_ino == open_st.st_ino;
}

// Whether the user may change the file. Root may write anything, so for root a file
// with no write bit at all counts as read-only, as a read-only file does elsewhere.
bool MayWrite(int dir, const std::string& name, const struct stat& st) {
  if (::geteuid() == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  return ::faccessat(dir, name.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string RandomTag() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mt19937_64 engine(std::random_device{}() ^
                                static_cast<std::uint64_t>(std::time(nullptr)) ^
                                (static_cast<std::uint64_t>(::getpid()) << 32));
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string tag(kTagLength, ' ');
  for (char& c : tag) c = kLetters[pick(engine)];
  return tag;
}

std::string TemporaryPrefix(const std::string& name) { return "." + name + ".tmp-"; }

// Removes the temporary files of ours that a killed copy left beside the file. Only
// tidying: nothing here can make a write fail.
void RemoveStaleTemporaries(int dir, const std::string& name) {
  const std::string prefix = TemporaryPrefix(name);
  int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return;
  }
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(listing)) {
    std::string_view entry_name(entry->d_name);
    if (entry_name.size() != prefix.size() + kTagLength || !entry_name.starts_with(prefix))
      continue;
    struct stat st;
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (now - st.st_mtime < kStaleTemporarySeconds) continue;
    ::unlinkat(fd, entry->d_name, 0);
  }
  ::closedir(listing);
}

// A new file beside the one it is going to replace, made relative to the directory so
// that its longer name works wherever the file's own path does. Removed again unless
// Commit() has renamed it into place.
class TempFile {
 public:
  // Gives false, and the reason in `error`, when no file can be made there.
  bool Create(int dir, const std::string& name, int& error) {
    dir_ = dir;
    for (int attempt = 0; attempt < 100; ++attempt) {
      name_ = TemporaryPrefix(name) + RandomTag();
      // 0644 through the umask, as for any new file; an old file's bits are copied on
      // afterwards.
      int fd =
          ::openat(dir, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
      if (fd >= 0) {
        file_ = TFile(fd);
        return true;
      }
      if (errno != EEXIST && errno != EINTR) {
        error = errno;
        break;
      }
      error = EEXIST;
    }
    name_.clear();  // not ours to remove
    return false;
  }
  ~TempFile() {
    file_ = TFile();
    if (!name_.empty() && !committed_) ::unlinkat(dir_, name_.c_str(), 0);
  }

  TFile& file() { return file_; }
  int fd() const { return static_cast<int>(file_.NativeHandle()); }

  // Flushes, closes and renames over `name`. A first file is put in place only where no
  // other has come meanwhile (another copy's first write): false then, and nothing changed.
  bool Commit(const std::string& name, [[maybe_unused]] bool replace) {
    if (::fsync(fd()) != 0) Fail(errno);
    file_.Close();
#ifdef RENAME_NOREPLACE
    if (!replace) {
      if (::renameat2(dir_, name_.c_str(), dir_, name.c_str(), RENAME_NOREPLACE) == 0)
        return committed_ = true;
      if (errno == EEXIST) return false;
      if (errno != EINVAL && errno != ENOSYS) Fail(errno);
    }
#endif
    if (::renameat(dir_, name_.c_str(), dir_, name.c_str()) != 0) Fail(errno);
    return committed_ = true;
  }

 private:
  int dir_ = -1;
  std::string name_;
  TFile file_;
  bool committed_ = false;
};

// Gives the new copy the old file's owner, group and mode. Only root may give a file
// away, and a user only to a group of theirs; gives whether the copy now has all three.
bool TakeOwnerAndMode(int fd, const struct stat& old_st) {
  if (old_st.st_uid != ::geteuid() || old_st.st_gid != ::getegid()) {
    if (::fchown(fd, old_st.st_uid, old_st.st_gid) != 0) {
      [[maybe_unused]] int ignored = ::fchown(fd, static_cast<uid_t>(-1), old_st.st_gid);
    }
  }
  if (::fchmod(fd, old_st.st_mode & 07777) != 0) Fail(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) Fail(errno);
  return st.st_uid == old_st.st_uid && st.st_gid == old_st.st_gid &&
         (st.st_mode & 07777) == (old_st.st_mode & 07777);
}

// Makes a rename durable; a failure here leaves the new file in place all the same.
void SyncDirectory(int dir) {
  int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Refuses the folder for the reason `why`.
[[noreturn]] void NotOwn(const std::string& why) {
  throw EFileOperation(EACCES, FailureKind::kNotOwn, why);
}

// A name to show for the folder open as `fd`.
std::string NameOfFolder(int fd) {
  std::string name(4096, '\0');
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), name.data(), name.size());
  return length > 0 ? name.substr(0, static_cast<std::size_t>(length)) : "a folder";
}

// The folder itself, as ssh asks of its folder: the player's, and no other's to write.
void RequireOwnFolder(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) Fail(errno);
  if (st.st_uid != ::geteuid()) NotOwn(messages::kOwnedByAnother);
  if (st.st_mode & (S_IWGRP | S_IWOTH)) NotOwn(messages::kOthersMayWrite);
}

// Each folder above it, up to the root: one that another user owns, or that others may
// write without the sticky bit (which keeps them from renaming what is not theirs),
// could have the player's folder renamed and another put in its place.
void RequireSteadyParents(int fd) {
  Fd folder(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  for (int depth = 0; depth < 4096; ++depth) {
    Fd parent(
        Retrying([&] { return ::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC); }));
    if (parent.get() < 0) Fail(errno);
    struct stat here, above;
    if (::fstat(folder.get(), &here) != 0 || ::fstat(parent.get(), &above) != 0) Fail(errno);
    if (above.st_dev == here.st_dev && above.st_ino == here.st_ino) return;  // the root
    if (above.st_uid != ::geteuid() && above.st_uid != 0)
      NotOwn(messages::AboveOwnedByAnother(NameOfFolder(parent.get())));
    if ((above.st_mode & (S_IWGRP | S_IWOTH)) && !(above.st_mode & S_ISVTX))
      NotOwn(messages::AboveOthersMayWrite(NameOfFolder(parent.get())));
    folder = std::move(parent);
  }
  Fail(ELOOP);
}

// Opens the folder, refusing a link in its place when it must be the player's own.
Fd OpenFolder(const std::string& folder, FolderTrust trust) {
  const bool own = trust == FolderTrust::kPlayersOwn;
  const int flags = O_DIRECTORY | O_CLOEXEC | (own ? O_RDONLY | O_NOFOLLOW : O_PATH);
  Fd fd(Retrying([&] { return ::open(folder.c_str(), flags); }));
  if (fd.get() >= 0) return fd;
  const int error = errno;
  struct stat st;
  if (own && ::lstat(folder.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) NotOwn(messages::kIsALink);
    if (!S_ISDIR(st.st_mode)) NotOwn(messages::kNotAFolder);
  }
  Fail(error);
}

}  // namespace

void HoldFolder(const std::string& folder, FolderTrust trust) {
  Fd fd = OpenFolder(folder, trust);
  if (trust == FolderTrust::kPlayersOwn) {
    RequireOwnFolder(fd.get());
    RequireSteadyParents(fd.get());
  }
  HeldFolder& held = Held();
  held.dir = std::move(fd);
  held.path = folder.ends_with('/') ? folder : folder + "/";
}

void Refuse(Refusal why) {
  switch (why) {
    case Refusal::kDiskFull:
      Fail(ENOSPC);
    case Refusal::kReplaced:
      Fail(kReplacedCode, messages::kReplacedWhileOpening);
    case Refusal::kHardLink:
      Fail(EPERM, messages::kHardLink);
    case Refusal::kLocked:
      Fail(EWOULDBLOCK, messages::kLockedByAnotherCopy);
  }
  Fail(EINVAL);
}

void PauseForLock() { store::Pause(); }

TFile::~TFile() {
  if (folder_ != kClosed) ::close(Descriptor(folder_));
  if (native_ == kClosed) return;
  store::Closing(Descriptor(native_));
  ::close(Descriptor(native_));
}

TFile::TFile(TFile&& other) noexcept
    : native_(std::exchange(other.native_, kClosed)),
      folder_(std::exchange(other.folder_, kClosed)),
      name_(std::move(other.name_)) {}

TFile& TFile::operator=(TFile&& other) noexcept {
  if (this != &other) {
    if (folder_ != kClosed) ::close(Descriptor(folder_));
    if (native_ != kClosed) {
      store::Closing(Descriptor(native_));
      ::close(Descriptor(native_));
    }
    native_ = std::exchange(other.native_, kClosed);
    folder_ = std::exchange(other.folder_, kClosed);
    name_ = std::move(other.name_);
  }
  return *this;
}

void TFile::SetPlace(Native folder, std::string name) {
  if (folder_ != kClosed) ::close(Descriptor(folder_));
  folder_ = folder;
  name_ = std::move(name);
}

std::size_t TFile::Read(char* buffer, std::size_t size) {
  ssize_t got;
  do {
    got = ::read(Descriptor(native_), buffer, size);
  } while (got < 0 && errno == EINTR);
  if (got < 0) Fail(errno);
  return static_cast<std::size_t>(got);
}

void TFile::Seek(std::uint64_t offset) {
  if (::lseek(Descriptor(native_), static_cast<off_t>(offset), SEEK_SET) < 0) Fail(errno);
}

void TFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(Descriptor(native_), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    if (n == 0) Fail(ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TFile::Close() {
  int fd = Descriptor(std::exchange(native_, kClosed));
  store::Closing(fd);
  // On Linux the descriptor is gone even when close() reports EINTR; retrying could
  // close a descriptor that another part of the program has opened meanwhile.
  if (::close(fd) != 0 && errno != EINTR) Fail(errno);
}

FileIdentity TFile::Identity() const {
  struct stat st;
  if (::fstat(Descriptor(native_), &st) != 0) Fail(errno);
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                      static_cast<std::uint64_t>(st.st_size),
                      static_cast<std::uint64_t>(st.st_nlink)};
}

void TFile::Truncate(std::uint64_t length) {
  if (Retrying([&] { return ::ftruncate(Descriptor(native_), static_cast<off_t>(length)); }) != 0)
    Fail(errno);
}

void TFile::Sync() {
  if (::fsync(Descriptor(native_)) != 0) Fail(errno);
}

bool TFile::Reserve(std::uint64_t length) {
  const struct stat st = [&] {
    struct stat s;
    if (::fstat(Descriptor(native_), &s) != 0) Fail(errno);
    return s;
  }();
  if (static_cast<std::uint64_t>(st.st_size) >= length) return true;
  // The size stays: a kill before the write then leaves the old file as it was, not the
  // old file followed by zeros.
  const int result = Retrying([&] {
    return store::Reserve(Descriptor(native_), st.st_size,
                          static_cast<off_t>(length - static_cast<std::uint64_t>(st.st_size)));
  });
  if (result == 0) return true;
  if (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) return false;
  Fail(errno);
}

bool TFile::TryLock(bool exclusive) {
  if (Retrying([&] {
        return store::Lock(Descriptor(folder_), name_, Descriptor(native_), exclusive);
      }) == 0)
    return true;
  if (errno == EWOULDBLOCK) return false;
  // A file system without locks (some network ones): copies cannot take turns there.
  if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return true;
  Fail(errno);
}

TFile OpenForReading(const std::string& path) {
  store::Refresh(path);
  TFile file;
  for (int attempt = 0;; ++attempt) {
    Place place = PlaceOf(path);
    const std::optional<struct stat> found = ResolveLinks(place);
    struct stat st;
    try {
      file = OpenRegularAt(place.dir.get(), place.name, found, st);
      break;
    } catch (const EFileOperation& failure) {
      // Another copy's write put a new file in its place meanwhile: look again.
      if (failure.Code != kReplacedCode || attempt == kReplacedAttempts) throw;
    }
  }
  // Another copy's write in place can be under way: its lock is waited for, so that no
  // half-written file is read; a copy that holds it too long is not waited for.
  if (file.IsOpen()) WaitForLock(file, false, kReadLockWait);
  return file;
}

TFile OpenForUpdate(const std::string& path) {
  const Place place = PlaceOf(path);
  return OpenForUpdateAt(place.dir.get(), place.name);
}

namespace {

// Opens the file at `path` for its replacement, under its exclusive lock (a closed TFile
// when there is none yet), with `place` where it finally lies and `st` what it is.
TFile OpenLockedForReplacing(const std::string& path, Place& place, struct stat& st) {
  TFile old_file;
  // The lock is taken on the file the path names; a copy that replaced it meanwhile
  // leaves the lock on a file that is no longer there: then start again on the new one.
  for (int attempt = 0;; ++attempt) {
    place = PlaceOf(path);
    const std::optional<struct stat> found = ResolveLinks(place);
    try {
      old_file = OpenRegularAt(place.dir.get(), place.name, found, st);
    } catch (const EFileOperation& failure) {
      if (failure.Code != kReplacedCode || attempt == kReplacedAttempts) throw;
      continue;
    }
    if (!old_file.IsOpen()) return old_file;
    if (!WaitForLock(old_file, true, kWriteLockWait)) Refuse(Refusal::kLocked);
    if (StillThere(place.dir.get(), place.name, old_file)) return old_file;
    if (attempt == kReplacedAttempts) Refuse(Refusal::kReplaced);
  }
}

// One replacement of the file's content; false when there was no file and another copy
// made one meanwhile, which is then to be read and changed in its turn.
bool TryReplaceContent(const std::string& path, const ContentProducer& produce) {
  Place place;
  struct stat old_st;
  TFile old_file = OpenLockedForReplacing(path, place, old_st);
  const int dir = place.dir.get();
  const std::string& name = place.name;
  if (old_file.IsOpen() && !MayWrite(dir, name, old_st)) {
    Fail(EACCES, messages::kReadOnly);
  }
  RemoveStaleTemporaries(dir, name);

  TempFile temp;
  int error = 0;
  bool in_place = false;
  if (!temp.Create(dir, name, error)) {
    // A directory the user cannot write, holding a file the user may write: the usual
    // shared install. The file itself is all there is to write to.
    if (!old_file.IsOpen() || (error != EACCES && error != EPERM)) Fail(error);
    in_place = true;
  } else if (old_file.IsOpen()) {
    // A copy that cannot keep the owner or group (a record shared with a group the
    // user is not in) would take the others' access away: write the file itself.
    in_place = !TakeOwnerAndMode(temp.fd(), old_st);
  }
  if (in_place) {
    TFile out = OpenForUpdateAt(dir, name);
    RewriteInPlace(old_file, out, produce);
    store::Keep(path);
    return true;
  }
  produce(old_file, [&](std::string_view bytes) { temp.file().Write(bytes); });
  if (!temp.Commit(name, old_file.IsOpen())) return false;
  SyncDirectory(dir);
  // Still under the old file's lock: no other copy reads or writes meanwhile.
  store::Keep(path);
  return true;
}

}  // namespace

void ReplaceContent(const std::string& path, const ContentProducer& produce) {
  store::Refresh(path);
  for (int attempt = 0; !TryReplaceContent(path, produce); ++attempt) {
    if (attempt == kReplacedAttempts) Refuse(Refusal::kReplaced);
  }
}

namespace {

TFile OpenLog(const std::string& path, LogOpening how, int attempt) {
  const Place place = PlaceOf(path);
  const int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK |
                    (how == LogOpening::kCreate ? O_CREAT : O_APPEND);
  int fd = Retrying([&] { return ::openat(place.dir.get(), place.name.c_str(), flags, 0666); });
  if (fd < 0) {
    int error = errno;
    struct stat st;
    // O_NOFOLLOW's refusal, and a FIFO nobody reads, say nothing of the cause.
    if ((error == ELOOP || error == ENXIO) &&
        ::fstatat(place.dir.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISLNK(st.st_mode)) Fail(EIO, messages::kSymbolicLinkInPlace);
      if (!S_ISREG(st.st_mode)) Fail(EIO, messages::kNotRegularFile);
    }
    Fail(error);
  }
  TFile file(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) Fail(errno);
  if (!S_ISREG(st.st_mode)) Fail(EIO, messages::kNotRegularFile);
  // Removed between the open and now: by another copy's game start, or by hand. A new
  // log is simply made again; an old one is gone.
  if (st.st_nlink == 0) {
    if (how == LogOpening::kCreate && attempt < kReplacedAttempts)
      return OpenLog(path, how, attempt + 1);
    Fail(ENOENT, messages::kRemoved);
  }
  // Another name of the file could be anybody's file; writing it would change theirs.
  if (st.st_nlink != 1) Fail(EIO, messages::kHardLink);
  if (how == LogOpening::kCreate && ::ftruncate(fd, 0) != 0) Fail(errno);
  int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) Fail(errno);
  return file;
}

}  // namespace

TFile OpenLog(const std::string& path, LogOpening how) {
  store::Refresh(path);
  return OpenLog(path, how, 0);
}

void Keep(const std::string& path) { store::Keep(path); }

namespace {

// The place of `path`, and what is there, not following a link; nothing when nothing is
// there or the folder cannot be looked in.
std::optional<Place> LookAt(const std::string& path, struct stat& st) {
  try {
    Place place = PlaceOf(path);
    if (::fstatat(place.dir.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return std::nullopt;
    return place;
  } catch (const EFileOperation&) {
    return std::nullopt;
  }
}

}  // namespace

bool Exists(const std::string& path) {
  store::Refresh(path);
  struct stat st;
  return LookAt(path, st) && !S_ISDIR(st.st_mode);
}

bool Remove(const std::string& path) {
  store::Refresh(path);
  struct stat st;
  const std::optional<Place> place = LookAt(path, st);
  if (!place || !S_ISREG(st.st_mode) || st.st_nlink != 1) return false;
  const bool removed = ::unlinkat(place->dir.get(), place->name.c_str(), 0) == 0;
  if (removed) store::Keep(path);
  return removed;
}

}  // namespace platform::fileops
