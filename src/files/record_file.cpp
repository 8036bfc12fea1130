#include "files/record_file.h"

#include "opponent/modes.h"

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

}  // namespace files
