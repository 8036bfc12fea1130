#include "files/game_log.h"

namespace files {

std::string StartLine(const std::string& playerName) { return playerName + "さん\u3000Start!"; }

std::optional<std::string> ModeLine(int modeIndex) {
  if (modeIndex < 0 || modeIndex > 2) return std::nullopt;
  return "Mod" + std::to_string(modeIndex + 1);
}

std::string YourCallLine(int index, const std::string& caption) {
  return "You:" + std::to_string(index) + "-" + caption;
}

std::string PCCallLine(int index, const std::string& caption) {
  return "PC:" + std::to_string(index) + "-" + caption;
}

void AddCardLetter(std::string& cardCode, unsigned number) {
  if (number >= 1 && number <= 25) cardCode += static_cast<char>('A' + number - 1);
}

void AppendLine(platform::TTextFile& log, const std::string& line) {
  log.Append();
  log.WriteLn(line);
  log.Close();
}

}  // namespace files
