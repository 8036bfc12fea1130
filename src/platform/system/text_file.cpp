#include "platform/system/text_file.h"

#include <string>

#include "platform/system/cp932.h"
#include "platform/system/errors.h"

namespace platform {
namespace {

// The code the run-time library gives an operation on a file that is not open. It is
// not a system error code, so it gets its own text.
constexpr int kFileNotOpen = 103;
// The code for a file that is not there (ENOENT, and ERROR_FILE_NOT_FOUND on Windows).
constexpr int kLogLost = 2;

}  // namespace

void TTextFile::Assign(const std::string& path) {
  path_ = path;
  none_ = false;
  lost_ = false;
}

void TTextFile::AssignNone() {
  path_.clear();
  none_ = true;
  file_ = fileops::TFile();
  own_.reset();
  lost_ = true;
}

void TTextFile::Fail(int code, const std::string& reason, messages::LogStep what) const {
  throw EInOutError(code, messages::LogFailed(code, reason, what, path_));
}

void TTextFile::Fail(const fileops::EFileOperation& failure, messages::LogStep what) const {
  Fail(failure.Code, failure.what(), what);
}

void TTextFile::OpenWith(fileops::LogOpening how, messages::LogStep what) {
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

void TTextFile::Rewrite() {
  if (none_) return;
  own_.reset();
  lost_ = false;
  fileops::Remove(path_);
  OpenWith(fileops::LogOpening::kCreate, messages::LogStep::kCreate);
  own_ = file_.Identity();
}

void TTextFile::Append() {
  if (lost_) return;
  if (!own_) return OpenWith(fileops::LogOpening::kAppend, messages::LogStep::kAppend);
  file_ = fileops::TFile();
  try {
    file_ = fileops::OpenLog(path_, fileops::LogOpening::kAppend);
  } catch (const fileops::EFileOperation& failure) {
    // Not there, or removed between the open and its checks.
    if (fileops::Exists(path_) && failure.Code != kLogLost)
      Fail(failure, messages::LogStep::kAppend);
    return Lose();
  }
  // Another file, or this one grown by another writer: no longer this game's log.
  const fileops::FileIdentity now = file_.Identity();
  if (!now.SameFile(*own_) || now.size != own_->size) {
    file_ = fileops::TFile();
    Lose();
  }
}

void TTextFile::Lose() {
  own_.reset();
  lost_ = true;
  const EInOutError error(kLogLost, messages::LogFailed(kLogLost, messages::kLogLost,
                                                        messages::LogStep::kAppend, path_));
  if (!OnLost) throw error;
  OnLost(error);
}

void TTextFile::RequireOpen(messages::LogStep what) const {
  if (!file_.IsOpen()) Fail(kFileNotOpen, messages::kFileNotOpen, what);
}

// Unbuffered on purpose: each line is handed to the system as soon as it is written.
void TTextFile::WriteBytes(std::string_view bytes, messages::LogStep what) {
  if (lost_) return;
  RequireOpen(what);
  try {
    file_.Write(bytes);
    if (own_) own_->size += bytes.size();
  } catch (const fileops::EFileOperation& failure) {
    // Part of the bytes may have gone in: the size is the file's own again.
    if (own_) {
      try {
        own_->size = file_.Identity().size;
      } catch (const fileops::EFileOperation&) {
      }
    }
    Fail(failure, what);
  }
}

void TTextFile::WriteLn(std::string_view text) {
  WriteBytes(cp932::FromUtf8Lossy(text) + "\r\n", messages::LogStep::kWrite);
}

void TTextFile::Write(std::string_view text) {
  WriteBytes(cp932::FromUtf8Lossy(text), messages::LogStep::kWrite);
}

void TTextFile::Close() {
  if (lost_) return;
  RequireOpen(messages::LogStep::kClose);
  try {
    file_.Close();
  } catch (const fileops::EFileOperation& failure) {
    Fail(failure, messages::LogStep::kClose);
  }
  fileops::Keep(path_);
}

bool FileExists(const std::string& path) { return fileops::Exists(path); }

bool DeleteFile(const std::string& path) { return fileops::Remove(path); }

}  // namespace platform
