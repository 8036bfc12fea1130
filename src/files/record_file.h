#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "files/outcomes.h"
#include "opponent/modes.h"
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

// A counter after one more game. A counter at the top of its range stays there rather
// than turn negative.
std::int32_t CountedOnce(std::int32_t stored);

// Where the record is kept this run: in the folder of the game's files; nothing in a run
// whose folder was refused, which keeps no files.
std::optional<std::string> RecordPath();

// The record as the game keeps it: in the record file, or, in a run that keeps no files,
// in memory for the run alone, so that the counters still count the run's games.
class TRecordFile {
 public:
  // The record file at `path`; the run's own record when there is none.
  explicit TRecordFile(std::optional<std::string> path);

  // The player's name, the default name when none is stored.
  std::string ReadName() const;
  void WriteName(const std::string& name);
  // The mode's counters, as ReadRecord gives them.
  TRecord Read(int modeIndex) const;
  // One more game of row `outcome` in the mode's record, counted in one step under the
  // file's lock, so that copies ending games at once lose none; gives the count written.
  // For a mode index outside the mode table nothing is written, and the count is this
  // game alone.
  std::int32_t CountGame(int modeIndex, int outcome);

 private:
  std::optional<platform::TIniFile> file_;
  std::string name_ = kDefaultName;
  std::array<TRecord, opponent::kModeCount> run_{};
};

}  // namespace files
