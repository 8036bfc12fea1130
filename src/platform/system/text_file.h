#pragma once
#include <string>
#include <string_view>

namespace platform {

// A text file variable: bound to a name, opened by Rewrite or Append, written line by
// line, closed. Every operation checks its outcome at once and raises EInOutError on
// failure. Text is UTF-8 here and code page 932 on disk; lines end in CR LF.
class TTextFile {
 public:
  TTextFile() = default;
  ~TTextFile();
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  void Assign(const std::string& path);
  const std::string& Path() const { return path_; }
  bool IsOpen() const { return fd_ >= 0; }

  // Creates the file empty (replacing it) and opens it for writing.
  void Rewrite();
  // Opens an existing file for writing at its end.
  void Append();
  void WriteLn(std::string_view text);
  void Write(std::string_view text);
  void Close();

 private:
  [[noreturn]] void Fail(int code, const char* what) const;
  void OpenWith(int flags, const char* what);
  void RequireOpen(const char* what) const;
  void WriteBytes(std::string_view bytes, const char* what);

  std::string path_;
  int fd_ = -1;
};

bool FileExists(const std::string& path);
// Deletes a file; returns whether it did.
bool DeleteFile(const std::string& path);

}  // namespace platform
