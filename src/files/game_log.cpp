/*
 * Builds each log line's text from a name, the mode table or a call, and writes single lines to
 * the log.
 */
#include "files/game_log.h"

#include "opponent/modes.h"

namespace files {

std::string StartLine(const std::string& playerName) { return playerName + "さん\u3000Start!"; }

std::optional<std::string> ModeLine(int modeIndex) {
  const opponent::ThinkingMode* mode = opponent::FindMode(modeIndex);
  if (mode == nullptr) return std::nullopt;
  return mode->log_line;
}

std::string YourCallLine(int index, const std::string& caption) {
  return "You:" + std::to_string(index) + "-" + caption;
}

std::string PCCallLine(int index, const std::string& caption) {
  return "PC:" + std::to_string(index) + "-" + caption;
}

void AddCardLetter(std::string& cardCode, unsigned number) {
  // The letter is an offset from 'A', so 3 gives 'C'; 0 and numbers above 25 add nothing.
  if (number >= 1 && number <= 25) cardCode += static_cast<char>('A' + number - 1);
}

void AppendLine(platform::TTextFile& log, const std::string& line) {
  // The log is opened for appending before each line and closed after it, so it stays closed
  // between calls.
  log.Append();
  log.WriteLn(line);
  log.Close();
}

}  // namespace files
