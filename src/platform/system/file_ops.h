#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// Everything the record file and the game log ask of the operating system, in the terms
// the game needs. One implementation per system (file_ops_posix.cpp, …) is chosen by
// the build; the callers above hold no system call of their own.
namespace platform::fileops {

// Why a file operation failed.
enum class FailureKind {
  kPath,       // the path itself: missing, denied, a directory, not a regular file, a link
  kResources,  // the process or system is out of something (descriptors, memory)
  kOther,      // the rest: a full disk, a size limit, an I/O error
  kNotOwn,     // a folder that must be the player's own and is not
};

// A failed file operation: the system's error code, and the message to show (the
// system's text for that code unless the operation has a better one).
class EFileOperation : public std::runtime_error {
 public:
  EFileOperation(int code, FailureKind kind, const std::string& message)
      : std::runtime_error(message), Code(code), Kind(kind) {}
  int Code;
  FailureKind Kind;
};

// Which file an open file is, and how it stands.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t index = 0;  // the inode, or the file's index on its volume
  std::uint64_t size = 0;
  std::uint64_t links = 0;  // its names; 0 once it has been removed
  bool SameFile(const FileIdentity& other) const {
    return device == other.device && index == other.index;
  }
};

// An open file; closed when it goes. Every failure raises EFileOperation.
class TFile {
 public:
  using Native = std::intptr_t;  // the system's descriptor or handle
  TFile() = default;
  explicit TFile(Native native) : native_(native) {}
  ~TFile();
  TFile(TFile&& other) noexcept;
  TFile& operator=(TFile&& other) noexcept;
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  bool IsOpen() const { return native_ != kClosed; }
  Native NativeHandle() const { return native_; }
  // Up to `size` bytes from where the file stands; 0 at its end.
  std::size_t Read(char* buffer, std::size_t size);
  // Moves to `offset` bytes from the start.
  void Seek(std::uint64_t offset);
  // All of `bytes`, handed to the system at once (no buffering of our own).
  void Write(std::string_view bytes);
  // Closes and reports what the close found; the file is closed even then.
  void Close();

  FileIdentity Identity() const;
  // Cuts the file (or lengthens it with zeros) to `length` bytes.
  void Truncate(std::uint64_t length);
  // Puts what was written on the disk.
  void Sync();
  // Takes room on the disk for the file to grow to `length` bytes, without changing its
  // size; false where the system or the file system cannot.
  bool Reserve(std::uint64_t length);
  // The advisory lock that copies of the game take on the record: shared to read it,
  // exclusive to change it. Gives false at once when another copy holds it. Released
  // when the file is closed. Only an account that may change the file can hold up its
  // writers (on POSIX the lock is a file beside it that only they may open; see
  // file_store.h).
  bool TryLock(bool exclusive);
  // Where the file lies, for its lock: its folder, held open by the file from now on,
  // and its name there. The file layer sets it as it opens the record.
  void SetPlace(Native folder, std::string name);

  static constexpr Native kClosed = -1;

 private:
  Native native_ = kClosed;
  Native folder_ = kClosed;
  std::string name_;
};

// The folder of the game's files.

// How far the game may trust the folder of its files.
enum class FolderTrust {
  kAny,         // a portable copy's own folder, wherever it was put
  kPlayersOwn,  // an installed copy's per-user folder, which must be the player's alone
};

// Opens the folder that holds the game's files and holds it for the rest of the run: a
// file of that folder is then always reached through this handle, so that a folder
// renamed, or a link or another folder put in its place, after the check is never
// followed. With kPlayersOwn a folder that is not the player's own is refused (a kNotOwn
// failure whose message says why): a link, another user's folder, one that others may
// write, or one below a folder that another user could change (another user's, or one
// others may write that lacks the sticky bit).
void HoldFolder(const std::string& folder, FolderTrust trust);

// The record file.

// How long a copy waits for another copy's write of the record (a write takes a few
// milliseconds; only a stopped copy holds the lock longer).
inline constexpr std::chrono::milliseconds kWriteLockWait{5000};
inline constexpr std::chrono::milliseconds kReadLockWait{2000};

// Takes the file's lock, waiting at most `wait`; whether it got it.
bool WaitForLock(TFile& file, bool exclusive, std::chrono::milliseconds wait);

// Opens an existing regular file for reading, under the shared lock when another copy
// lets go of it in time; a closed TFile when there is no file. Never blocks, whatever
// was put at the path. Refuses (with a kPath failure) what ReplaceContent refuses: a
// link another user owns, a link put in the file's place while it was being opened.
TFile OpenForReading(const std::string& path);

// Writes `bytes` to the new content, in order.
using ContentSink = std::function<void(std::string_view bytes)>;
// Produces the new content from the old file (a closed TFile when there is none yet).
using ContentProducer = std::function<void(TFile& old_file, const ContentSink& out)>;

// Replaces the content of the file at `path` by what `produce` writes, so that the file
// holds either its old content or the new one, whole. A file the user may not write is
// left as it is and the call fails. A writable file in a place where no new file can be
// made beside it is rewritten in place: the new content is prepared whole first, and a
// failure the system reports puts the old content back. The replaced file keeps its
// mode and, where the system allows, its owner and group. Links to the file are followed
// only when the user or the system's administrator owns them. Copies of the game take
// turns: the whole read-modify-write holds the file's exclusive lock.
void ReplaceContent(const std::string& path, const ContentProducer& produce);

// Opens an existing regular file for reading and writing, not through a link.
TFile OpenForUpdate(const std::string& path);

// The rewrite in place, the same on every system: `old_file` is the record open for
// reading (and locked), `out` the same file open for reading and writing. The whole new
// content is prepared first; room for it is reserved without changing the file's size;
// only the bytes from the first change on are written, the file is cut to its new
// length and synced. A failure the system reports on the way puts the old bytes back.
// Holds no more than the old and the new bytes from the first change on.
void RewriteInPlace(TFile& old_file, TFile& out, const ContentProducer& produce);

// For tests: the next write of RewriteInPlace takes only `bytes` bytes and then fails as
// on a full disk, once.
void FailNextRewriteAfter(std::uint64_t bytes);

// The game log.

enum class LogOpening {
  kCreate,  // create the file, or empty the one that is there
  kAppend,  // an existing file, written at its end
};

// Opens the log for writing. Only a regular file with no other name is ever written:
// a link, a hard link, a FIFO or a device at the path makes the call fail.
TFile OpenLog(const std::string& path, LogOpening how);

// Makes what was written to the file last where the system keeps files apart from the
// program (a browser's storage); on a desktop the file system has it already. The log
// calls it as it closes.
void Keep(const std::string& path);

// Whether something other than a directory is at the path.
bool Exists(const std::string& path);
// Removes the file when it is a regular file with no other name, as every file of the
// game's is; whether it did. Anything else at the path is not the game's to remove.
bool Remove(const std::string& path);

}  // namespace platform::fileops
