#include "platform/system/ini_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/cp932.h"
#include "platform/system/errors.h"
#include "platform/system/file_ops.h"
#include "platform/system/messages.h"

// The file, as this class reads and writes it:
//
// - Lines end in CR LF when we write them; reading takes CR LF, LF alone or CR alone.
// - A line whose first non-blank character is "[" and which holds a "]" starts a section;
//   its name is the text between the "[" and the line's last "]", blanks around it
//   ignored. An entry is a line "key=value", split at the first "=" (a line that starts
//   with "=" has an empty key). A line of text without "=" is its key with no value: it
//   reads as the default, and a write fills that line. Blank lines and a "[" without "]"
//   are neither and are carried along untouched.
// - Section and key names match without regard to the case of ASCII letters.
// - Blanks (bytes of code 32 or below) around a key and a value do not count. A value in
//   matching quotes (both '"' or both '\'') is read without that one pair. Only the first
//   2047 bytes of a value are read, cut before a double-byte character rather than inside.
// - If a section name occurs more than once, only its first occurrence is the section;
//   if a key occurs more than once in it, only its first line is the entry. This holds
//   for reading and for writing alike, so a write changes the very entry a read finds.
// - Entries above the first section belong to no section and are never found.
// - Text is code page 932 on disk and UTF-8 in the program; only values are converted.
//   Lines that a write does not change keep their bytes exactly, whatever they hold.
// - No blank line is put before a section that a write adds at the end of the file.
//
// Only the first KB of a name and the first 2 KB of the value being looked up are ever
// kept in memory, so a read never holds a whole line, let alone the whole file.

namespace platform {
namespace {

constexpr std::size_t kMaxValueBytes = 2047;
// Names longer than this are kept no further and never match; ours are a few letters.
constexpr std::size_t kMaxNameBytes = 1024;
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr char kLineEnd[] = "\r\n";

bool IsBlank(unsigned char c) { return c <= 32; }

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

unsigned char AsciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// ASCII letters match either case; the second byte of a double-byte character can look
// like an ASCII letter, so those characters match only byte for byte.
bool NamesMatch(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i];
    if (IsLeadByte(x) && i + 1 < a.size()) {
      if (x != static_cast<unsigned char>(b[i]) || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (AsciiLower(x) != AsciiLower(b[i])) {
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Reading line by line

// Takes in one line as its bytes stream past and keeps only what a lookup needs: what
// kind of line it is, its name, where an entry's value starts, and, for the entry being
// looked up, the first bytes of its value.
class LineParser {
 public:
  // kKeyOnly: a line of text with no "=", which names a key with no value.
  enum class Kind { kOther, kSection, kEntry, kKeyOnly };

  // Entries with this key (none if null) keep their value for Value().
  void SetWantedKey(const std::string* key) { wanted_key_ = key; }

  void Start();
  void Feed(const char* bytes, std::size_t count);
  void Finish();

  Kind kind() const { return kind_; }
  bool NameIs(std::string_view name) const { return !name_too_long_ && NamesMatch(name_, name); }
  // For an entry: the offset in the line of the byte after the "=".
  std::size_t ValueOffset() const { return value_offset_; }
  // The bytes of the line, its line end not counted.
  std::size_t Length() const { return offset_; }
  bool HasValue() const { return capture_; }
  std::string Value() const;

 private:
  enum class State { kLead, kSection, kKey, kValueLead, kValue, kDone };
  // A quote, then the most bytes of a value that are ever read.
  static constexpr std::size_t kValueKeep = kMaxValueBytes + 1;

  // Leading blanks are dropped, and blanks are held back until a later byte shows they
  // lie inside the name: trailing blanks never count against the name's limit.
  void AddNameByte(unsigned char c) {
    if (IsBlank(c)) {
      if (name_.empty() && !name_too_long_) return;
      if (name_.size() + held_blanks_.size() < kMaxNameBytes) {
        held_blanks_ += static_cast<char>(c);
      } else {
        blanks_overflow_ = true;
      }
      return;
    }
    if (blanks_overflow_) name_too_long_ = true;
    name_ += held_blanks_;
    held_blanks_.clear();
    blanks_overflow_ = false;
    if (name_.size() < kMaxNameBytes) {
      name_ += static_cast<char>(c);
    } else {
      name_too_long_ = true;
    }
  }
  void TrimName() {
    held_blanks_.clear();
    blanks_overflow_ = false;
  }
  void StartValue(std::size_t offset);

  const std::string* wanted_key_ = nullptr;
  State state_ = State::kLead;
  Kind kind_ = Kind::kOther;
  std::size_t offset_ = 0;  // bytes of the line seen so far
  std::string name_;
  bool name_too_long_ = false;
  std::string held_blanks_;  // blanks after the name so far
  bool blanks_overflow_ = false;
  bool trail_byte_next_ = false;
  // A section header's name ends at its last "]": where, and whether it was too long.
  bool section_closed_ = false;
  std::size_t section_name_end_ = 0;
  bool section_name_too_long_ = false;
  std::size_t value_offset_ = 0;
  bool capture_ = false;
  std::string value_;              // the first kValueKeep bytes after the leading blanks
  std::size_t value_length_ = 0;   // all bytes after the leading blanks
  std::size_t value_trimmed_ = 0;  // the same, up to the last non-blank byte
  unsigned char value_last_ = 0;   // the last non-blank byte
};

void LineParser::Start() {
  state_ = State::kLead;
  kind_ = Kind::kOther;
  offset_ = 0;
  name_.clear();
  name_too_long_ = false;
  held_blanks_.clear();
  blanks_overflow_ = false;
  trail_byte_next_ = false;
  section_closed_ = false;
  section_name_end_ = 0;
  section_name_too_long_ = false;
  value_offset_ = 0;
  capture_ = false;
  value_.clear();
  value_length_ = 0;
  value_trimmed_ = 0;
  value_last_ = 0;
}

void LineParser::Feed(const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count && state_ != State::kDone; ++i) {
    unsigned char c = bytes[i];
    switch (state_) {
      case State::kLead:
        if (IsBlank(c)) break;
        if (c == '[') {
          state_ = State::kSection;
        } else if (c == '=') {
          StartValue(offset_ + i + 1);  // an entry whose name is empty
        } else {
          state_ = State::kKey;
          AddNameByte(c);
        }
        break;
      case State::kSection:
        if (trail_byte_next_) {
          trail_byte_next_ = false;
        } else if (c == ']') {
          // A later "]" on the line moves the end: "[A]B]" names the section "A]B".
          section_closed_ = true;
          section_name_end_ = name_.size();
          section_name_too_long_ = name_too_long_;
        } else {
          trail_byte_next_ = IsLeadByte(c);
        }
        AddNameByte(c);
        break;
      case State::kKey:
        if (c == '=') {
          StartValue(offset_ + i + 1);
        } else {
          AddNameByte(c);
        }
        break;
      case State::kValueLead:
        if (IsBlank(c)) break;
        state_ = State::kValue;
        [[fallthrough]];
      case State::kValue:
        if (value_.size() < kValueKeep) value_ += static_cast<char>(c);
        ++value_length_;
        if (!IsBlank(c)) {
          value_trimmed_ = value_length_;
          value_last_ = c;
        }
        break;
      case State::kDone:
        break;
    }
  }
  offset_ += count;
}

void LineParser::StartValue(std::size_t offset) {
  kind_ = Kind::kEntry;
  value_offset_ = offset;
  TrimName();
  capture_ = wanted_key_ != nullptr && NameIs(*wanted_key_);
  state_ = capture_ ? State::kValueLead : State::kDone;
}

void LineParser::Finish() {
  if (state_ == State::kSection) {
    // A "[" without "]" is neither a section nor an entry.
    if (section_closed_) {
      kind_ = Kind::kSection;
      name_.resize(section_name_end_);
      name_too_long_ = section_name_too_long_;
    }
  } else if (state_ == State::kKey) {
    kind_ = Kind::kKeyOnly;
    TrimName();
  }
}

std::string LineParser::Value() const {
  std::size_t begin = 0;
  std::size_t end = value_trimmed_;
  unsigned char first = value_.empty() ? 0 : value_[0];
  if (end >= 2 && (first == '"' || first == '\'') && value_last_ == first) {
    begin = 1;
    --end;
  }
  if (end - begin > kMaxValueBytes) {
    std::size_t cut = begin;
    while (true) {
      std::size_t width = IsLeadByte(value_[cut]) ? 2 : 1;
      if (cut + width > begin + kMaxValueBytes) break;
      cut += width;
    }
    end = cut;
  }
  return value_.substr(begin, end - begin);
}

// Where a line lies in the file.
struct LineSpan {
  std::uint64_t start;  // its first byte
  std::uint64_t end;    // the first byte after its line end
  bool terminated;      // whether it has a line end (only the last line may lack one)
};

// Reads `file` from where it stands to its end in chunks and splits it into lines at CR
// LF, LF or CR. The content of each line goes to on_bytes, possibly in pieces; then the
// line goes to on_line, which returns false to stop there.
template <class OnBytes, class OnLine>
void ForEachLine(fileops::TFile& file, OnBytes on_bytes, OnLine on_line) {
  std::vector<char> buffer(kChunkBytes);
  std::uint64_t pos = 0;  // file offset of buffer[0]
  std::uint64_t line_start = 0;
  bool after_cr = false;  // the last chunk ended in CR; an LF first in this one is its pair
  for (;;) {
    const std::size_t size = file.Read(buffer.data(), buffer.size());
    if (size == 0) break;
    const char* data = buffer.data();
    std::size_t i = 0;
    if (after_cr) {
      after_cr = false;
      std::uint64_t end = pos + (data[0] == '\n' ? 1 : 0);
      if (!on_line(LineSpan{line_start, end, true})) return;
      line_start = end;
      i = static_cast<std::size_t>(end - pos);
    }
    while (i < size) {
      std::size_t j = i;
      while (j < size && data[j] != '\r' && data[j] != '\n') ++j;
      if (j > i) on_bytes(data + i, j - i);
      if (j == size) break;
      if (data[j] == '\r' && j + 1 == size) {
        after_cr = true;
        break;
      }
      std::uint64_t end = pos + j + (data[j] == '\r' && data[j + 1] == '\n' ? 2 : 1);
      if (!on_line(LineSpan{line_start, end, true})) return;
      line_start = end;
      i = static_cast<std::size_t>(end - pos);
    }
    pos += size;
  }
  if (after_cr) {
    on_line(LineSpan{line_start, pos, true});
  } else if (pos > line_start) {
    on_line(LineSpan{line_start, pos, false});
  }
}

// The raw bytes of the value of key in section, if the file has that entry.
std::optional<std::string> LookUp(fileops::TFile& file, const std::string& section,
                                  const std::string& key) {
  LineParser line;
  bool in_section = false;
  std::optional<std::string> value;
  ForEachLine(
      file, [&](const char* bytes, std::size_t count) { line.Feed(bytes, count); },
      [&](const LineSpan&) {
        line.Finish();
        bool go_on = true;
        if (line.kind() == LineParser::Kind::kSection) {
          if (in_section) {
            go_on = false;  // the first section of that name has ended
          } else if (line.NameIs(section)) {
            in_section = true;
            line.SetWantedKey(&key);
          }
        } else if (line.kind() == LineParser::Kind::kEntry && line.HasValue()) {
          value = line.Value();
          go_on = false;
        } else if (in_section && line.kind() == LineParser::Kind::kKeyOnly && line.NameIs(key)) {
          go_on = false;  // the key, with nothing to read: the default
        }
        line.Start();
        return go_on;
      });
  return value;
}

// ---------------------------------------------------------------------------------------
// Writing

// CR, LF and NUL become spaces in anything we write, so that no text can add a line to
// the file or end one early.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  }
  return text;
}

std::string NameBytes(const std::string& name) { return cp932::FromUtf8Lossy(OneLine(name)); }

// The bytes stored for a value. Besides OneLine and "?" for each character that code
// page 932 cannot hold, a value that would not read back as itself (blanks at either
// end, or the same quote character first and last) is put in double quotes, of which
// reading takes off exactly that one pair.
std::string StoredValue(const std::string& value) {
  std::string bytes = cp932::FromUtf8Lossy(OneLine(value));
  if (bytes.empty()) return bytes;
  unsigned char first = bytes.front();
  unsigned char last = bytes.back();
  bool quoted = bytes.size() >= 2 && (first == '"' || first == '\'') && last == first;
  if (IsBlank(first) || IsBlank(last) || quoted) return '"' + bytes + '"';
  return bytes;
}

// Where the new content departs from the old file.
struct EditPlan {
  bool section_found = false;
  bool key_found = false;
  bool key_needs_equals = false;       // the key's line is the key alone
  std::uint64_t cut_begin = 0;         // key found: its old value starts here
  std::uint64_t cut_end = 0;           // and its line, line end included, ends here
  std::uint64_t insert_at = 0;         // key missing from the section: its entry goes here
  bool insert_needs_line_end = false;  // the line before insert_at has no line end
  bool last_line_unterminated = false;
};

EditPlan PlanEdit(fileops::TFile& file, const std::string& section, const std::string& key) {
  EditPlan plan;
  LineParser line;
  bool in_section = false;
  ForEachLine(
      file, [&](const char* bytes, std::size_t count) { line.Feed(bytes, count); },
      [&](const LineSpan& span) {
        line.Finish();
        bool go_on = true;
        plan.last_line_unterminated = !span.terminated;
        if (line.kind() == LineParser::Kind::kSection) {
          if (in_section) {
            go_on = false;
          } else if (line.NameIs(section)) {
            in_section = plan.section_found = true;
            plan.insert_at = span.end;
            plan.insert_needs_line_end = !span.terminated;
          }
        } else if (in_section && line.kind() == LineParser::Kind::kEntry) {
          if (line.NameIs(key)) {
            plan.key_found = true;
            plan.cut_begin = span.start + line.ValueOffset();
            plan.cut_end = span.end;
            go_on = false;
          } else {
            // After the section's last entry, before the blank lines and comments that
            // trail it (those tend to belong to whatever comes next).
            plan.insert_at = span.end;
            plan.insert_needs_line_end = !span.terminated;
          }
        } else if (in_section && line.kind() == LineParser::Kind::kKeyOnly && line.NameIs(key)) {
          plan.key_found = plan.key_needs_equals = true;
          plan.cut_begin = span.start + line.Length();
          plan.cut_end = span.end;
          go_on = false;
        }
        line.Start();
        return go_on;
      });
  return plan;
}

// Copies `count` bytes, or everything up to the end if count is nothing.
void Copy(fileops::TFile& in, const fileops::ContentSink& out, std::optional<std::uint64_t> count) {
  std::vector<char> buffer(kChunkBytes);
  std::uint64_t left = count.value_or(std::numeric_limits<std::uint64_t>::max());
  while (left > 0) {
    std::size_t got = in.Read(buffer.data(), std::min<std::uint64_t>(left, buffer.size()));
    if (got == 0) {
      if (count)
        throw fileops::EFileOperation(EIO, fileops::FailureKind::kOther,
                                      messages::kShrankWhileReading);
      return;
    }
    out(std::string_view(buffer.data(), got));
    left -= got;
  }
}

// Streams the new content of the file into `out`: the old bytes, with the one change.
void WriteEdited(fileops::TFile& in, const fileops::ContentSink& out, const std::string& section,
                 const std::string& key, const std::string& value) {
  std::string entry = key + "=" + value + kLineEnd;
  if (!in.IsOpen()) {
    out("[" + section + "]" + kLineEnd + entry);
    return;
  }
  EditPlan plan = PlanEdit(in, section, key);
  in.Seek(0);
  if (plan.key_found) {
    // The key and "=" stay as they stand; the rest of the line is the new value.
    Copy(in, out, plan.cut_begin);
    out((plan.key_needs_equals ? "=" : "") + value + kLineEnd);
    in.Seek(plan.cut_end);
    Copy(in, out, std::nullopt);
  } else if (plan.section_found) {
    Copy(in, out, plan.insert_at);
    if (plan.insert_needs_line_end) out(kLineEnd);
    out(entry);
    Copy(in, out, std::nullopt);
  } else {
    Copy(in, out, std::nullopt);
    if (plan.last_line_unterminated) out(kLineEnd);
    out("[" + section + "]" + kLineEnd + entry);
  }
}

bool ParseHex(std::string_view digits, std::int32_t& out) {
  if (digits.empty()) return false;
  std::uint64_t value = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    value = value * 16 + static_cast<std::uint64_t>(digit);
    if (value > 0xFFFFFFFFu) return false;
  }
  // Eight hex digits are the bits of a 32-bit value: $FFFFFFFF is -1.
  out = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return true;
}

bool ParseDecimal(std::string_view text, std::int32_t& out) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > kLimit) return false;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return false;
  out = static_cast<std::int32_t>(value);
  return true;
}

// The value to store, in the file's bytes, from the old file (a closed TFile when there is
// none yet).
using ValueOf = std::function<std::string(fileops::TFile& old_file)>;

// Replaces the entry's value in the file at `path` by what `value_of` gives, read under
// the write's lock.
void EditEntry(const std::string& path, const std::string& section, const std::string& key,
               const ValueOf& value_of) {
  const std::string section_bytes = NameBytes(section);
  const std::string key_bytes = NameBytes(key);
  try {
    fileops::ReplaceContent(path, [&](fileops::TFile& old_file, const fileops::ContentSink& out) {
      const std::string value_bytes = value_of(old_file);
      if (old_file.IsOpen()) old_file.Seek(0);
      WriteEdited(old_file, out, section_bytes, key_bytes, value_bytes);
    });
  } catch (const fileops::EFileOperation& failure) {
    throw EIniFileException(messages::CouldNotWrite(path, failure.what()));
  } catch (const std::bad_alloc&) {
    // The rewrite in place holds the new content whole before it changes a byte: the
    // file is as it was.
    throw EIniFileException(messages::CouldNotWrite(path, messages::kOutOfMemory));
  }
}

}  // namespace

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  std::optional<std::string> raw;
  try {
    fileops::TFile file = fileops::OpenForReading(path_);
    if (file.IsOpen()) raw = LookUp(file, NameBytes(section), NameBytes(key));
  } catch (const fileops::EFileOperation& failure) {
    // A file that is not there, or cannot be a record, reads as the defaults. A process
    // that has run out of descriptors or memory could read nothing at all; showing
    // defaults then would show a record that is not the player's.
    if (failure.Kind == fileops::FailureKind::kResources) {
      throw EIniFileException(messages::CouldNotRead(path_, failure.what()));
    }
  } catch (const std::bad_alloc&) {
    throw EIniFileException(messages::CouldNotRead(path_, messages::kOutOfMemory));
  }
  return raw ? cp932::ToUtf8(*raw) : def;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  const std::string value_bytes = StoredValue(value);
  EditEntry(path_, section, key, [&](fileops::TFile&) { return value_bytes; });
}

std::int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key,
                                   std::int32_t def) const {
  std::int32_t value;
  return ParseInteger(ReadString(section, key, ""), value) ? value : def;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key,
                            std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

std::int32_t TIniFile::UpdateInteger(const std::string& section, const std::string& key,
                                     std::int32_t def,
                                     const std::function<std::int32_t(std::int32_t)>& change) {
  const std::string section_bytes = NameBytes(section);
  const std::string key_bytes = NameBytes(key);
  std::int32_t written = def;
  // Read from the old file the write holds locked: no other copy's write comes between.
  EditEntry(path_, section, key, [&](fileops::TFile& old_file) {
    std::int32_t stored = def;
    std::optional<std::string> raw;
    if (old_file.IsOpen()) raw = LookUp(old_file, section_bytes, key_bytes);
    if (raw && !ParseInteger(cp932::ToUtf8(*raw), stored)) stored = def;
    written = change(stored);
    return std::to_string(written);
  });
  return written;
}

bool TIniFile::ParseInteger(const std::string& text, std::int32_t& out) {
  std::string_view rest(text);
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  if (rest.starts_with("0x") || rest.starts_with("0X")) return ParseHex(rest.substr(2), out);
  if (!rest.empty() && (rest[0] == 'x' || rest[0] == 'X' || rest[0] == '$')) {
    return ParseHex(rest.substr(1), out);
  }
  return ParseDecimal(rest, out);
}

}  // namespace platform
