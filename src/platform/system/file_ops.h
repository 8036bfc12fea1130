#pragma once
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

  static constexpr Native kClosed = -1;

 private:
  Native native_ = kClosed;
};

// The record file.

// Opens an existing regular file for reading; a closed TFile when there is no file.
// Never blocks, whatever was put at the path.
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
// only where nobody else could have planted them.
void ReplaceContent(const std::string& path, const ContentProducer& produce);

// The game log.

enum class LogOpening {
  kCreate,  // create the file, or empty the one that is there
  kAppend,  // an existing file, written at its end
};

// Opens the log for writing. Only a regular file with no other name is ever written:
// a link, a hard link, a FIFO or a device at the path makes the call fail.
TFile OpenLog(const std::string& path, LogOpening how);

// Whether something other than a directory is at the path.
bool Exists(const std::string& path);
// Removes the file; whether it did.
bool Remove(const std::string& path);

}  // namespace platform::fileops
