// The build's code page 932 tables against the system's converter they are read off:
// every code and every character must come out the same, so a system that converts
// through the tables writes and reads the files as Linux does.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/cp932_system.h"
#include "platform/system/cp932_table.h"
#include "platform/system/utf8.h"

namespace {

using Convert = std::optional<std::string> (*)(std::string_view);

std::string Show(const std::optional<std::string>& bytes) {
  if (!bytes) return "nothing";
  std::string out;
  for (unsigned char b : *bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", b);
    out += hex;
  }
  return out.empty() ? "empty" : out;
}

// Feeds inputs to the table and to the system; the first few differences are written
// out, the rest only counted.
class Comparison {
 public:
  Comparison(Convert table, Convert system) : table_(table), system_(system) {}

  void Check(std::string_view input) {
    const std::optional<std::string> expected = system_(input);
    const std::optional<std::string> got = table_(input);
    if (expected) ++converted_;
    if (got == expected) return;
    if (++differences_ <= 20) {
      ADD_FAILURE() << "input " << Show(std::string(input)) << ": the table gives " << Show(got)
                    << ", the system " << Show(expected);
    }
  }

  int differences() const { return differences_; }
  // A comparison of nothing but failures would prove little.
  int converted() const { return converted_; }

 private:
  Convert table_;
  Convert system_;
  int differences_ = 0;
  int converted_ = 0;
};

// A code point's UTF-8 form, surrogates too (which neither side may take).
std::string Utf8(char32_t c) {
  std::string out;
  platform::utf8::Append(out, c);
  return out;
}

TEST(Cp932Table, DecodesEveryByteAndBytePairAsTheSystem) {
  Comparison comparison(platform::cp932::table::Decode, platform::cp932::system::Decode);
  for (int first = 0; first < 256; ++first) {
    const char lead = static_cast<char>(first);
    comparison.Check(std::string_view(&lead, 1));
    for (int second = 0; second < 256; ++second) {
      const char pair[] = {lead, static_cast<char>(second)};
      comparison.Check(std::string_view(pair, 2));
    }
  }
  EXPECT_EQ(comparison.differences(), 0);
  EXPECT_GT(comparison.converted(), 7000);  // the two-byte codes alone are more
}

TEST(Cp932Table, EncodesEveryCodePointAsTheSystem) {
  Comparison comparison(platform::cp932::table::Encode, platform::cp932::system::Encode);
  for (char32_t c = 0; c <= 0x10FFFF; ++c) comparison.Check(Utf8(c));
  const std::string_view others[] = {
      "\xC0\x80",              // overlong
      "\xE0\x80\xAF",          // overlong
      "\xF4\x90\x80\x80",      // beyond U+10FFFF
      "\xF8\x88\x80\x80\x80",  // five bytes
      "\x80",                  // a continuation byte alone
      "\xFF",                  // never in UTF-8
      "\xE3\x81\x82\xE3",      // cut short
      // A character that reads back as another, a language tag (written as nothing), a
      // character of two codes, in one text.
      "a¥\xF3\xA0\x81\x81纊あ",
  };
  for (std::string_view input : others) comparison.Check(input);
  EXPECT_EQ(comparison.differences(), 0);
  EXPECT_GT(comparison.converted(), 7000);  // code page 932 has more kanji alone
}

}  // namespace
