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

}  // namespace
}  // namespace blocos
