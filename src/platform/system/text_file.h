#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/file_ops.h"
#include "platform/system/messages.h"

namespace platform {

// A text file variable: bound to a name, opened by Rewrite or Append, written line by
// line, closed. Every operation checks its outcome at once and raises EInOutError on
// failure. Text is UTF-8 here and code page 932 on disk; lines end in CR LF.
class TTextFile {
 public:
  TTextFile() = default;
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  void Assign(const std::string& path);
  // Bound to no file, for a run that keeps no files: every operation does nothing.
  void AssignNone();
  const std::string& Path() const { return path_; }
  bool IsOpen() const { return file_.IsOpen(); }

  // Both open only a regular file with no other name: a link, a hard link, a FIFO or a
  // device in its place raises the I/O error, and nothing is written through it.
  // Begins the file afresh and opens it for writing: the regular file there goes first
  // (a writer that still has it open finds it gone), or, where it cannot go, is emptied.
  void Rewrite();
  // Opens an existing file for writing at its end. When the file that Rewrite made is
  // gone, or another file stands in its place (another copy's game start, a deletion by
  // hand), the file is lost to this game: OnLost hears of it once (without OnLost the
  // call raises the I/O error), and until the next Rewrite the writes and the close
  // do nothing, so that the game goes on.
  void Append();
  std::function<void(const std::exception&)> OnLost;
  void WriteLn(std::string_view text);
  void Write(std::string_view text);
  void Close();

 private:
  [[noreturn]] void Fail(int code, const std::string& reason, messages::LogStep what) const;
  [[noreturn]] void Fail(const fileops::EFileOperation& failure, messages::LogStep what) const;
  void OpenWith(fileops::LogOpening how, messages::LogStep what);
  void RequireOpen(messages::LogStep what) const;
  void WriteBytes(std::string_view bytes, messages::LogStep what);

  void Lose();

  std::string path_;
  bool none_ = false;
  fileops::TFile file_;
  // The file Rewrite made, and its size after this program's writes.
  std::optional<fileops::FileIdentity> own_;
  bool lost_ = false;
};

// Whether anything but a directory is at the path (a link counts as itself).
bool FileExists(const std::string& path);
// Deletes a regular file with no other name (nothing else: not a link, nor what it points
// to); returns whether it did.
bool DeleteFile(const std::string& path);

}  // namespace platform
