#include "platform/system/text_file.h"

#include <string>

#include "platform/system/cp932.h"
#include "platform/system/errors.h"

namespace platform {
namespace {

// The code the run-time library gives an operation on a file that is not open. It is
// not a system error code, so it gets its own text.
constexpr int kFileNotOpen = 103;

}  // namespace

void TTextFile::Assign(const std::string& path) { path_ = path; }

void TTextFile::Fail(int code, const std::string& reason, const char* what) const {
  throw EInOutError(
      code, "I/O error " + std::to_string(code) + " (" + reason + "): " + what + " " + path_);
}

void TTextFile::Fail(const fileops::EFileOperation& failure, const char* what) const {
  Fail(failure.Code, failure.what(), what);
}

void TTextFile::OpenWith(fileops::LogOpening how, const char* what) {
  // A file left open by an earlier failure is closed first. Its lines went out with
  // each write already, so a failing close of that stale file has nothing left to
  // report and must not keep the file from being opened again.
  file_ = fileops::TFile();
  try {
    file_ = fileops::OpenLog(path_, how);
  } catch (const fileops::EFileOperation& failure) {
    Fail(failure, what);
  }
}

void TTextFile::Rewrite() { OpenWith(fileops::LogOpening::kCreate, "cannot create"); }

void TTextFile::Append() { OpenWith(fileops::LogOpening::kAppend, "cannot append to"); }

void TTextFile::RequireOpen(const char* what) const {
  if (!file_.IsOpen()) Fail(kFileNotOpen, "File not open", what);
}

// Unbuffered on purpose: each line is handed to the system as soon as it is written.
void TTextFile::WriteBytes(std::string_view bytes, const char* what) {
  RequireOpen(what);
  try {
    file_.Write(bytes);
  } catch (const fileops::EFileOperation& failure) {
    Fail(failure, what);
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
  try {
    file_.Close();
  } catch (const fileops::EFileOperation& failure) {
    Fail(failure, "cannot close");
  }
}

bool FileExists(const std::string& path) { return fileops::Exists(path); }

bool DeleteFile(const std::string& path) { return fileops::Remove(path); }

}  // namespace platform
