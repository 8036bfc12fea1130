#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "files/outcomes.h"
#include "platform/system/ini_file.h"

// The record file: the player's name, and per thinking mode a count of each outcome of
// files/outcomes.h under the outcome's key. These names are the file's keywords; they
// stay as they are for good.
namespace files {

inline constexpr char kRecordFileName[] = "Bingo.ini";
inline constexpr char kSectionMain[] = "MAIN";
inline constexpr char kKeyName[] = "NAME";
inline constexpr char kDefaultName[] = "名無し";

// The mode's section ("MODE0" …) from the mode table; nothing for an index outside it.
std::optional<std::string> ModeSection(int modeIndex);

// A mode's counters, one per row of kOutcomes.
using TRecord = std::array<std::int32_t, kOutcomeCount>;

// Reads each outcome's key of the mode's section, in the table's order, each 0 when
// missing; all 0 for a mode index outside the mode table.
TRecord ReadRecord(const platform::TIniFile& ini, int modeIndex);

}  // namespace files
