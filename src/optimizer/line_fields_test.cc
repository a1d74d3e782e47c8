#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "field_rules.h"
#include "optimizer/line_fields.h"
#include "program_generator.h"
#include "text/program.h"

namespace blocos {
namespace {

using Field = std::optional<std::string>;

Field field(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return std::string(*text);
}

void expect_same_fields(std::string_view line) {
  Fields fast = fields_of(line);
  Fields rules = oracle::fields_by_rules(line);
  EXPECT_EQ(fast.assignment, rules.assignment) << line;
  EXPECT_EQ(fast.jump, rules.jump) << line;
  EXPECT_EQ(fast.op, rules.op) << line;
  EXPECT_EQ(fast.target, rules.target) << line;
  EXPECT_EQ(fast.first, rules.first) << line;
  EXPECT_EQ(fast.second, rules.second) << line;
}

struct FieldsCase {
  std::string line;
  std::optional<char> op;
  Field target;
  Field first;
  Field second;
};

TEST(LineFields, CutsTargetOperatorAndOperands) {
  const FieldsCase cases[] = {
      {"x=a+b\n", '+', "x", "a", "b"},
      {"y = a + b\n", '+', "y", "a", "b"},
      {"  z := a + b;\n", '+', "z", "a", "b;"},
      {"x:=a+b\n", '+', "x", "a", "b"},
      {"L1: g=b+c\n", '+', "g", "b", "c"},
      {"L1:g=b+c\n", '+', "g", "b", "c"},
      {"10: y := a + b;\n", '+', "y", "a", "b;"},
      {"L1: L2: x=a+b\n", '+', "x", "a", "b"},
      {"\tx = a + b\n", '+', "x", "a", "b"},
      {"x=a+b*c\n", '+', "x", "a", "b*c"},
      {"z=-a\n", '-', "z", "a\n", "a"},
      {"t=a/b\n", '/', "t", "a", "b"},
      {"y=a*b+c\n", '+', "y", "a*b", "c"},      // table order decides
      {"x=a+b", '+', "x", "a", "b"},             // no final line feed
      {"y =\ta+b\n", '+', "y", "a", "b"},
      {"=a+b\n", '+', "=a+b\n", std::nullopt, "b"},
      {"x=+\n", '+', "x", "\n", std::nullopt},
      {" = a+b\n", '+', std::nullopt, "a", "b"},
      {":=a+b\n", '+', std::nullopt, "a", "b"},
      {"x=a+ \n", '+', "x", "a", std::nullopt},
      {"a=c\n", std::nullopt, "a", std::nullopt, std::nullopt},
      {"L1 : x=a+b\n", '+', "x", "a", "b"},      // blanks may stand before a label's ":"
      {"A\t: B: C : h=b+c\n", '+', "h", "b", "c"},
      {"5: 10: y := a + b;\n", '+', "y", "a", "b;"},
      {"x : = a+b\n", '+', "x", "a", "b"},       // ": =" is no label's ":"
      {"L1 :=a+b\n", '+', "L1", "a", "b"},
  };
  for (const FieldsCase& c : cases) {
    Fields fields = fields_of(c.line);
    EXPECT_EQ(fields.op, c.op) << c.line;
    EXPECT_EQ(field(fields.target), c.target) << c.line;
    expect_same_fields(c.line);
    if (!c.op) continue;
    EXPECT_EQ(field(fields.first), c.first) << c.line;
    EXPECT_EQ(field(fields.second), c.second) << c.line;
  }
}

TEST(LineFields, OnePassFindsWhatTheRulesFind) {
  for (std::uint32_t seed = 1; seed <= 500; ++seed) {
    blocos::Program program(blocos_test::generate_program(seed, 30));
    for (std::size_t n = 1; n <= program.line_count(); ++n) {
      expect_same_fields(program.line(n));
    }
  }
}

TEST(LineFields, AnOperandNamesItsVariableWithoutSemicolonOrLineFeed) {
  EXPECT_EQ(operand_name("b;"), "b");
  EXPECT_EQ(operand_name("a\n"), "a");
  EXPECT_EQ(operand_name("b;;\n"), "b");
  EXPECT_EQ(operand_name("b*c"), "b*c");
  EXPECT_EQ(operand_name(";"), "");
}

struct RewriteCase {
  std::string line;
  std::string operador;
  bool semicolon;
  std::string rewritten;
};

TEST(LineFields, ARewriteKeepsTheTargetAndTakesTheRecordedVariable) {
  const RewriteCase cases[] = {
      {"y=a+b\n", "x", false, "y= x\n"},
      {"  y := a + b;\n", "x", true, "  y :=  x;\n"},
      {"t4=t2+t3\n", "x", false, "t4= x\n"},
      {"ya=a+b\n", "x", false, "ya= x\n"},
      {"L1: h=b+c\n", "g", false, "L1: h= g\n"},
      {"w=-a\n", "z", false, "w= z\n"},
      {"y =\ta+b\n", "x", false, "y =\t x\n"},
      {"y=a+b", "x", false, "y= x\n"},  // gains a line feed
  };
  for (const RewriteCase& c : cases) {
    std::string out;
    append_rewrite(out, c.line, c.operador, c.semicolon);
    EXPECT_EQ(out, c.rewritten) << c.line;
  }
}

}  // namespace
}  // namespace blocos
