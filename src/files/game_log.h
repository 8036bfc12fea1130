#pragma once
#include <optional>
#include <string>

#include "platform/system/text_file.h"

// The game log: one game per file, every line's exact form defined once here.
namespace files {

inline constexpr char kLogFileName[] = "bingo.log";

// The name, "さん", an ideographic space, "Start!".
std::string StartLine(const std::string& playerName);
// The mode's line ("Mod1" …) from the mode table; nothing for an index outside it.
std::optional<std::string> ModeLine(int modeIndex);
// "You:" or "PC:", the cell index, "-", the number in that cell.
std::string YourCallLine(int index, const std::string& caption);
std::string PCCallLine(int index, const std::string& caption);
// Appends the letter for `number` (1 is "A" … 25 is "Y"); any other number adds nothing.
void AddCardLetter(std::string& cardCode, unsigned number);

// The result's line is its outcome's log_line (files/outcomes.h); then comes this one.
inline constexpr char kClosingLine[] = "終了";
inline constexpr char kQuitMark[] = "End";  // written with no line end

// One line appended with its own open and close: append, write, close, each checked.
void AppendLine(platform::TTextFile& log, const std::string& line);

}  // namespace files
