#include "leaders/label_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace blocos {
namespace {

// A slot holds a text's first eight bytes and its length: texts that agree
// there and differ after, or differ only by trailing NULs, stay apart.
TEST(LabelTable, NumbersTextsThatShareTheirFirstBytesApart) {
  using namespace std::string_literals;
  const std::vector<std::string> texts = {"a",
                                          "a\0"s,
                                          "\0"s,
                                          ""s,
                                          "Label_000001",
                                          "Label_000002",
                                          "Label_00",
                                          "Label_0",
                                          std::string(100, 'L'),
                                          std::string(101, 'L'),
                                          "Label_000001"};
  LabelTable table;
  std::vector<std::uint32_t> ids;
  for (const std::string& text : texts) ids.push_back(table.id(text));
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 4}));
  for (std::uint32_t id = 0; id < table.size(); ++id) {
    EXPECT_EQ(table.find(texts[id]), id) << id;
    EXPECT_EQ(table.text(id), texts[id]);
  }
  EXPECT_EQ(table.find("Label_000003"), std::nullopt);
  EXPECT_EQ(table.find("a\0\0"s), std::nullopt);
}

// A text's head, read in loads that overlap, is its first eight bytes, the
// first highest, then zeros: for every length, and bytes with the high bit.
TEST(TextHead, IsTheFirstEightBytesFirstHighestThenZeros) {
  const std::string bytes = "\x81" "bcdefgh\xffjk";
  for (std::size_t size = 0; size <= bytes.size(); ++size) {
    std::uint64_t expected = 0;
    for (std::size_t at = 0; at < 8; ++at) {
      expected = expected << 8 | (at < size ? static_cast<unsigned char>(bytes[at]) : 0u);
    }
    EXPECT_EQ(text_head(std::string_view(bytes.data(), size)), expected) << size;
  }
}

TEST(LabelTable, KeepsItsNumbersAsItGrows) {
  std::vector<std::string> texts;
  for (int n = 0; n < 5000; ++n) texts.push_back("M" + std::to_string(n * 7919));
  LabelTable table;
  for (std::uint32_t n = 0; n < texts.size(); ++n) ASSERT_EQ(table.id(texts[n]), n);
  for (std::uint32_t n = 0; n < texts.size(); ++n) EXPECT_EQ(table.find(texts[n]), n);
}

}  // namespace
}  // namespace blocos
