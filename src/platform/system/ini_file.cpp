#include "platform/system/ini_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/system/cp932.h"
#include "platform/system/errors.h"

// The file, as this class reads and writes it:
//
// - Lines end in CR LF when we write them; reading takes CR LF, LF alone or CR alone.
// - A line whose first non-blank character is "[" and which holds a "]" starts a section;
//   its name is the text between the brackets, blanks around it ignored. An entry is a
//   line "key=value", split at the first "=". Any other line (comments, blank lines,
//   garbage, a "[" without "]") is neither and is carried along untouched.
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

// A failed system call on the way to writing the file.
struct IoFailure {
  int code;
  const char* reason = nullptr;  // instead of the system's text for the code
  std::string Message() const {
    return reason != nullptr ? reason : std::system_category().message(code);
  }
};

// ---------------------------------------------------------------------------------------
// Reading line by line

// Takes in one line as its bytes stream past and keeps only what a lookup needs: what
// kind of line it is, its name, where an entry's value starts, and, for the entry being
// looked up, the first bytes of its value.
class LineParser {
 public:
  enum class Kind { kOther, kSection, kEntry };

  // Entries with this key (none if null) keep their value for Value().
  void SetWantedKey(const std::string* key) { wanted_key_ = key; }

  void Start();
  void Feed(const char* bytes, std::size_t count);
  void Finish();

  Kind kind() const { return kind_; }
  bool NameIs(std::string_view name) const { return !name_too_long_ && NamesMatch(name_, name); }
  // For an entry: the offset in the line of the byte after the "=".
  std::size_t ValueOffset() const { return value_offset_; }
  bool HasValue() const { return capture_; }
  std::string Value() const;

 private:
  enum class State { kLead, kSection, kKey, kValueLead, kValue, kDone };
  // A quote, then the most bytes of a value that are ever read.
  static constexpr std::size_t kValueKeep = kMaxValueBytes + 1;

  void AddNameByte(unsigned char c) {
    if (name_.size() < kMaxNameBytes) {
      name_ += static_cast<char>(c);
    } else {
      name_too_long_ = true;
    }
  }
  void TrimName() {
    while (!name_.empty() && IsBlank(name_.back())) name_.pop_back();
  }

  const std::string* wanted_key_ = nullptr;
  State state_ = State::kLead;
  Kind kind_ = Kind::kOther;
  std::size_t offset_ = 0;  // bytes of the line seen so far
  std::string name_;
  bool name_too_long_ = false;
  bool trail_byte_next_ = false;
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
  trail_byte_next_ = false;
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
        } else {
          state_ = State::kKey;
          AddNameByte(c);
        }
        break;
      case State::kSection:
        if (trail_byte_next_) {
          trail_byte_next_ = false;
          AddNameByte(c);
        } else if (c == ']') {
          kind_ = Kind::kSection;
          TrimName();
          state_ = State::kDone;
        } else if (!name_.empty() || !IsBlank(c)) {
          AddNameByte(c);
          trail_byte_next_ = IsLeadByte(c);
        }
        break;
      case State::kKey:
        if (c == '=') {
          kind_ = Kind::kEntry;
          value_offset_ = offset_ + i + 1;
          TrimName();
          capture_ = wanted_key_ != nullptr && NameIs(*wanted_key_);
          state_ = capture_ ? State::kValueLead : State::kDone;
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

void LineParser::Finish() {
  // A "[" without "]", or text without "=": neither a section nor an entry.
  if (state_ == State::kSection || state_ == State::kKey) kind_ = Kind::kOther;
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

ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
  ssize_t got;
  do {
    got = ::read(fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

// Reads `fd` from where it stands to its end in chunks and splits it into lines at CR LF,
// LF or CR. The content of each line goes to on_bytes, possibly in pieces; then the line
// goes to on_line, which returns false to stop there. Gives the error code of a failed
// read, or 0.
template <class OnBytes, class OnLine>
int ForEachLine(int fd, OnBytes on_bytes, OnLine on_line) {
  std::vector<char> buffer(kChunkBytes);
  std::uint64_t pos = 0;  // file offset of buffer[0]
  std::uint64_t line_start = 0;
  bool after_cr = false;  // the last chunk ended in CR; an LF first in this one is its pair
  for (;;) {
    ssize_t got = ReadSome(fd, buffer.data(), buffer.size());
    if (got < 0) return errno;
    if (got == 0) break;
    const char* data = buffer.data();
    std::size_t size = static_cast<std::size_t>(got);
    std::size_t i = 0;
    if (after_cr) {
      after_cr = false;
      std::uint64_t end = pos + (data[0] == '\n' ? 1 : 0);
      if (!on_line(LineSpan{line_start, end, true})) return 0;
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
      if (!on_line(LineSpan{line_start, end, true})) return 0;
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
  return 0;
}

// An open descriptor, closed when it goes.
class FileHandle {
 public:
  explicit FileHandle(int fd = -1) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// A descriptor for reading a regular file, or -1 and why not. Non-blocking, so that a
// FIFO put in the file's place cannot hang a read.
int OpenRegularFile(const std::string& path, struct stat& st, IoFailure& failure) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    failure = IoFailure{errno};
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    failure = IoFailure{errno};
  } else if (S_ISDIR(st.st_mode)) {
    failure = IoFailure{EISDIR};
  } else if (!S_ISREG(st.st_mode)) {
    failure = IoFailure{EINVAL, "Not a regular file"};
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

// The raw bytes of the value of key in section, if the file has that entry.
std::optional<std::string> LookUp(const std::string& path, const std::string& section,
                                  const std::string& key) {
  struct stat st;
  IoFailure failure{0};
  FileHandle file(OpenRegularFile(path, st, failure));
  if (file.get() < 0) return std::nullopt;
  LineParser line;
  bool in_section = false;
  std::optional<std::string> value;
  int error = ForEachLine(
      file.get(), [&](const char* bytes, std::size_t count) { line.Feed(bytes, count); },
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
        }
        line.Start();
        return go_on;
      });
  return error == 0 ? value : std::nullopt;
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
  std::uint64_t cut_begin = 0;         // key found: its old value starts here
  std::uint64_t cut_end = 0;           // and its line, line end included, ends here
  std::uint64_t insert_at = 0;         // key missing from the section: its entry goes here
  bool insert_needs_line_end = false;  // the line before insert_at has no line end
  bool last_line_unterminated = false;
};

EditPlan PlanEdit(int fd, const std::string& section, const std::string& key) {
  EditPlan plan;
  LineParser line;
  bool in_section = false;
  int error = ForEachLine(
      fd, [&](const char* bytes, std::size_t count) { line.Feed(bytes, count); },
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
        }
        line.Start();
        return go_on;
      });
  if (error != 0) throw IoFailure{error};
  return plan;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoFailure{errno};
    }
    if (n == 0) throw IoFailure{ENOSPC};
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void Seek(int fd, std::uint64_t offset) {
  if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) throw IoFailure{errno};
}

// Copies `count` bytes, or everything up to the end if count is nothing.
void Copy(int in, int out, std::optional<std::uint64_t> count) {
  std::vector<char> buffer(kChunkBytes);
  std::uint64_t left = count.value_or(std::numeric_limits<std::uint64_t>::max());
  while (left > 0) {
    ssize_t got = ReadSome(in, buffer.data(), std::min<std::uint64_t>(left, buffer.size()));
    if (got < 0) throw IoFailure{errno};
    if (got == 0) {
      if (count) throw IoFailure{EIO};  // the file shrank under us
      return;
    }
    WriteAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    left -= static_cast<std::uint64_t>(got);
  }
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a path finally names, following symbolic links, so that a write replaces
// the file a link points to and leaves the link itself a link.
std::string ResolveLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return path;
      throw IoFailure{errno};
    }
    if (!S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096), '\0');
    ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) throw IoFailure{errno};
    target.resize(static_cast<std::size_t>(length));
    path = !target.empty() && target[0] == '/' ? target : DirectoryOf(path) + target;
  }
  throw IoFailure{ELOOP};
}

// A new file next to the one it is going to replace; removed again unless Commit() has
// renamed it into place.
class TempFile {
 public:
  explicit TempFile(const std::string& target) {
    std::size_t slash = target.rfind('/');
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string prefix = DirectoryOf(target) + "." + base + ".tmp-";
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = prefix + RandomTag();
      // 0644 through the umask, as for any new file; an existing file's bits are copied
      // on afterwards.
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd_ >= 0) return;
      if (errno != EEXIST && errno != EINTR) throw IoFailure{errno};
    }
    throw IoFailure{EEXIST};
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int fd() const { return fd_; }

  // Flushes, closes and renames over target.
  void Commit(const std::string& target) {
    if (::fsync(fd_) != 0) throw IoFailure{errno};
    int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) throw IoFailure{errno};
    if (::rename(path_.c_str(), target.c_str()) != 0) throw IoFailure{errno};
    committed_ = true;
  }

 private:
  static std::string RandomTag() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937_64 engine(std::random_device{}() ^
                                  static_cast<std::uint64_t>(std::time(nullptr)) ^
                                  (static_cast<std::uint64_t>(::getpid()) << 32));
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string tag(6, ' ');
    for (char& c : tag) c = kLetters[pick(engine)];
    return tag;
  }

  std::string path_;
  int fd_ = -1;
  bool committed_ = false;
};

// Makes the rename durable; a failure here leaves the new file in place all the same.
void SyncDirectory(const std::string& directory) {
  int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Streams the new content of the file into `out`: the old bytes, with the one change.
void WriteEdited(int in, int out, const std::string& section, const std::string& key,
                 const std::string& value) {
  std::string entry = key + "=" + value + kLineEnd;
  if (in < 0) {
    WriteAll(out, "[" + section + "]" + kLineEnd + entry);
    return;
  }
  EditPlan plan = PlanEdit(in, section, key);
  Seek(in, 0);
  if (plan.key_found) {
    // The key and "=" stay as they stand; the rest of the line is the new value.
    Copy(in, out, plan.cut_begin);
    WriteAll(out, value + kLineEnd);
    Seek(in, plan.cut_end);
    Copy(in, out, std::nullopt);
  } else if (plan.section_found) {
    Copy(in, out, plan.insert_at);
    if (plan.insert_needs_line_end) WriteAll(out, kLineEnd);
    WriteAll(out, entry);
    Copy(in, out, std::nullopt);
  } else {
    Copy(in, out, std::nullopt);
    if (plan.last_line_unterminated) WriteAll(out, kLineEnd);
    WriteAll(out, "[" + section + "]" + kLineEnd + entry);
  }
}

void ReplaceFile(const std::string& path, const std::string& section, const std::string& key,
                 const std::string& value) {
  std::string target = ResolveLinks(path);
  struct stat st;
  IoFailure failure{0};
  FileHandle old_file(OpenRegularFile(target, st, failure));
  // A file we cannot read would lose its content; only a missing one is started afresh.
  if (old_file.get() < 0 && failure.code != ENOENT) throw failure;

  TempFile temp(target);
  if (old_file.get() >= 0) {
    // The new file keeps the old one's permission bits, and its owner where we may give
    // it away (only root may); otherwise it simply becomes ours.
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
      if (::fchown(temp.fd(), st.st_uid, st.st_gid) != 0) errno = 0;
    }
    if (::fchmod(temp.fd(), st.st_mode & 07777) != 0) throw IoFailure{errno};
  }
  WriteEdited(old_file.get(), temp.fd(), section, key, value);
  temp.Commit(target);
  SyncDirectory(DirectoryOf(target));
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

}  // namespace

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  std::optional<std::string> raw = LookUp(path_, NameBytes(section), NameBytes(key));
  return raw ? cp932::ToUtf8(*raw) : def;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  try {
    ReplaceFile(path_, NameBytes(section), NameBytes(key), StoredValue(value));
  } catch (const IoFailure& failure) {
    throw EIniFileException("Could not write to " + path_ + ": " + failure.Message());
  }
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
