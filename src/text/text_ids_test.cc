#include "text/text_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace blocos {
namespace {

TEST(TextIds, NumbersEachDistinctTextOnceInTheOrderMet) {
  TextIds ids;
  EXPECT_EQ(ids.id("x"), 0u);
  EXPECT_EQ(ids.id("a"), 1u);
  EXPECT_EQ(ids.id("x"), 0u);
  EXPECT_EQ(ids.id(""), 2u);
  EXPECT_EQ(ids.find("a"), 1u);
  EXPECT_EQ(ids.find("b"), std::nullopt);
  EXPECT_EQ(ids.text(1), "a");
  EXPECT_EQ(ids.size(), 3u);
}

// Past the first chunk and through many growths of the table, every text
// keeps its number, and a clear after all that forgets every one of them.
TEST(TextIds, KeepsNumbersAsItGrowsAndForgetsThemOnClear) {
  std::vector<std::string> texts;
  for (int i = 0; i < 20000; ++i) texts.push_back("name" + std::to_string(i));
  TextIds ids;
  for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(ids.id(texts[i]), i);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(ids.find(texts[i]), i);
    ASSERT_EQ(ids.text(static_cast<std::uint32_t>(i)), texts[i]);
  }
  ids.clear();
  EXPECT_EQ(ids.size(), 0u);
  for (const std::string& text : texts) ASSERT_EQ(ids.find(text), std::nullopt);
  EXPECT_EQ(ids.id(texts[7]), 0u);
  EXPECT_EQ(ids.find(texts[7]), 0u);
}

// Short texts are compared in the slot by their packed bytes and size,
// long ones by hash and then byte by byte: texts that pack alike, that
// share their first 8 bytes, or that hold NUL bytes stay apart, across the
// 8-byte boundary, in a table small enough that their probes collide.
TEST(TextIds, TellsApartTextsThatPackOrBeginAlike) {
  using namespace std::string_literals;
  const std::vector<std::string> texts = {
      "a",          "a\0"s,        "a\0\0"s,        ""s,           "\0"s,
      "abcdefgh",   "abcdefghi",   "abcdefghj",     "abcdefgh\0"s, "abcdefg",
      "x\0y"s,      "x\0z"s,       "long\0name\0a"s, "long\0name\0b"s,
      "t1",         "t10",         "t100",          "t1000000",    "t10000000",
  };
  TextIds ids;
  for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(ids.id(texts[i]), i) << i;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(ids.find(texts[i]), i) << i;
    EXPECT_EQ(ids.id(texts[i]), i) << i;
    EXPECT_EQ(ids.text(static_cast<std::uint32_t>(i)), texts[i]) << i;
  }
  EXPECT_EQ(ids.find("abcdefgk"), std::nullopt);
  EXPECT_EQ(ids.find("abcdefghk"), std::nullopt);
  EXPECT_EQ(ids.find("\0\0"s), std::nullopt);
}

// A text too long for its size to be packed beside its address is kept
// whole: its number, its text and a clear after it work as for any other,
// and the texts numbered around it keep theirs.
TEST(TextIds, KeepsTextsTooLongToPack) {
  const std::string huge(70000, 'h');
  const std::string longest_packed(65534, 'p');
  const std::string huge_too = huge + "x";
  TextIds ids;
  EXPECT_EQ(ids.id("a"), 0u);
  EXPECT_EQ(ids.id(huge), 1u);
  EXPECT_EQ(ids.id(longest_packed), 2u);
  EXPECT_EQ(ids.id(huge_too), 3u);
  EXPECT_EQ(ids.find(huge), 1u);
  EXPECT_EQ(ids.text(0), "a");
  EXPECT_EQ(ids.text(1), huge);
  EXPECT_EQ(ids.text(2), longest_packed);
  EXPECT_EQ(ids.text(3), huge_too);
  ids.clear();
  EXPECT_EQ(ids.find(huge), std::nullopt);
  EXPECT_EQ(ids.id(huge), 0u);
  EXPECT_EQ(ids.text(0), huge);
}

// A block of a few names after a long one finds none of the long one's,
// and the table it keeps works as a fresh one.
TEST(TextIds, AShortUseAfterALongOneStartsClean) {
  std::vector<std::string> texts;
  for (int i = 0; i < 5000; ++i) {
    texts.push_back((i % 2 ? "variable_" : "v") + std::to_string(i));
  }
  TextIds ids;
  for (const std::string& text : texts) ids.id(text);
  ids.clear();
  EXPECT_EQ(ids.id("v3"), 0u);
  EXPECT_EQ(ids.id("variable_1"), 1u);
  EXPECT_EQ(ids.find("v2"), std::nullopt);
  EXPECT_EQ(ids.find("variable_3"), std::nullopt);
  ids.clear();
  for (const std::string& text : texts) ASSERT_EQ(ids.find(text), std::nullopt);
}

// Blocks one after another, each naming a few of the names the one before
// named, then one that grows the table over all their slots: each starts
// with none of the names before it and numbers its own from 0.
TEST(TextIds, EachOfManyClearsForgetsWhatCameBefore) {
  TextIds ids;
  for (int block = 0; block < 3000; ++block) {
    const std::string names[3] = {"v" + std::to_string(block), "v" + std::to_string(block + 1),
                                  "w" + std::to_string(block % 7)};
    for (std::uint32_t i = 0; i < 3; ++i) {
      ASSERT_EQ(ids.find(names[i]), std::nullopt) << block;
      ASSERT_EQ(ids.id(names[i]), i) << block;
      ASSERT_EQ(ids.id(names[i]), i) << block;
    }
    ASSERT_EQ(ids.text(1), names[1]);
    ids.clear();
  }
  for (std::uint32_t i = 0; i < 500; ++i) ASSERT_EQ(ids.id("v" + std::to_string(i)), i);
  for (std::uint32_t i = 0; i < 500; ++i) ASSERT_EQ(ids.find("v" + std::to_string(i)), i);
  EXPECT_EQ(ids.find("w3"), std::nullopt);
}

// The packed word of a short text, given back, is the text.
TEST(PackedText, GivesBackTheTextItPacked) {
  using namespace std::string_literals;
  TextIds ids;
  for (const std::string& text : {""s, "a"s, "ab\0"s, "abcd"s, "abcdefg"s, "abcdefgh"s}) {
    PackedText packed = PackedText::of(ids.key(text));
    ASSERT_TRUE(packed.known()) << text;
    char bytes[8];
    EXPECT_EQ(packed.unpacked(bytes), text);
  }
  EXPECT_FALSE(PackedText::of(ids.key("abcdefghi")).known());
}

}  // namespace
}  // namespace blocos
