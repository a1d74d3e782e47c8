/*
 * Checks sorted_order() against std::sort on the same strings, first on a few picked texts, then
 * on about twenty thousand generated labels. The returned numbers are turned back into strings
 * before the comparison, so a missing or repeated number shows up as a differing list.
 */
#include "leaders/text_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace blocos {
namespace {

// The texts of `texts` in the order sorted_order() gives.
std::vector<std::string> in_sorted_order(const std::vector<std::string>& texts) {
  std::vector<std::string_view> views(texts.begin(), texts.end());
  std::vector<std::string> sorted;
  for (std::uint32_t id : sorted_order(views)) sorted.push_back(texts[id]);
  return sorted;
}

TEST(TextOrder, SortsTextsThatShareTheirHeadsByTheWholeText) {
  using namespace std::string_literals;
  // Four texts begin with the eight bytes "Label_00", so their heads tie and the whole texts
  // decide. The s suffix keeps the zero bytes: "a\0" must come after "a", and "\xff\x01" after
  // "\x01\xff", as unsigned bytes order them.
  const std::vector<std::string> texts = {"Label_000002", "Label_000001", "Label_00", "b",
                                          "a\0"s,         "a",            "\0"s,      ""s,
                                          "\xff\x01"s,    "\x01\xff"s,    "Lr11",     "Lr1",
                                          "1",            "11",           "Label_0000010"};
  std::vector<std::string> expected = texts;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(in_sorted_order(texts), expected);
}

TEST(TextOrder, AgreesWithAComparisonSortOnManyNumberedLabels) {
  std::mt19937 random(7);
  std::vector<std::string> texts;
  for (int n = 0; n < 20000; ++n) {
    std::string number = std::to_string(random() % 1000000);
    // "Lr" and up to six digits fit in the eight-byte head; "Label_long_" fills it, so that third
    // forms one long tied run.
    texts.push_back(n % 3 == 0 ? "Lr" + number : n % 3 == 1 ? number : "Label_long_" + number);
  }
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  std::shuffle(texts.begin(), texts.end(), random);
  std::vector<std::string> expected = texts;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(in_sorted_order(texts), expected);
}

}  // namespace
}  // namespace blocos
