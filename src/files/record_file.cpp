/*
 * Keeps the name and each mode's counters in the record file, or in name_ and run_ when there is
 * no path. Each method takes the file when there is one and memory otherwise, and checks mode
 * indexes with FindMode first.
 */
#include "files/record_file.h"

#include <limits>
#include <utility>

#include "opponent/modes.h"
#include "platform/system/files_place.h"

namespace files {

std::optional<std::string> ModeSection(int modeIndex) {
  const opponent::ThinkingMode* mode = opponent::FindMode(modeIndex);
  if (mode == nullptr) return std::nullopt;
  return mode->section;
}

TRecord ReadRecord(const platform::TIniFile& ini, int modeIndex) {
  TRecord r{};
  if (auto section = ModeSection(modeIndex))
    for (int k = 0; k < kOutcomeCount; ++k)
      r[static_cast<std::size_t>(k)] = ini.ReadInteger(*section, kOutcomes[k].key, 0);
  return r;
}

std::int32_t CountedOnce(std::int32_t stored) {
  // The counter saturates instead of overflowing: 41 becomes 42, and INT32_MAX stays INT32_MAX.
  return stored == std::numeric_limits<std::int32_t>::max() ? stored : stored + 1;
}

std::optional<std::string> RecordPath() {
  if (!platform::FilesKept()) return std::nullopt;
  return platform::FilesDir() + kRecordFileName;
}

TRecordFile::TRecordFile(std::optional<std::string> path) {
  if (path) file_.emplace(std::move(*path));
}

std::string TRecordFile::ReadName() const {
  if (!file_) return name_;
  return file_->ReadString(kSectionMain, kKeyName, kDefaultName);
}

void TRecordFile::WriteName(const std::string& name) {
  if (!file_) {
    name_ = name;
    return;
  }
  file_->WriteString(kSectionMain, kKeyName, name);
}

TRecord TRecordFile::Read(int modeIndex) const {
  if (file_) return ReadRecord(*file_, modeIndex);
  // The index is checked before run_ is indexed, so a mode outside the table reads as all zeros.
  if (!opponent::FindMode(modeIndex)) return TRecord{};
  return run_[static_cast<std::size_t>(modeIndex)];
}

std::int32_t TRecordFile::CountGame(int modeIndex, int outcome) {
  const std::optional<std::string> section = ModeSection(modeIndex);
  if (!section) return CountedOnce(0);
  // CountedOnce goes to UpdateInteger as the update, so the counter is read and rewritten in that
  // one call; a missing key starts from 0.
  if (file_) return file_->UpdateInteger(*section, kOutcomes[outcome].key, 0, CountedOnce);
  std::int32_t& count =
      run_[static_cast<std::size_t>(modeIndex)][static_cast<std::size_t>(outcome)];
  return count = CountedOnce(count);
}

}  // namespace files
