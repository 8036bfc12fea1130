#include "files/record_file.h"

namespace files {

std::optional<std::string> ModeSection(int modeIndex) {
  if (modeIndex < 0 || modeIndex > 2) return std::nullopt;
  return "MODE" + std::to_string(modeIndex);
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

std::string Trim(const std::string& s) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace files
