#include "platform/system/cp932.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::cp932::ByteLength;
using platform::cp932::CanEncode;
using platform::cp932::FromUtf8;
using platform::cp932::FromUtf8Lossy;
using platform::cp932::ToUtf8;

const std::string kReplacement = "\xEF\xBF\xBD";

struct Pair {
  std::string text;   // UTF-8
  std::string bytes;  // code page 932
};

TEST(Cp932, TextAndBytesConvertBothWays) {
  const Pair cases[] = {
      {"plain ASCII ~\\", "plain ASCII ~\\"},
      {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
      {"さん　Start!", "\x82\xB3\x82\xF1\x81\x40Start!"},  // ideographic space is 81 40
      {"名無し", "\x96\xBC\x96\xB3\x82\xB5"},
      {"ｱｲｳ", "\xB1\xB2\xB3"},               // half-width katakana, one byte each
      {"①Ⅰ㈱", "\x87\x40\x87\x54\x87\x8A"},  // row 13 special characters
      {"髙", "\xFB\xFC"},                    // extension kanji (lead byte FB)
      {"～－", "\x81\x60\x81\x7C"},          // full-width tilde and hyphen-minus
  };
  for (const Pair& c : cases) {
    EXPECT_EQ(FromUtf8(c.text), c.bytes) << c.text;
    EXPECT_EQ(ToUtf8(c.bytes), c.text) << c.text;
  }
}

TEST(Cp932, LongTextConvertsWhole) {
  std::string text;
  std::string bytes;
  for (int i = 0; i < 3000; ++i) {
    text += "名無し.";
    bytes += "\x96\xBC\x96\xB3\x82\xB5.";
  }
  EXPECT_EQ(FromUtf8(text), bytes);
  EXPECT_EQ(ToUtf8(bytes), text);
}

TEST(Cp932, DuplicateCodesDecodeToOneCharacterThatEncodesOneWay) {
  // Characters with two codes: bytes -> text -> bytes may change, text -> bytes -> text
  // may not.
  EXPECT_EQ(ToUtf8("\x87\x9A"), "∵");
  EXPECT_EQ(ToUtf8("\xED\x40"), "纊");
  EXPECT_EQ(FromUtf8("∵"), "\x81\xE6");
  EXPECT_EQ(FromUtf8("纊"), "\xFA\x5C");
  EXPECT_EQ(ToUtf8(*FromUtf8("∵纊")), "∵纊");
}

TEST(Cp932, InvalidBytesBecomeOneReplacementEach) {
  const Pair cases[] = {
      {"A" + kReplacement + "B",
       "A\x80"
       "B"},
      {kReplacement + kReplacement, "\xFF\xFD"},
      {"x" + kReplacement, "x\x82"},                         // lead byte cut off at the end
      {kReplacement + " ok", "\x82 ok"},                     // lead byte without a trail byte
      {"名" + kReplacement + "し", "\x96\xBC\xA0\x82\xB5"},  // going on after the bad byte
  };
  for (const Pair& c : cases) EXPECT_EQ(ToUtf8(c.bytes), c.text) << c.text;
}

TEST(Cp932, CharactersWithoutCodeAreRefusedOrWrittenAsQuestionMark) {
  struct Case {
    std::string text;
    std::string lossy;
  };
  const Case cases[] = {
      {"a😀b", "a?b"},
      {"Grün名", "Gr?n\x96\xBC"},
      {"¥1−", "?1?"},  // would come back as "\" and "－": no round trip
      {"bad\xC3(utf8", "bad?(utf8"},
      {"\xC0\xAF", "??"},       // overlong form
      {"\xED\xA0\x80", "???"},  // a surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromUtf8(c.text), std::nullopt) << c.text;
    EXPECT_FALSE(CanEncode(c.text)) << c.text;
    EXPECT_EQ(FromUtf8Lossy(c.text), c.lossy) << c.text;
    EXPECT_EQ(ByteLength(c.text), c.lossy.size()) << c.text;
  }
}

TEST(Cp932, ByteLengthAndCanEncode) {
  EXPECT_EQ(ByteLength("名無し"), 6u);
  EXPECT_EQ(ByteLength("ｱ"), 1u);
  EXPECT_EQ(ByteLength(""), 0u);
  EXPECT_EQ(ByteLength("Taro"), 4u);
  EXPECT_TRUE(CanEncode("名"));
  EXPECT_TRUE(CanEncode("さん　Start!"));
  EXPECT_FALSE(CanEncode("😀"));
}

}  // namespace
