// The record file's reader and writer on any file content: nothing may crash, a value
// written reads back as written, and every line the write does not own keeps its bytes.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/system/cp932.h"
#include "platform/system/errors.h"
#include "platform/system/ini_file.h"
#include "scratch_dir.h"

namespace {

using platform::TIniFile;

// The names the game uses, in two letter cases, and a few others.
const char* const kNames[] = {"MAIN", "NAME", "MODE0", "MODE2", "WIN", "DRAW",
                              "main", "Win",  "mode0", "S",     "K"};
constexpr std::size_t kNameCount = std::size(kNames);
// The entries looked at before and after each write: every read streams the whole file,
// so a few well-chosen ones keep a run fast.
const char* const kProbeSections[] = {"MAIN", "MODE0", "mode2", "S"};
const char* const kProbeKeys[] = {"NAME", "WIN", "draw", "K"};

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Lines with their line ends, split as the reader splits them: CR LF, LF or CR.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || bytes[i] == '\r') {
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(bytes.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

bool Ended(const std::string& line) {
  return !line.empty() && (line.back() == '\n' || line.back() == '\r');
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

// The value as it must read back: one line, in what code page 932 can hold.
std::string ExpectedReadBack(std::string value) {
  for (char& c : value) {
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  }
  return platform::cp932::ToUtf8(platform::cp932::FromUtf8Lossy(value));
}

// `after` must be `before` with one entry of `key` replaced on its own line, or added as
// a line (and its section header) in one place; no other line may change.
void CheckOnlyTheEntryChanged(const std::string& before, const std::string& after,
                              const std::string& section, const std::string& key) {
  const std::vector<std::string> old_lines = Lines(before);
  const std::vector<std::string> new_lines = Lines(after);
  std::size_t prefix = 0;
  while (prefix < old_lines.size() && prefix < new_lines.size() &&
         old_lines[prefix] == new_lines[prefix])
    ++prefix;
  std::size_t suffix = 0;
  while (suffix < old_lines.size() - prefix && suffix < new_lines.size() - prefix &&
         old_lines[old_lines.size() - 1 - suffix] == new_lines[new_lines.size() - 1 - suffix])
    ++suffix;
  std::vector<std::string> removed(old_lines.begin() + prefix, old_lines.end() - suffix);
  std::vector<std::string> added(new_lines.begin() + prefix, new_lines.end() - suffix);

  if (removed.empty() && added.empty()) return;  // the same value written again
  if (removed.size() > 1) Fail("more than one old line changed");
  std::size_t next = 0;
  if (removed.size() == 1) {
    const std::string& old_line = removed[0];
    std::size_t eq = old_line.find('=');
    if (eq == std::string::npos && added.size() == 1) {
      // A key alone on its line, without "=": the write fills that very line.
      std::string bare = old_line;
      while (!bare.empty() && (bare.back() == '\r' || bare.back() == '\n')) bare.pop_back();
      if (added[0].compare(0, bare.size() + 1, bare + "=") == 0 && added[0].size() >= 2 &&
          added[0].substr(added[0].size() - 2) == "\r\n")
        return;
    }
    if (eq != std::string::npos && !added.empty() &&
        added[0].compare(0, eq + 1, old_line, 0, eq + 1) == 0 && added.size() == 1) {
      // The entry's own line: its key text and "=" stay, the rest is the new value.
      if (added[0].size() < eq + 3 || added[0].substr(added[0].size() - 2) != "\r\n")
        Fail("replaced entry does not end in CR LF");
      return;
    }
    // Otherwise only an unended last line may gain a line end before the new lines.
    if (Ended(old_line) || suffix != 0) Fail("a line that is not the entry changed");
    if (added.empty() || added[0] != old_line + "\r\n") Fail("unended last line was altered");
    next = 1;
  }
  const std::string header = "[" + section + "]\r\n";
  if (added.size() - next == 2 && added[next] == header) ++next;
  if (added.size() - next != 1) Fail("a write added other lines than its entry");
  const std::string& entry = added[next];
  if (entry.compare(0, key.size() + 1, key + "=") != 0 || entry.substr(entry.size() - 2) != "\r\n")
    Fail("the added line is not the entry");
}

const std::string& FilePath() {
  static const std::string path = fuzzing::ScratchDir() + "/Bingo.ini";
  return path;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string section = kNames[input.ConsumeIntegralInRange<std::size_t>(0, kNameCount - 1)];
  const std::string key = kNames[input.ConsumeIntegralInRange<std::size_t>(0, kNameCount - 1)];
  const bool as_integer = input.ConsumeBool();
  const std::int32_t number = input.ConsumeIntegral<std::int32_t>();
  // Short enough never to reach the 2047-byte cut of a read.
  const std::string value = input.ConsumeRandomLengthString(600);
  const std::string content = input.ConsumeRemainingBytesAsString();

  const std::string& path = FilePath();
  WriteFile(path, content);
  TIniFile ini(path);

  // Everything the other names read before the write.
  std::vector<std::string> others;
  for (const char* s : kProbeSections) {
    for (const char* k : kProbeKeys) {
      if (SameName(s, section) && SameName(k, key)) continue;
      others.push_back(ini.ReadString(s, k, "\x01missing"));
    }
  }

  std::string expected;
  try {
    if (as_integer) {
      ini.WriteInteger(section, key, number);
      expected = std::to_string(number);
    } else {
      ini.WriteString(section, key, value);
      expected = ExpectedReadBack(value);
    }
  } catch (const platform::EIniFileException&) {
    Fail("a write into a plain file failed");
  }
  const std::string after = ReadFile(path);

  if (ini.ReadString(section, key, "\x01missing") != expected) Fail("value does not read back");
  if (as_integer && ini.ReadInteger(section, key, number ^ 1) != number)
    Fail("integer does not read back");
  CheckOnlyTheEntryChanged(content, after, platform::cp932::FromUtf8Lossy(section),
                           platform::cp932::FromUtf8Lossy(key));

  std::size_t i = 0;
  for (const char* s : kProbeSections) {
    for (const char* k : kProbeKeys) {
      if (SameName(s, section) && SameName(k, key)) continue;
      if (ini.ReadString(s, k, "\x01missing") != others[i++]) Fail("another value changed");
    }
  }
  return 0;
}
