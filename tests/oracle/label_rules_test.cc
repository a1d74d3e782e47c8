/*
 * Checks that label_position gives a label's own offset, even behind other labels or blanks.
 */
#include <gtest/gtest.h>

#include <optional>

#include "label_rules.h"

namespace blocos::oracle {
namespace {

TEST(LabelPosition, IsWhereAnyOfTheLeadingLabelsOfThatNameStands) {
  EXPECT_EQ(label_position("5: 10: y := a + b;\n", "5"), 0u);
  EXPECT_EQ(label_position("5: 10: y := a + b;\n", "10"), 3u);
  EXPECT_EQ(label_position("  L1 : y=5\n", "L1"), 2u);
  // The colon of ":=" does not make y a label.
  EXPECT_EQ(label_position("5: 10: y := a + b;\n", "y"), std::nullopt);
  EXPECT_EQ(label_position("x := a\n", "x"), std::nullopt);
}

}  // namespace
}  // namespace blocos::oracle
