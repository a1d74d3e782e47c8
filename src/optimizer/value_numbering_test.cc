#include "optimizer/value_numbering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace blocos {
namespace {

using Lines = std::vector<std::string>;

Lines through_pass(const Lines& block) {
  ValueNumberingPass pass;
  Lines out;
  for (std::size_t i = 0; i < block.size(); ++i) out.emplace_back(pass.line(block[i], i + 1));
  return out;
}

struct LevelCase {
  const char* name;
  Lines block;
  Lines optimized;
};

void expect_cases(const std::vector<LevelCase>& cases) {
  for (const LevelCase& c : cases) EXPECT_EQ(through_pass(c.block), c.optimized) << c.name;
}

TEST(ValueNumbering, MatchesValuesNotTexts) {
  expect_cases({
      {"+ is commutative", {"x=a+b\n", "y=b+a\n"}, {"x=a+b\n", "y= x\n"}},
      {"* is commutative", {"x = a * b\n", "y = b * a\n"}, {"x = a * b\n", "y =  x\n"}},
      {"- is not", {"x=a-b\n", "y=b-a\n"}, {"x=a-b\n", "y=b-a\n"}},
      {"/ is not", {"x=a/b\n", "y=b/a\n"}, {"x=a/b\n", "y=b/a\n"}},
      {"blanks between tokens do not matter", {"x=a+b\n", "y =\tb +  a\n"},
       {"x=a+b\n", "y =\t x\n"}},
      {"a copy is followed", {"y = x\n", "t = x + c\n", "z = y + c\n"},
       {"y = x\n", "t = x + c\n", "z =  t\n"}},
      {"a copy is never rewritten", {"x=a+b\n", "y=x\n", "z=x\n"}, {"x=a+b\n", "y=x\n", "z=x\n"}},
      {"a unary minus", {"x=-a\n", "y = - a\n", "z=-b\n"}, {"x=-a\n", "y =  x\n", "z=-b\n"}},
      {"literals are their own values",
       {"x = 1\n", "y = x\n", "x = x + x\n", "z = y + y\n"},
       {"x = 1\n", "y = x\n", "x = x + x\n", "z =  x\n"}},
      {"a literal and a name", {"x=a+1\n", "y=1+a\n", "z=a+2\n"}, {"x=a+1\n", "y= x\n", "z=a+2\n"}},
      {"an expression of the values a copy left", {"p=a\n", "x=-p\n", "y=-a\n"},
       {"p=a\n", "x=-p\n", "y= x\n"}},
  });
}

TEST(ValueNumbering, AValueLivesWhileAVariableHoldsIt) {
  expect_cases({
      {"a reassigned holder with another holder left",
       {"x=a+b\n", "y= x\n", "x=5\n", "z=a+b\n"}, {"x=a+b\n", "y= x\n", "x=5\n", "z= y\n"}},
      {"a reassigned holder with none left", {"x=a+b\n", "x=5\n", "z=a+b\n"},
       {"x=a+b\n", "x=5\n", "z=a+b\n"}},
      {"an operand reassigned", {"x=a+b\n", "a=1\n", "z=a+b\n"}, {"x=a+b\n", "a=1\n", "z=a+b\n"}},
      {"the holder that has held it longest",
       {"x=a+b\n", "y=a+b\n", "x=1\n", "x=a+b\n", "z=a+b\n"},
       {"x=a+b\n", "y= x\n", "x=1\n", "x= y\n", "z= y\n"}},
      {"recomputing into the holder keeps it the holder", {"x=a+b\n", "x=b+a\n", "z=a+b\n"},
       {"x=a+b\n", "x= x\n", "z= x\n"}},
      {"a line that assigns its own operand is rewritten; the new value is another",
       {"x=a+b\n", "a=a+b\n", "y=a+b\n", "z=x+b\n"}, {"x=a+b\n", "a= x\n", "y=a+b\n", "z= y\n"}},
  });
}

TEST(ValueNumbering, OpaqueLinesChangeWhatTheyMayChange) {
  expect_cases({
      {"writeln changes nothing", {"x=a+b\n", "writeln(x, a)\n", "y=a+b\n"},
       {"x=a+b\n", "writeln(x, a)\n", "y= x\n"}},
      {"readln changes what it mentions", {"x=a+b\n", "readln(c)\n", "y=a+b\n", "readln(a)\n", "z=a+b\n"},
       {"x=a+b\n", "readln(c)\n", "y= x\n", "readln(a)\n", "z=a+b\n"}},
      {"another call may change every variable", {"x=a+b\n", "inc(i)\n", "y=a+b\n"},
       {"x=a+b\n", "inc(i)\n", "y=a+b\n"}},
      {"an assigned call too", {"x=a+b\n", "c = f(c)\n", "y=a+b\n"},
       {"x=a+b\n", "c = f(c)\n", "y=a+b\n"}},
      {"an array store changes no variable", {"x=a+b\n", "a[t7] = t9\n", "p^ := 5\n", "y=a+b\n"},
       {"x=a+b\n", "a[t7] = t9\n", "p^ := 5\n", "y= x\n"}},
      {"an array operand is never reused", {"x = a[t6]\n", "y = a[t6]\n"},
       {"x = a[t6]\n", "y = a[t6]\n"}},
      {"an assignment not plain changes its target only",
       {"x=a+b\n", "a = a+b+c\n", "y=a+b\n", "c = u[i]\n", "z=x+b\n", "w=x+b\n"},
       {"x=a+b\n", "a = a+b+c\n", "y=a+b\n", "c = u[i]\n", "z=x+b\n", "w= z\n"}},
      {"two statements on a line change what they mention", {"x=a+b\n", "c := 1; a := 2\n", "y=a+b\n"},
       {"x=a+b\n", "c := 1; a := 2\n", "y=a+b\n"}},
      {"an unknown statement changes what it mentions", {"x=i+1\n", "i += 1\n", "y=i+1\n", "z=x+0\n", "w=x+0\n"},
       {"x=i+1\n", "i += 1\n", "y=i+1\n", "z=x+0\n", "w= z\n"}},
      {"a jump is never rewritten", {"x=a+b\n", "y=a+b goto L1\n"}, {"x=a+b\n", "y=a+b goto L1\n"}},
  });
}

TEST(ValueNumbering, KeepsTheLinesOwnForm) {
  expect_cases({
      {"Pascal := and ;", {"x := a + b;\n", "y := b + a;\n"}, {"x := a + b;\n", "y :=  x;\n"}},
      {"no ; stays without", {"x := a + b;\n", "y := b + a\n"}, {"x := a + b;\n", "y :=  x\n"}},
      {"labels are set aside", {"L1: x=a+b\n", "L2 : 10: y=b+a\n"}, {"L1: x=a+b\n", "L2 : 10: y= x\n"}},
      {"a line without a line feed gets one", {"x=a+b\n", "y=a+b"}, {"x=a+b\n", "y= x\n"}},
      {"a label that is not one: L1:= is an assignment", {"x=a+b\n", "L1:=a+b\n"},
       {"x=a+b\n", "L1:= x\n"}},
  });
}

TEST(ValueNumbering, SaysWhatARewriteReused) {
  ValueNumberingPass pass;
  for (const char* line : {"x = a + b\n", "y = x\n", "x = 5\n"}) pass.line(line, 0);
  pass.end_block();
  const char* lines[] = {"w = 1\n", "x = a + b\n", "y = x\n", "x = 5\n", "z = b + a\n"};
  for (std::size_t i = 0; i < 5; ++i) pass.line(lines[i], i + 1);
  ASSERT_TRUE(pass.last_reuse());
  EXPECT_EQ(pass.last_reuse()->holder, "y");
  EXPECT_EQ(pass.last_reuse()->since, 3u);
  EXPECT_EQ(pass.last_reuse()->computed, 2u);
}

TEST(ValueNumbering, BlocksStartAfresh) {
  ValueNumberingPass pass;
  EXPECT_EQ(pass.line("x=a+b\n", 1), "x=a+b\n");
  EXPECT_EQ(pass.line("y=a+b\n", 2), "y= x\n");
  ASSERT_TRUE(pass.last_reuse());
  EXPECT_EQ(pass.last_reuse()->holder, "x");
  EXPECT_EQ(pass.last_reuse()->since, 1u);
  EXPECT_EQ(pass.last_reuse()->computed, 1u);
  pass.end_block();
  EXPECT_EQ(pass.line("z=a+b\n", 3), "z=a+b\n");
  EXPECT_FALSE(pass.last_reuse());
}

}  // namespace
}  // namespace blocos
