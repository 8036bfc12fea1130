#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// An INI text file in code page 932, read and written one value at a time; nothing is
// cached between calls. Reads never raise; a write that fails raises EIniFileException.
// A write replaces the file atomically (a temporary file, flushed, renamed over it),
// so the old file stays whole if anything goes wrong on the way.
class TIniFile {
 public:
  explicit TIniFile(std::string path);
  const std::string& FileName() const { return path_; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  std::int32_t ReadInteger(const std::string& section, const std::string& key,
                           std::int32_t def) const;
  void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);
  // Changes the integer at the key in one step under the file's lock: the stored value
  // (`def` when there is none, or no integer) is read, changed and written, so that copies
  // changing it at once lose none of their changes. Gives the value written.
  std::int32_t UpdateInteger(const std::string& section, const std::string& key, std::int32_t def,
                             const std::function<std::int32_t(std::int32_t)>& change);

  // The integer forms a stored value may take; nothing for any other text.
  static bool ParseInteger(const std::string& text, std::int32_t& out);

 private:
  std::string path_;
};

}  // namespace platform
