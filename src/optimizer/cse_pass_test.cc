#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "direct_pass.h"
#include "optimizer/cse_pass.h"

namespace blocos {
namespace {

using Lines = std::vector<std::string>;

Lines through_pass(const Lines& block) {
  BlockPass pass;
  Lines out;
  for (std::size_t i = 0; i < block.size(); ++i) {
    out.emplace_back(pass.line(block[i], i + 1));
  }
  return out;
}

Lines through_oracle(Lines block) {
  oracle::eliminate_common_subexpressions(block);
  return block;
}

struct PassCase {
  const char* name;
  Lines block;
  Lines optimized;
};

TEST(CommonSubexpressions, RewritesRepeatsUntilAnOperandOrTheHolderChanges) {
  const std::vector<PassCase> cases = {
      {"a repeat takes the first result", {"x=a+b\n", "y=a+b\n"}, {"x=a+b\n", "y= x\n"}},
      {"an operand assigned in between ends it; the next record lives on",
       {"x=a+b\n", "b=1\n", "y=a+b\n", "x=0\n", "z=a+b\n"},
       {"x=a+b\n", "b=1\n", "y=a+b\n", "x=0\n", "z= y\n"}},
      {"a line that assigns an operand is killed before it is compared",
       {"x=a+b\n", "a=x+b\n", "y=a+b\n"}, {"x=a+b\n", "a=x+b\n", "y=a+b\n"}},
      {"a line without = is passed over",
       {"x=a+b\n", "writeln(x)\n", "y=a+b\n"}, {"x=a+b\n", "writeln(x)\n", "y= x\n"}},
      {"reassigning the holder ends it", {"x=a+b\n", "x=c+d\n", "y=a+b\n"},
       {"x=a+b\n", "x=c+d\n", "y=a+b\n"}},
      {"a copy into the holder ends it", {"x=a+b\n", "x=5\n", "y=a+b\n"},
       {"x=a+b\n", "x=5\n", "y=a+b\n"}},
      {"recomputing into the holder is rewritten, then ends it",
       {"x=a+b\n", "x=a+b\n", "y=a+b\n"}, {"x=a+b\n", "x= x\n", "y=a+b\n"}},
      {"minus", {"z=a-b\n", "w=a-b\n"}, {"z=a-b\n", "w= z\n"}},
      {"times", {"z=a*b\n", "w=a*b\n"}, {"z=a*b\n", "w= z\n"}},
      {"divided by", {"z=a/b\n", "w=a/b\n"}, {"z=a/b\n", "w= z\n"}},
      {"a unary minus", {"z=-a\n", "w=-a\n"}, {"z=-a\n", "w= z\n"}},
      // -a is not a-a, though its one operand reads as both of a-a's
      // where no line feed or a blank follows it.
      {"a negation is no subtraction", {"x=a-a\n", "y=-a \n", "z=-a"},
       {"x=a-a\n", "y=-a \n", "z= y\n"}},
      {"a copy of an operand ends it", {"x=a+b\n", "a=c\n", "y=a+b\n"},
       {"x=a+b\n", "a=c\n", "y=a+b\n"}},
      {"the operands in the other order do not match", {"x=a+b\n", "y=b+a\n"},
       {"x=a+b\n", "y=b+a\n"}},
      {"another operator found first does not match", {"x=a*b\n", "y=a*b+c\n"},
       {"x=a*b\n", "y=a*b+c\n"}},
      {"a line that changes its own operand records nothing",
       {"a=a+b\n", "y=a+b\n"}, {"a=a+b\n", "y=a+b\n"}},
      {"a labelled recording line records its variable",
       {"L1: g=b+c\n", "h=b+c\n"}, {"L1: g=b+c\n", "h= g\n"}},
      {"a labelled line is rewritten behind its label",
       {"g=b+c\n", "L1: h=b+c\n"}, {"g=b+c\n", "L1: h= g\n"}},
      {"a labelled assignment to an operand ends it",
       {"x=b+c\n", "L1: b=5\n", "y=b+c\n"}, {"x=b+c\n", "L1: b=5\n", "y=b+c\n"}},
      {"Pascal assignments keep their semicolon",
       {"x := a + b;\n", "  y := a + b;\n"}, {"x := a + b;\n", "  y :=  x;\n"}},
      {"a Pascal assignment to the second operand ends it",
       {"x := a + b;\n", "b := 1;\n", "y := a + b;\n"},
       {"x := a + b;\n", "b := 1;\n", "y := a + b;\n"}},
      {"an assignment to a unary minus operand ends it",
       {"z=-a\n", "a=5\n", "w=-a\n"}, {"z=-a\n", "a=5\n", "w=-a\n"}},
      {"the cut never reaches into the target",
       {"x=t2+t3\n", "t4=t2+t3\n", "ya=t2+t3\n"},
       {"x=t2+t3\n", "t4= x\n", "ya= x\n"}},
      {"a tab-indented assignment to the holder ends it",
       {"\tx = a + b\n", "\tx = 5\n", "\ty = a + b\n"},
       {"\tx = a + b\n", "\tx = 5\n", "\ty = a + b\n"}},
      {"a jump never records and is never rewritten",
       {"if a+b = c goto L1\n", "y=b+c\n", "x=a+b\n", "if a+b = c goto L1\n"},
       {"if a+b = c goto L1\n", "y=b+c\n", "x=a+b\n", "if a+b = c goto L1\n"}},
      {"a jump that assigns an operand still ends it",
       {"x=a+b\n", "a=1 goto L1\n", "y=a+b\n"}, {"x=a+b\n", "a=1 goto L1\n", "y=a+b\n"}},
      {"a rewritten line is re-read as it now stands",
       {"x=a+b\n", "x-y=a+b\n", "z=x-y\n", "w=x-y\n"},
       {"x=a+b\n", "x-y= x\n", "z=x-y\n", "w= z\n"}},
      {"a line without a final line feed gains one only when rewritten",
       {"x=a+b\n", "y=a+b"}, {"x=a+b\n", "y= x\n"}},
      {"lines with missing fields are passed over",
       {"x=+\n", "y=+\n", " = a+b\n", "z=a+b\n"}, {"x=+\n", "y=+\n", " = a+b\n", "z=a+b\n"}},
      {"a long line has no length limit",
       {"result_of_a_rather_long_computation = first_operand_name + second_operand_name\n",
        "another_rather_long_variable_name = first_operand_name + second_operand_name\n"},
       {"result_of_a_rather_long_computation = first_operand_name + second_operand_name\n",
        "another_rather_long_variable_name =  result_of_a_rather_long_computation\n"}},
      {"a chain of rewrites: each rewrite adds a blank and takes the next holder",
       {"z0 *=a*b\n", "z1 *=a*b\n", "z2 *=a*b\n", "z3 *=a*b\n"},
       {"z0 *=a*b\n", "z1 *= z0\n", "z2 *=  z1\n", "z3 *=   z2\n"}},
      {"a chain keeps the blanks after the first =, a tab among them",
       {"z0 *=\ta*b\n", "z1 *=\ta*b\n", "z2 *=\ta*b\n"},
       {"z0 *=\ta*b\n", "z1 *=\t z0\n", "z2 *=\t  z1\n"}},
      {"a block of one line", {"x=a+b\n"}, {"x=a+b\n"}},
      {"an empty block", {}, {}},
  };
  for (const PassCase& c : cases) {
    EXPECT_EQ(through_pass(c.block), c.optimized) << c.name;
    EXPECT_EQ(through_oracle(c.block), c.optimized) << c.name;
  }
}

// Records ended by a line that starts with "=", whose rewrite takes a new
// target, end as the lists of names would end them: such lines among kills
// and repeats, with the log and without, long enough that the table of
// keys fills and grows, give the lines the rules give.
TEST(CommonSubexpressions, EndsWithoutListsAreTheEndsOfTheLists) {
  const char* names[] = {"a", "b", "c", "h", "q"};
  // "= %=" and "= =" hold their values in "=", the target "=%=" takes.
  const char* forms[] = {"%=%+%\n", "=%=%+%\n", "%=%\n",   "= %\n",
                         "%=%*%;\n", "=%=%*%;\n", "= =%+%\n", "= %=%*%;\n"};
  std::uint32_t state = 1;
  auto next = [&state](std::uint32_t below) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % below;
  };
  for (std::size_t lines : {8, 40, 300}) {
    for (int round = 0; round < 60; ++round) {
      Lines block;
      for (std::size_t i = 0; i < lines; ++i) {
        std::string line;
        for (const char* c = forms[next(8)]; *c != '\0'; ++c) {
          line += *c == '%' ? std::string(names[next(5)]) : std::string(1, *c);
        }
        block.push_back(line);
      }
      Lines expected = through_oracle(block);
      EXPECT_EQ(through_pass(block), expected) << lines << " lines, round " << round;
      TextArena texts;
      struct : PassLog {
        void rewrote(std::size_t, const RewriteStep&) override {}
        void ended(std::size_t, std::size_t, std::string_view, bool) override {}
      } log;
      BlockPass logged(texts, &log);
      Lines out;
      for (std::size_t i = 0; i < block.size(); ++i) {
        out.emplace_back(logged.line(block[i], i + 1));
      }
      EXPECT_EQ(out, expected) << lines << " lines, round " << round << ", logged";
    }
  }
}

// A block's table of expressions is made no larger than its lines can
// fill, and need not be a power of 2 in size: blocks of every length around
// its growths, told their length or a shorter one, one pass after the
// other, keep each record, end it when an operand changes, and find it.
TEST(CommonSubexpressions, TablesSizedToTheBlockKeepEveryRecord) {
  BlockPass pass;
  for (std::size_t lines : {1, 2, 11, 12, 13, 24, 25, 97, 700, 1501}) {
    Lines block;
    std::size_t half = (lines + 1) / 2;
    for (std::size_t i = 0; i < lines; ++i) {
      std::string k = std::to_string(i < half ? i : i - half);
      if (i < half) {
        block.push_back("t" + k + "=a" + k + "+b" + k + "\n");
      } else if ((i - half) % 3 == 0) {
        block.push_back("a" + k + "=0\n");
      } else {
        block.push_back("u" + k + "=a" + k + "+b" + k + "\n");
      }
    }
    for (std::size_t told : {lines, std::size_t{1}}) {
      pass.begin_block(told);
      Lines out;
      for (std::size_t i = 0; i < block.size(); ++i) out.emplace_back(pass.line(block[i], i + 1));
      pass.end_block();
      EXPECT_EQ(out, through_oracle(block)) << lines << " lines, told " << told;
    }
  }
}

// Tells every step the pass logs, as one text.
struct StepsLog : PassLog {
  void rewrote(std::size_t position, const RewriteStep& step) override {
    text += std::to_string(position) + " " + std::string(step.before) + ">" +
            std::string(step.after) + " by " + std::string(step.holder) + " of " +
            std::to_string(step.reused) + "\n";
  }
  void ended(std::size_t, std::size_t, std::string_view, bool) override {}
  std::string text;
};

// A block told it is long keeps the positions of its records apart for the
// log, even past the lines it was told; one never told keeps them in its
// records alone. All tell every step the same, with records ended and
// their room taken again, by lines that record nothing and by lines whose
// new text records.
TEST(CommonSubexpressions, ALongBlockTellsTheLogTheSamePositions) {
  Lines block;
  for (std::size_t i = 0; block.size() < (std::size_t{1} << 17); ++i) {
    std::string k = std::to_string(i % 5000);
    for (const std::string& line :
         {"x" + k + "=a" + k + "+b\n", "x" + k + "=a" + k + "+b\n", "y=c" + k + "+d\n",
          "u-v=a" + k + "+b\n", "u-v=a" + k + "+b\n", "t" + k + "=c" + k + "+d\n"}) {
      block.push_back(line);
    }
  }
  auto logged = [&block](std::size_t told) {
    TextArena texts;
    StepsLog log;
    BlockPass pass(texts, &log);
    if (told != 0) pass.begin_block(told);
    for (std::size_t i = 0; i < block.size(); ++i) pass.line(block[i], i + 1);
    pass.end_block();
    return log.text;
  };
  const std::string apart = logged(block.size());
  EXPECT_EQ(apart, logged(0));
  EXPECT_EQ(apart, logged(block.size() / 2));
  EXPECT_NE(apart.find("\n2999 u-v=a499+b\n>u-v= u-v\n by u-v of 2998\n"), std::string::npos);
}

}  // namespace
}  // namespace blocos
