// Putting values into messages: the order a translation chooses, and text
// that only looks like a placeholder.
#include "language/messages.h"

#include <gtest/gtest.h>

namespace blocos {
namespace {

TEST(Fill, PutsEachValueWhereItsNumberStands) {
  EXPECT_EQ(fill("line {1}: `{2}` becomes `{3}`", {"6", "t3=i*4", "t3= t1"}),
            "line 6: `t3=i*4` becomes `t3= t1`");
  EXPECT_EQ(fill("{2} before {1}, {1} again", {"a", "b"}), "b before a, a again");
}

TEST(Fill, KeepsBracesThatAreNoPlaceholder) {
  // A value is never read again, so braces inside it stay as they are.
  EXPECT_EQ(fill("{1} {x} {} {9} {12}", {"{2}"}), "{2} {x} {} {9} {12}");
  EXPECT_EQ(fill("ends in {", {}), "ends in {");
  EXPECT_EQ(fill("{1", {"a"}), "{1");
}

}  // namespace
}  // namespace blocos
