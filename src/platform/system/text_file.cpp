#include "platform/system/text_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "platform/system/cp932.h"
#include "platform/system/errors.h"

namespace platform {
namespace {

// The code the run-time library gives an operation on a file that is not open. It is
// not a system error code, so it gets its own text.
constexpr int kFileNotOpen = 103;

std::string Describe(int code) {
  if (code == kFileNotOpen) return "File not open";
  return std::system_category().message(code);
}

}  // namespace

TTextFile::~TTextFile() {
  if (fd_ >= 0) ::close(fd_);
}

void TTextFile::Assign(const std::string& path) { path_ = path; }

void TTextFile::Fail(int code, const char* what) const {
  throw EInOutError(code, "I/O error " + std::to_string(code) + " (" + Describe(code) +
                              "): " + what + " " + path_);
}

void TTextFile::OpenWith(int flags, const char* what) {
  // A file left open by an earlier failure is closed first. Its lines went out with
  // write() already, so a failing close of that stale descriptor has nothing left to
  // report and must not keep the file from being opened again.
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  int fd;
  do {
    fd = ::open(path_.c_str(), flags | O_WRONLY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) Fail(errno, what);
  fd_ = fd;
}

void TTextFile::Rewrite() { OpenWith(O_CREAT | O_TRUNC, "cannot create"); }

void TTextFile::Append() { OpenWith(O_APPEND, "cannot append to"); }

void TTextFile::RequireOpen(const char* what) const {
  if (fd_ < 0) Fail(kFileNotOpen, what);
}

// Unbuffered on purpose: each line is handed to the system as soon as it is written.
void TTextFile::WriteBytes(std::string_view bytes, const char* what) {
  RequireOpen(what);
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno, what);
    }
    if (n == 0) Fail(ENOSPC, what);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TTextFile::WriteLn(std::string_view text) {
  WriteBytes(cp932::FromUtf8Lossy(text) + "\r\n", "cannot write to");
}

void TTextFile::Write(std::string_view text) {
  WriteBytes(cp932::FromUtf8Lossy(text), "cannot write to");
}

void TTextFile::Close() {
  RequireOpen("cannot close");
  int fd = fd_;
  fd_ = -1;
  // On Linux the descriptor is gone even when close() reports EINTR; retrying could
  // close a descriptor that another part of the program has opened meanwhile.
  if (::close(fd) != 0 && errno != EINTR) Fail(errno, "cannot close");
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DeleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace platform
