#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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
  EXPECT_EQ(fast.unary, rules.unary) << line;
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

TEST(LineFields, AnOperatorRightAfterTheEqualsSignNegates) {
  const std::pair<const char*, bool> cases[] = {
      {"z=-a\n", true}, {"z=-a", true}, {"z=--a ;\n", true}, {"z = -a\n", false},
      {"z=a-a\n", false}, {"=z=-a\n", true}, {"L1: z=*a\n", true}, {"z=a+-b\n", false},
  };
  for (auto [line, negates] : cases) {
    EXPECT_EQ(fields_of(line).unary, negates) << line;
    expect_same_fields(line);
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

// Lines are cut in words of 64 bytes, and a short one is read in pieces
// that overlap: the fields come out the same at every size, and wherever a
// word or a piece ends. Each line of generated programs, and the tables',
// is padded to each size from 1 to 200 with blanks at its start, in front
// of its "=", after its first operator, or with a label.
TEST(LineFields, EverySizeOfLineFindsWhatTheRulesFind) {
  std::vector<std::string> lines = {"x=a+b\n", "L1: y := a * b;\n", "z=-a", "=a+b\n",
                                    "x : = a+b\n", "a goto b=c-d\n", "t=a/b;;\n"};
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    blocos::Program program(blocos_test::generate_program(seed, 30));
    for (std::size_t n = 1; n <= program.line_count(); ++n) lines.emplace_back(program.line(n));
  }
  for (const std::string& line : lines) {
    for (std::size_t size = 1; size <= 200; size += (size < 70 ? 1 : 13)) {
      if (size <= line.size()) {
        expect_same_fields(std::string_view(line).substr(0, size));
        continue;
      }
      std::string blanks(size - line.size(), ' ');
      std::size_t equals = std::min(line.find('='), line.size());
      std::size_t op = std::min(line.find_first_of(vet) + 1, line.size());
      expect_same_fields(blanks + line);
      expect_same_fields(line.substr(0, equals) + blanks + line.substr(equals));
      expect_same_fields(line.substr(0, op) + blanks + line.substr(op));
      expect_same_fields(std::string(blanks.size(), 'L') + ": " + line);
    }
  }
}

// Where the fields of a rewritten line are told from the line's own, they
// are the fields read from the rewritten text: for the lines of generated
// programs and the tables' lines, taking variables with and without an
// operator, "=", "goto" or a line feed, once and more than once.
TEST(LineFields, ARewrittenLinesFieldsAreTheOnesItsTextHas) {
  std::vector<std::string> lines = {"x=a+b\n",      "=a+b\n",     "L1: =a+b\n", "a+b=c+d\n",
                                    "x := a * b;\n", "L: y=a-b",    "x==a+b\n",   "x = -a\n",
                                    "L1: L2: x=a+b\n", "L1:x:=a*b;\n", "L1: a+b=c-d\n"};
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    blocos::Program program(blocos_test::generate_program(seed, 30));
    for (std::size_t n = 1; n <= program.line_count(); ++n) {
      lines.emplace_back(program.line(n));
    }
  }
  const char* holders[] = {"t", "t0", "long_variable_name", "a+b", "c-d", "x=y", "gotox",
                           "g", "got", "xgoto", "ggoto", "gogo", "t*", "/t", "-", "*ab", "ab/"};
  std::size_t told = 0;
  for (const std::string& line : lines) {
    ScannedLine scanned = scan_line(line);
    if (!scanned.assignment) continue;
    for (const char* holder : holders) {
      std::optional<ScannedLine> scanned_kept = rewritten_fields(scanned, holder);
      if (!scanned_kept) continue;
      std::optional<Fields> kept = scanned_kept->fields();
      ++told;
      for (std::size_t times : {1, 3}) {
        std::string rewritten;
        append_rewrite(rewritten, line, holder, false, times);
        Fields read = fields_of(rewritten);
        EXPECT_EQ(kept->assignment, read.assignment) << rewritten;
        EXPECT_EQ(kept->jump, read.jump) << rewritten;
        EXPECT_EQ(kept->op, read.op) << rewritten;
        EXPECT_EQ(kept->target, read.target) << rewritten;
        EXPECT_EQ(kept->first, read.first) << rewritten;
        EXPECT_EQ(kept->second, read.second) << rewritten;
        EXPECT_EQ(kept->unary, read.unary) << rewritten;
      }
    }
  }
  EXPECT_GT(told, lines.size());  // most rewrites are told without their text
}

// What a scan keeps besides the fields (the operands' names, the text a
// rewrite keeps) follows from the fields and the text, on lines that the
// usual line's searches take and on lines just outside them: labels, ":="
// and ":" apart from it, a leading "=", negations, ";", tabs, "goto" inside
// names, several operators, line feeds inside the line.
TEST(LineFields, AScanKeepsWhatItsFieldsAndTextTell) {
  const char* lines[] = {
      "x=a+b\n",         "t2 := n + w;\n",   "t4 := u - u;\n",  "L1: t6 := t0 - v;\n",
      "x : = a+b\n",     "x:=a+b\n",         ":=a+b\n",         "=x=a+b\n",
      "= x = a+b\n",     "x==a+b\n",         "z=-a\n",          "z=--a ;\n",
      "z= -a\n",         "x=a-b-c\n",        "y=a*b+c\n",       "x=a/b*c-d+e\n",
      "\tx\t=\ta\t+\tb\n", "x=a+b;;\n",        "x=;+;\n",         "gotox=a+b\n",
      "xgoto=a+b\n",      "x=ago+tob\n",      "goto L1\n",       "x=a+\nb\n",
      "x=a+\n\n",         "x=\n+b\n",         "x=+\n",           "a=c\n",
      "x=a+ \n",          "a:b=c+d\n",        "a:=b:=c+d\n",     "a+b=c+d\n",
      "x = a + b",       "=",                "x=",               "",
      "L1: L2: x=a+b\n",  "L1: =a+b\n",       "L1 : y=-a;\n",     "L1:x:=a*b\n",
      "L1: x = a\n",      "L1: goto L2\n",    "L1: a:b=c/d;;\n",  "L1:\tx\t=\ta-b\n",
  };
  for (const char* line : lines) {
    ScannedLine scanned = scan_line(line);
    expect_same_fields(line);
    EXPECT_EQ(scanned.first_name, operand_name(scanned.first).size()) << line;
    EXPECT_EQ(scanned.second_name, operand_name(scanned.second).size()) << line;
    if (scanned.assignment) {
      EXPECT_EQ(scanned.kept, rewrite_kept(line)) << line;
    }
  }
}

// The kept head and the holder are copied in pieces that depend on their
// sizes: every size up to past the longest piece comes out whole.
TEST(LineFields, ARewriteCopiesHeadsAndHoldersOfEverySize) {
  for (std::size_t head = 0; head <= 20; ++head) {
    for (std::size_t holder = 0; holder <= 20; ++holder) {
      std::string target;
      for (std::size_t i = 0; i < head; ++i) target += static_cast<char>('a' + i);
      std::string taken;
      for (std::size_t i = 0; i < holder; ++i) taken += static_cast<char>('A' + i);
      std::string out = "...";
      append_rewrite(out, target + "=a+b\n", taken, holder % 2 == 1, 1 + head % 3);
      std::string tail = (holder % 2 == 1 ? ";" : "") + std::string("\n");
      EXPECT_EQ(out, "..." + target + "=" + std::string(1 + head % 3, ' ') + taken + tail)
          << head << " " << holder;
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
