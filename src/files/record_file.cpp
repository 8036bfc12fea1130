#include "files/record_file.h"

#include "opponent/modes.h"

namespace files {

std::optional<std::string> ModeSection(int modeIndex) {
  const opponent::ThinkingMode* mode = opponent::FindMode(modeIndex);
  if (mode == nullptr) return std::nullopt;
  return mode->section;
}

TRecord ReadRecord(const platform::TIniFile& ini, int modeIndex) {
  TRecord r;
  if (auto section = ModeSection(modeIndex)) {
    r.Win = ini.ReadInteger(*section, kKeyWin, 0);
    r.Lose = ini.ReadInteger(*section, kKeyLose, 0);
    r.Draw = ini.ReadInteger(*section, kKeyDraw, 0);
  }
  return r;
}

}  // namespace files
