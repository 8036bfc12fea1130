// The files through Windows' own calls: Unicode (W) paths throughout, so a folder with a
// Japanese name works; the record replaced through a temporary file that is flushed and
// then moved over the old one.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "platform/system/file_ops.h"
#include "platform/system/file_ops_system.h"
#include "platform/system/messages.h"
#include "platform/system/wide_windows.h"

namespace platform::fileops {
namespace {

// A temporary file this old was left by a copy that was killed: a running copy keeps
// writing to its own, which keeps it young.
constexpr std::uint64_t kStaleTemporarySeconds = 5 * 60;
constexpr std::size_t kTagLength = 6;

FailureKind KindOf(DWORD code) {
  switch (code) {
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
      return FailureKind::kResources;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_PARAMETER:
    case ERROR_CANT_RESOLVE_FILENAME:
      return FailureKind::kPath;
    default:
      return FailureKind::kOther;
  }
}

[[noreturn]] void Fail(DWORD code, const char* reason = nullptr) {
  throw EFileOperation(static_cast<int>(code), KindOf(code),
                       reason != nullptr ? reason : messages::SystemReason(static_cast<int>(code)));
}

[[noreturn]] void FailLast() { Fail(::GetLastError()); }

HANDLE Handle(TFile::Native native) { return reinterpret_cast<HANDLE>(native); }
TFile::Native Native(HANDLE handle) { return reinterpret_cast<TFile::Native>(handle); }

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What is at the path, without following a link there; nothing if there is nothing.
bool AttributesOf(const std::string& path, DWORD& attributes) {
  attributes = ::GetFileAttributesW(wide::Path(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES;
}

// A handle must be a file on a disk: not a console, a printer port or a pipe.
void RequireDiskFile(HANDLE handle) {
  if (::GetFileType(handle) != FILE_TYPE_DISK) Fail(ERROR_ACCESS_DENIED, messages::kNotRegularFile);
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info)) FailLast();
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    Fail(ERROR_ACCESS_DENIED, messages::kIsDirectory);
}

void Flush(HANDLE handle) {
  if (!::FlushFileBuffers(handle)) FailLast();
}

std::string RandomTag() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mt19937_64 engine(std::random_device{}() ^ ::GetTickCount64() ^
                                (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32));
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string tag(kTagLength, ' ');
  for (char& c : tag) c = kLetters[pick(engine)];
  return tag;
}

std::string TemporaryPrefix(const std::string& name) { return "." + name + ".tmp-"; }

std::uint64_t Seconds(const FILETIME& time) {
  return ((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000000u;
}

// Removes the temporary files of ours that a killed copy left beside the file. Only
// tidying: nothing here can make a write fail.
void RemoveStaleTemporaries(const std::string& directory, const std::string& name) {
  const std::string prefix = TemporaryPrefix(name);
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(wide::Path(directory + prefix + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME now_time;
  ::GetSystemTimeAsFileTime(&now_time);
  const std::uint64_t now = Seconds(now_time);
  do {
    const std::string entry = wide::ToUtf8(found.cFileName);
    if (entry.size() != prefix.size() + kTagLength) continue;
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
      continue;
    if (now - Seconds(found.ftLastWriteTime) < kStaleTemporarySeconds) continue;
    ::DeleteFileW(wide::Path(directory + entry).c_str());
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// A new file beside the one it is going to replace. Removed again unless Commit() has
// moved it into place.
class TempFile {
 public:
  // Gives false, and the reason in `error`, when no file can be made there.
  bool Create(const std::string& directory, const std::string& name, DWORD& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = directory + TemporaryPrefix(name) + RandomTag();
      HANDLE handle = ::CreateFileW(wide::Path(path_).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle != INVALID_HANDLE_VALUE) {
        file_ = TFile(Native(handle));
        return true;
      }
      error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
        path_.clear();
        return false;
      }
    }
    path_.clear();
    return false;
  }
  ~TempFile() {
    file_ = TFile();
    if (!path_.empty() && !committed_) ::DeleteFileW(wide::Path(path_).c_str());
  }

  TFile& file() { return file_; }

  // Flushes, closes and moves over `target`: a file that is there keeps its attributes
  // and its access rights, as the system's replace gives them.
  void Commit(const std::string& target, bool replacing) {
    Flush(Handle(file_.NativeHandle()));
    file_.Close();
    const std::wstring from = wide::Path(path_);
    const std::wstring to = wide::Path(target);
    if (replacing) {
      if (!::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                          nullptr, nullptr)) {
        FailLast();
      }
    } else if (!::MoveFileExW(from.c_str(), to.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      FailLast();
    }
    committed_ = true;
  }

 private:
  std::string path_;
  TFile file_;
  bool committed_ = false;
};

// The file a path finally names: a symbolic link is followed, so that a write replaces
// the file it points to and leaves the link a link.
std::string ResolveLinks(const std::string& path) {
  DWORD attributes;
  if (!AttributesOf(path, attributes) || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
  HANDLE handle = ::CreateFileW(wide::Path(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) FailLast();
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(handle, final_path.data(),
                                             static_cast<DWORD>(final_path.size()), 0);
  if (length >= final_path.size()) {
    final_path.resize(length + 1);
    length = ::GetFinalPathNameByHandleW(handle, final_path.data(),
                                         static_cast<DWORD>(final_path.size()), 0);
  }
  const DWORD error = ::GetLastError();
  ::CloseHandle(handle);
  if (length == 0) Fail(error);
  final_path.resize(length);
  return wide::ToUtf8(final_path);
}

// Opens an existing file for reading, not through a link of the system's kinds that
// is not the final path; a closed TFile when there is none.
TFile OpenUnlocked(const std::string& path) {
  DWORD attributes;
  if (AttributesOf(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    Fail(ERROR_ACCESS_DENIED, messages::kIsDirectory);
  }
  HANDLE handle = ::CreateFileW(wide::Path(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return TFile();
    Fail(error);
  }
  TFile file(Native(handle));
  RequireDiskFile(handle);
  return file;
}

// The record's lock is a byte far past any record's end: Windows' locks keep other
// handles from reading and writing the bytes they cover, and this one covers none.
constexpr DWORD kLockOffsetHigh = 0x40000000;

// The writers' own lock, a file beside the record (".Bingo.ini.lock"), made where files
// can be made there; a closed TFile where they cannot, where a write is done in place
// under the record's own lock. A write through a new file must let go of the record
// before ReplaceFileW; this lock it keeps to the end, so that no other copy reads the old
// record meanwhile and puts back a count without this write's game.
TFile WritersLock(const std::string& target) {
  // A read-only record or a folder in its place is not written: no lock is needed.
  DWORD attributes;
  if (AttributesOf(target, attributes) &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return TFile();
  const std::string path = DirectoryOf(target) + "." + NameOf(target) + ".lock";
  HANDLE handle =
      ::CreateFileW(wide::Path(path).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return TFile();
  TFile lock(Native(handle));
  if (::GetFileType(handle) != FILE_TYPE_DISK) return TFile();
  if (!WaitForLock(lock, true, kWriteLockWait)) Refuse(Refusal::kLocked);
  return lock;
}

}  // namespace

namespace {

// The folder of the game's files, held open for the run without leave to delete: while
// the game runs nobody can rename it, remove it or put a junction in its place, so every
// path through it names the folder that was opened.
HANDLE& HeldFolder() {
  static HANDLE held = INVALID_HANDLE_VALUE;
  return held;
}

}  // namespace

// Windows has no other user's folder to fear here: the installed copy's folder lies in the
// player's own profile, which other users cannot write; only the hold is needed.
void HoldFolder(const std::string& folder, FolderTrust) {
  // A handle with read access, so that its sharing counts: one without any is not weighed
  // against a later open's wish to delete.
  HANDLE handle = ::CreateFileW(wide::Path(folder).c_str(), FILE_LIST_DIRECTORY,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) FailLast();
  if (HeldFolder() != INVALID_HANDLE_VALUE) ::CloseHandle(HeldFolder());
  HeldFolder() = handle;
}

void Refuse(Refusal why) {
  switch (why) {
    case Refusal::kDiskFull:
      Fail(ERROR_DISK_FULL);
    case Refusal::kReplaced:
      Fail(ERROR_ACCESS_DENIED, messages::kReplacedWhileOpening);
    case Refusal::kHardLink:
      Fail(ERROR_ACCESS_DENIED, messages::kHardLink);
    case Refusal::kLocked:
      Fail(ERROR_LOCK_VIOLATION, messages::kLockedByAnotherCopy);
  }
  Fail(ERROR_INVALID_PARAMETER);
}

void PauseForLock() { ::Sleep(5); }

TFile::~TFile() {
  if (native_ != kClosed) ::CloseHandle(Handle(native_));
}

TFile::TFile(TFile&& other) noexcept : native_(std::exchange(other.native_, kClosed)) {}

TFile& TFile::operator=(TFile&& other) noexcept {
  if (this != &other) {
    if (native_ != kClosed) ::CloseHandle(Handle(native_));
    native_ = std::exchange(other.native_, kClosed);
  }
  return *this;
}

std::size_t TFile::Read(char* buffer, std::size_t size) {
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!::ReadFile(Handle(native_), buffer, want, &got, nullptr)) FailLast();
  return got;
}

void TFile::Seek(std::uint64_t offset) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  if (!::SetFilePointerEx(Handle(native_), to, nullptr, FILE_BEGIN)) FailLast();
}

void TFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(Handle(native_), bytes.data(), want, &written, nullptr)) FailLast();
    if (written == 0) Fail(ERROR_DISK_FULL);
    bytes.remove_prefix(written);
  }
}

void TFile::Close() {
  HANDLE handle = Handle(std::exchange(native_, kClosed));
  if (!::CloseHandle(handle)) FailLast();
}

FileIdentity TFile::Identity() const {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(Handle(native_), &info)) FailLast();
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                      (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                      info.nNumberOfLinks};
}

void TFile::Truncate(std::uint64_t length) {
  Seek(length);
  if (!::SetEndOfFile(Handle(native_))) FailLast();
}

void TFile::Sync() { Flush(Handle(native_)); }

bool TFile::Reserve(std::uint64_t length) {
  // The allocation, not the end of the file: the size stays as it is.
  FILE_ALLOCATION_INFO allocation;
  allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(length);
  if (::SetFileInformationByHandle(Handle(native_), FileAllocationInfo, &allocation,
                                   sizeof allocation))
    return true;
  const DWORD error = ::GetLastError();
  if (error == ERROR_DISK_FULL) Fail(error);
  return false;
}

bool TFile::TryLock(bool exclusive) {
  OVERLAPPED where{};
  where.OffsetHigh = kLockOffsetHigh;
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (::LockFileEx(Handle(native_), flags, 0, 1, 0, &where)) return true;
  const DWORD error = ::GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return false;
  // A file system without locks: copies cannot take turns there.
  if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return true;
  Fail(error);
}

TFile OpenForReading(const std::string& path) {
  TFile file = OpenUnlocked(path);
  // Another copy's write in place can be under way: its lock is waited for, so that no
  // half-written file is read; a copy that holds it too long is not waited for.
  if (file.IsOpen()) WaitForLock(file, false, kReadLockWait);
  return file;
}

TFile OpenForUpdate(const std::string& path) {
  HANDLE raw = ::CreateFileW(wide::Path(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (raw == INVALID_HANDLE_VALUE) FailLast();
  TFile out(Native(raw));
  RequireDiskFile(raw);
  return out;
}

void ReplaceContent(const std::string& path, const ContentProducer& produce) {
  const TFile writers = WritersLock(ResolveLinks(path));
  std::string target;
  TFile old_file;
  // The lock is taken on the file the path names; a copy that replaced it meanwhile
  // leaves the lock on a file that is no longer there: then start again on the new one.
  for (int attempt = 0;; ++attempt) {
    target = ResolveLinks(path);
    old_file = OpenUnlocked(target);
    if (!old_file.IsOpen()) break;
    if (!WaitForLock(old_file, true, kWriteLockWait)) Refuse(Refusal::kLocked);
    TFile again = OpenUnlocked(target);
    if (again.IsOpen() && again.Identity().SameFile(old_file.Identity())) break;
    if (attempt == 100) Refuse(Refusal::kReplaced);
  }
  const std::string directory = DirectoryOf(target);
  const std::string name = NameOf(target);
  DWORD attributes = 0;
  if (old_file.IsOpen() && AttributesOf(target, attributes) &&
      (attributes & FILE_ATTRIBUTE_READONLY)) {
    Fail(ERROR_ACCESS_DENIED, messages::kReadOnly);
  }
  RemoveStaleTemporaries(directory, name);

  TempFile temp;
  DWORD error = 0;
  if (!temp.Create(directory, name, error)) {
    // A folder the user cannot write, holding a file the user may write: a shared
    // install. The file itself is all there is to write to.
    if (!old_file.IsOpen() || error != ERROR_ACCESS_DENIED) Fail(error);
    TFile out = OpenForUpdate(target);
    RewriteInPlace(old_file, out, produce);
    return;
  }
  produce(old_file, [&](std::string_view bytes) { temp.file().Write(bytes); });
  const bool replacing = old_file.IsOpen();
  // The old file must not be held open while it is replaced: its lock goes with it, a
  // moment before the new file takes its place.
  old_file = TFile();
  temp.Commit(target, replacing);
}

TFile OpenLog(const std::string& path, LogOpening how) {
  DWORD attributes;
  if (AttributesOf(path, attributes)) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) Fail(ERROR_ACCESS_DENIED, messages::kIsDirectory);
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
      Fail(ERROR_ACCESS_DENIED, messages::kSymbolicLinkInPlace);
  }
  // Appending: the system puts every write at the end of the file.
  const DWORD access =
      FILE_READ_ATTRIBUTES |
      (how == LogOpening::kCreate ? GENERIC_WRITE : FILE_APPEND_DATA | SYNCHRONIZE);
  const DWORD disposition = how == LogOpening::kCreate ? OPEN_ALWAYS : OPEN_EXISTING;
  HANDLE handle =
      ::CreateFileW(wide::Path(path).c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) FailLast();
  TFile file(Native(handle));
  RequireDiskFile(handle);
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info)) FailLast();
  // Another name of the file could be anybody's file; writing it would change theirs.
  if (info.nNumberOfLinks > 1) Fail(ERROR_ACCESS_DENIED, messages::kHardLink);
  if (how == LogOpening::kCreate && !::SetEndOfFile(handle)) FailLast();
  return file;
}

void Keep(const std::string&) {}

bool Exists(const std::string& path) {
  DWORD attributes;
  return AttributesOf(path, attributes) && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Remove(const std::string& path) {
  // The file is looked at and removed through one handle, so that what was looked at is
  // what goes.
  HANDLE handle = ::CreateFileW(wide::Path(path).c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  TFile file(Native(handle));
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info) || info.nNumberOfLinks != 1 ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
      ::GetFileType(handle) != FILE_TYPE_DISK)
    return false;
  FILE_DISPOSITION_INFO disposition{TRUE};
  return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

}  // namespace platform::fileops
