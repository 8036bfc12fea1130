#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/system/ini_file.h"

// The record file: the player's name and a win, loss and draw count per thinking mode.
// These names are the file's keywords; they stay as they are for good.
namespace files {

inline constexpr char kRecordFileName[] = "Bingo.ini";
inline constexpr char kSectionMain[] = "MAIN";
inline constexpr char kKeyName[] = "NAME";
inline constexpr char kDefaultName[] = "名無し";
inline constexpr char kKeyWin[] = "WIN";
inline constexpr char kKeyLose[] = "LOSE";
inline constexpr char kKeyDraw[] = "DRAW";

// The mode's section ("MODE0" …) from the mode table; nothing for an index outside it.
std::optional<std::string> ModeSection(int modeIndex);

struct TRecord {
  std::int32_t Win = 0;
  std::int32_t Lose = 0;
  std::int32_t Draw = 0;
};

// Reads WIN, LOSE and DRAW of the mode's section in this order, each 0 when missing;
// all 0 for a mode index outside the mode table.
TRecord ReadRecord(const platform::TIniFile& ini, int modeIndex);

}  // namespace files
