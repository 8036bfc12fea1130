#include "platform/system/cp932_table.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/system/utf8.h"

namespace platform::cp932::table {
namespace {

// Every code as one number, as make_cp932_table.py numbers them: a one-byte code is
// itself; a two-byte code is kPairBase + its lead byte's place among 81-9F, E0-FC times
// kTrails + its trail byte's place among 40-7E, 80-FC.
using Index = std::uint16_t;
constexpr Index kPairBase = 256;
constexpr int kLeadsBeforeE0 = 0xA0 - 0x81;
constexpr int kTrailsBefore80 = 0x7F - 0x40;
constexpr int kTrails = kTrailsBefore80 + (0xFD - 0x80);

// Consecutive codes from `first`: their characters run on from `value` (linear), or are
// listed in kValues from position `value`.
struct Run {
  Index first;
  std::uint16_t count;
  std::uint16_t value;
  bool linear;
};

// A character whose code the runs do not give: a code that reads back as another
// character, one of several codes of the character, or none at all (kNoCode).
struct Exception {
  char32_t character;
  Index code;
};
constexpr Index kNoCode = 0xFFFF;

// Characters the converter takes and writes nothing for.
struct Range {
  char32_t first;
  char32_t last;
};

// kRuns sorted by code, kValues, kByCharacter (the codes of the listed runs sorted by
// character, the converter's choice first among one character's codes), kExceptions
// sorted by character, kDropped.
#include "cp932_table.inc"

std::optional<char32_t> CharacterOf(Index code) {
  const auto after = std::upper_bound(std::begin(kRuns), std::end(kRuns), code,
                                      [](Index c, const Run& run) { return c < run.first; });
  if (after == std::begin(kRuns)) return std::nullopt;
  const Run& run = *std::prev(after);
  const unsigned offset = code - run.first;
  if (offset >= run.count) return std::nullopt;
  return run.linear ? run.value + offset : kValues[run.value + offset];
}

// The code of a character that kDropped does not hold; nothing if it has none.
std::optional<Index> CodeOf(char32_t c) {
  const auto exception =
      std::lower_bound(std::begin(kExceptions), std::end(kExceptions), c,
                       [](const Exception& e, char32_t x) { return e.character < x; });
  if (exception != std::end(kExceptions) && exception->character == c) {
    if (exception->code == kNoCode) return std::nullopt;
    return exception->code;
  }
  for (const Run& run : kRuns) {
    if (run.linear && c >= run.value && c - run.value < run.count) {
      return static_cast<Index>(run.first + (c - run.value));
    }
  }
  const auto listed =
      std::lower_bound(std::begin(kByCharacter), std::end(kByCharacter), c,
                       [](Index code, char32_t x) { return *CharacterOf(code) < x; });
  if (listed != std::end(kByCharacter) && *CharacterOf(*listed) == c) return *listed;
  return std::nullopt;
}

bool IsDropped(char32_t c) {
  return std::any_of(std::begin(kDropped), std::end(kDropped),
                     [c](const Range& r) { return c >= r.first && c <= r.last; });
}

std::optional<Index> PairIndex(unsigned char lead, unsigned char trail) {
  int lead_place;
  if (lead >= 0x81 && lead <= 0x9F) {
    lead_place = lead - 0x81;
  } else if (lead >= 0xE0 && lead <= 0xFC) {
    lead_place = kLeadsBeforeE0 + (lead - 0xE0);
  } else {
    return std::nullopt;
  }
  int trail_place;
  if (trail >= 0x40 && trail <= 0x7E) {
    trail_place = trail - 0x40;
  } else if (trail >= 0x80 && trail <= 0xFC) {
    trail_place = kTrailsBefore80 + (trail - 0x80);
  } else {
    return std::nullopt;
  }
  return static_cast<Index>(kPairBase + lead_place * kTrails + trail_place);
}

void AppendBytes(std::string& out, Index code) {
  if (code < kPairBase) {
    out += static_cast<char>(code);
    return;
  }
  const int lead_place = (code - kPairBase) / kTrails;
  const int trail_place = (code - kPairBase) % kTrails;
  out += static_cast<char>(lead_place < kLeadsBeforeE0 ? 0x81 + lead_place
                                                       : 0xE0 + (lead_place - kLeadsBeforeE0));
  out += static_cast<char>(trail_place < kTrailsBefore80 ? 0x40 + trail_place
                                                         : 0x80 + (trail_place - kTrailsBefore80));
}

// The character whose UTF-8 starts at text[i], moving i past it; nothing if the sequence
// is malformed (overlong, a surrogate, beyond U+10FFFF, cut short), as iconv refuses it.
std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char first = byte(i);
  std::size_t length;
  char32_t c;
  char32_t least;
  if (first < 0x80) {
    ++i;
    return first;
  }
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2, c = first & 0x1F, least = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3, c = first & 0x0F, least = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4, c = first & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - i < length) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  i += length;
  return c;
}

}  // namespace

std::optional<std::string> Decode(std::string_view cp932) {
  std::string out;
  out.reserve(cp932.size() * 3 / 2);
  for (std::size_t i = 0; i < cp932.size();) {
    const auto lead = static_cast<unsigned char>(cp932[i]);
    // A byte that is a code of its own is read alone, whatever follows it.
    std::optional<char32_t> c = CharacterOf(lead);
    if (c) {
      i += 1;
    } else {
      if (i + 1 == cp932.size()) return std::nullopt;
      const std::optional<Index> code = PairIndex(lead, static_cast<unsigned char>(cp932[i + 1]));
      if (!code) return std::nullopt;
      c = CharacterOf(*code);
      if (!c) return std::nullopt;
      i += 2;
    }
    utf8::Append(out, *c);
  }
  return out;
}

std::optional<std::string> Encode(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> c = NextCharacter(utf8, i);
    if (!c) return std::nullopt;
    if (IsDropped(*c)) continue;
    const std::optional<Index> code = CodeOf(*c);
    if (!code) return std::nullopt;
    AppendBytes(out, *code);
  }
  return out;
}

}  // namespace platform::cp932::table
