/*
 * Feeds small blocks to the pass line by line and compares the text given back for each line with
 * the one expected. The tables of cases go through expect_cases() and through_pass(), which makes
 * a new pass for each block, so that no value carries over between cases. The later tests drive
 * the pass themselves, to reach its log, the life of its texts, names looked up ahead of a line,
 * and collections. Order matters throughout: a line's result rests on the lines fed before it.
 */
#include "optimizer/value_numbering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_generator.h"
#include "text/program.h"

namespace blocos {
namespace {

using Lines = std::vector<std::string>;

// The texts are copied out because a rewritten one lies in the pass's own arena, which is gone
// once this returns. end_block() is not called, so the lines given are one block.
Lines through_pass(const Lines& block) {
  ValueNumberingPass pass;
  Lines out;
  for (std::size_t i = 0; i < block.size(); ++i) out.emplace_back(pass.line(block[i], i + 1));
  return out;
}

// `optimized` needs a text for each line of `block`, unchanged ones too, since the two lists are
// compared whole.
struct LevelCase {
  const char* name;
  Lines block;
  Lines optimized;
};

// A failing case does not stop the ones after it; as they share one check, its name is what tells
// them apart.
void expect_cases(const std::vector<LevelCase>& cases) {
  for (const LevelCase& c : cases) EXPECT_EQ(through_pass(c.block), c.optimized) << c.name;
}

// A rewrite keeps the line up to the blanks after `=` and adds a blank of its own before the
// holder, hence two in `y =  x`. In the case of literals, `x = x + x` adds 1 to 1 while y goes on
// holding 1, so `y + y` finds the sum in x.
TEST(ValueNumbering, MatchesValuesNotTexts) {
  expect_cases({
      {"+ is commutative", {"x=a+b\n", "y=b+a\n"}, {"x=a+b\n", "y= x\n"}},
      {"* is commutative", {"x = a * b\n", "y = b * a\n"}, {"x = a * b\n", "y =  x\n"}},
      {"- is not", {"x=a-b\n", "y=b-a\n"}, {"x=a-b\n", "y=b-a\n"}},
      {"/ is not", {"x=a/b\n", "y=b/a\n"}, {"x=a/b\n", "y=b/a\n"}},
      {"blanks between tokens do not matter",
       {"x=a+b\n", "y =\tb +  a\n"},
       {"x=a+b\n", "y =\t x\n"}},
      {"a copy is followed",
       {"y = x\n", "t = x + c\n", "z = y + c\n"},
       {"y = x\n", "t = x + c\n", "z =  t\n"}},
      {"a copy is never rewritten", {"x=a+b\n", "y=x\n", "z=x\n"}, {"x=a+b\n", "y=x\n", "z=x\n"}},
      {"a unary minus", {"x=-a\n", "y = - a\n", "z=-b\n"}, {"x=-a\n", "y =  x\n", "z=-b\n"}},
      {"literals are their own values",
       {"x = 1\n", "y = x\n", "x = x + x\n", "z = y + y\n"},
       {"x = 1\n", "y = x\n", "x = x + x\n", "z =  x\n"}},
      {"a literal and a name", {"x=a+1\n", "y=1+a\n", "z=a+2\n"}, {"x=a+1\n", "y= x\n", "z=a+2\n"}},
      {"an expression of the values a copy left",
       {"p=a\n", "x=-p\n", "y=-a\n"},
       {"p=a\n", "x=-p\n", "y= x\n"}},
  });
}

TEST(ValueNumbering, AValueLivesWhileAVariableHoldsIt) {
  expect_cases({
      {"a reassigned holder with another holder left",
       {"x=a+b\n", "y= x\n", "x=5\n", "z=a+b\n"},
       {"x=a+b\n", "y= x\n", "x=5\n", "z= y\n"}},
      {"a reassigned holder with none left",
       {"x=a+b\n", "x=5\n", "z=a+b\n"},
       {"x=a+b\n", "x=5\n", "z=a+b\n"}},
      {"an operand reassigned", {"x=a+b\n", "a=1\n", "z=a+b\n"}, {"x=a+b\n", "a=1\n", "z=a+b\n"}},
      {"the holder that has held it longest",
       {"x=a+b\n", "y=a+b\n", "x=1\n", "x=a+b\n", "z=a+b\n"},
       {"x=a+b\n", "y= x\n", "x=1\n", "x= y\n", "z= y\n"}},
      {"recomputing into the holder keeps it the holder",
       {"x=a+b\n", "x=b+a\n", "z=a+b\n"},
       {"x=a+b\n", "x= x\n", "z= x\n"}},
      {"a line that assigns its own operand is rewritten; the new value is another",
       {"x=a+b\n", "a=a+b\n", "y=a+b\n", "z=x+b\n"},
       {"x=a+b\n", "a= x\n", "y=a+b\n", "z= y\n"}},
  });
}

// A variable that may have changed gets a new value, but what others took from it stands: after `i
// += 1`, x still holds the old i+1, so `z=x+0` is computed and `w=x+0` can reuse z.
TEST(ValueNumbering, OpaqueLinesChangeWhatTheyMayChange) {
  expect_cases({
      {"writeln changes nothing",
       {"x=a+b\n", "writeln(x, a)\n", "y=a+b\n"},
       {"x=a+b\n", "writeln(x, a)\n", "y= x\n"}},
      {"readln changes what it mentions",
       {"x=a+b\n", "readln(c)\n", "y=a+b\n", "readln(a)\n", "z=a+b\n"},
       {"x=a+b\n", "readln(c)\n", "y= x\n", "readln(a)\n", "z=a+b\n"}},
      {"another call may change every variable",
       {"x=a+b\n", "inc(i)\n", "y=a+b\n"},
       {"x=a+b\n", "inc(i)\n", "y=a+b\n"}},
      {"an assigned call too",
       {"x=a+b\n", "c = f(c)\n", "y=a+b\n"},
       {"x=a+b\n", "c = f(c)\n", "y=a+b\n"}},
      {"an array store changes no variable",
       {"x=a+b\n", "a[t7] = t9\n", "p^ := 5\n", "y=a+b\n"},
       {"x=a+b\n", "a[t7] = t9\n", "p^ := 5\n", "y= x\n"}},
      {"an array operand is never reused",
       {"x = a[t6]\n", "y = a[t6]\n"},
       {"x = a[t6]\n", "y = a[t6]\n"}},
      {"an assignment not plain changes its target only",
       {"x=a+b\n", "a = a+b+c\n", "y=a+b\n", "c = u[i]\n", "z=x+b\n", "w=x+b\n"},
       {"x=a+b\n", "a = a+b+c\n", "y=a+b\n", "c = u[i]\n", "z=x+b\n", "w= z\n"}},
      {"a store with brackets in its index changes what it mentions",
       {"x=t+b\n", "a[t a[i] = 1\n", "y=t+b\n"},
       {"x=t+b\n", "a[t a[i] = 1\n", "y=t+b\n"}},
      {"a store of nothing changes what it mentions",
       {"x=t+b\n", "a[t] =\n", "y=t+b\n"},
       {"x=t+b\n", "a[t] =\n", "y=t+b\n"}},
      {"two statements on a line change what they mention",
       {"x=a+b\n", "c := 1; a := 2\n", "y=a+b\n"},
       {"x=a+b\n", "c := 1; a := 2\n", "y=a+b\n"}},
      {"an unknown statement changes what it mentions",
       {"x=i+1\n", "i += 1\n", "y=i+1\n", "z=x+0\n", "w=x+0\n"},
       {"x=i+1\n", "i += 1\n", "y=i+1\n", "z=x+0\n", "w= z\n"}},
      {"a call in a label is not run", {"x=y+1\n", "writeln(x,: y\n", "z=y+1\n"},
       {"x=y+1\n", "writeln(x,: y\n", "z=y+1\n"}},
      {"a jump is never rewritten", {"x=a+b\n", "y=a+b goto L1\n"}, {"x=a+b\n", "y=a+b goto L1\n"}},
  });
}

// Labels, the assignment sign and the semicolon, or its absence, come from the line being
// rewritten, not from the one that computed the value.
TEST(ValueNumbering, KeepsTheLinesOwnForm) {
  expect_cases({
      {"Pascal := and ;", {"x := a + b;\n", "y := b + a;\n"}, {"x := a + b;\n", "y :=  x;\n"}},
      {"no ; stays without", {"x := a + b;\n", "y := b + a\n"}, {"x := a + b;\n", "y :=  x\n"}},
      {"labels are set aside",
       {"L1: x=a+b\n", "L2 : 10: y=b+a\n"},
       {"L1: x=a+b\n", "L2 : 10: y= x\n"}},
      {"a line without a line feed gets one", {"x=a+b\n", "y=a+b"}, {"x=a+b\n", "y= x\n"}},
      {"a label that is not one: L1:= is an assignment",
       {"x=a+b\n", "L1:=a+b\n"},
       {"x=a+b\n", "L1:= x\n"}},
  });
}

// Owns its texts, where reused() is given views, so records can be compared after the pass has
// gone.
struct Reused {
  std::size_t position;
  std::string before, after, holder;
  std::size_t computed, since;
  bool operator==(const Reused& o) const {
    return position == o.position && before == o.before && after == o.after && holder == o.holder &&
           computed == o.computed && since == o.since;
  }
};

class RecordingLog : public ValueLog {
 public:
  void reused(std::size_t position, std::string_view before, std::string_view after,
              std::string_view holder, std::size_t computed, std::size_t since) override {
    seen.push_back(Reused{position, std::string(before), std::string(after), std::string(holder),
                          computed, since});
  }
  std::vector<Reused> seen;
};

TEST(ValueNumbering, TellsWhatEachRewriteReusedAndKeepsItsTexts) {
  // Outlives the pass in the inner scope, because the rewritten text in `out` points into it and
  // is read afterwards.
  TextArena kept;
  RecordingLog log;
  std::vector<std::string_view> out;
  {
    ValueNumberingPass pass(kept, &log);
    const char* first[] = {"w = 1\n", "x = a + b\n", "y = x\n", "x = 5\n", "z = b + a\n"};
    for (std::size_t i = 0; i < 5; ++i) out.push_back(pass.line(first[i], i + 1));
    pass.end_block();
    out.push_back(pass.line("q = b + a\n", 6));  // a new block: nothing known
  }
  EXPECT_EQ(out[4], "z =  y\n");  // still there after the pass and its blocks
  EXPECT_EQ(out[5], "q = b + a\n");
  // Stops here if the count is wrong, since the next check reads the first record.
  ASSERT_EQ(log.seen.size(), 1u);
  EXPECT_EQ(log.seen[0], (Reused{5, "z = b + a\n", "z =  y\n", "y", 2, 3}));
}

// The numbers a look-ahead found for a line's names are those of its
// block: a block after it numbers them afresh, here p and q the other way
// round, and the line is looked up anew.
TEST(ValueNumbering, NamesFoundAheadOfALineHoldOnlyInTheirBlock) {
  ValueNumberingPass pass;
  PreparedStatement later;
  pass.preparer().prepare("z = q - p\n", later);
  pass.line("p = q\n", 1);
  ValueNumberingPass::Ahead ahead;
  pass.prefetch_expression(later, ahead);
  EXPECT_EQ(pass.line("z = q - p\n", later, ahead, 2), "z = q - p\n");
  pass.end_block();
  EXPECT_EQ(pass.line("r = p - q\n", 3), "r = p - q\n");
  // `ahead` still names the ended block. Taking its numbers would swap p and q, and the line would
  // become `z =  r`.
  EXPECT_EQ(pass.line("z = q - p\n", later, ahead, 4), "z = q - p\n");
  // Getting r and not z shows that the line before was valued as q - p.
  EXPECT_EQ(pass.line("y = p - q\n", 5), "y =  r\n");
  PreparedStatement copy;
  pass.preparer().prepare("w = q - p\n", copy);
  ValueNumberingPass::Ahead fresh;
  // Found in the current block, so these numbers do count, and q - p leads to z.
  pass.prefetch_expression(copy, fresh);
  EXPECT_EQ(pass.line("w = q - p\n", copy, fresh, 6), "w =  z\n");
}

// Whole programs as one block through a pass that lets go of unreachable
// values after every few lines, and through one that never does: the same
// texts, and the same holders and lines reported.
TEST(ValueNumbering, LettingGoOfUnreachableValuesChangesNoRewrite) {
  // Nothing holds a+b after `x=5`, yet t was made from it: it has to outlast the literals for
  // `z=y+c` to find t.
  std::vector<std::string> programs = {
      "x=a+b\nt=x+c\nx=5\np=1\nq=2\nr=3\ns=4\nu=5\nv=6\nw=7\ny=a+b\nz=y+c\nm=-z\n"
      "k=-t\n",
  };
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    std::string text = blocos_test::generate_program(seed, 400);
    // Names change too, but both passes are fed the same text.
    for (char& c : text) c = c == 'g' ? 'h' : c;  // no jumps
    programs.push_back(text);
  }
  for (const std::string& text : programs) {
    Program program(text);
    TextArena kept_often, kept_never;
    RecordingLog log_often, log_never;
    ValueNumberingPass often(kept_often, &log_often, 4);
    // A limit far above what these programs make, so this pass never collects.
    ValueNumberingPass never(kept_never, &log_never, std::size_t{1} << 40);
    for (std::size_t line = 1; line <= program.line_count(); ++line) {
      // Ends the test at the first difference, as later lines build on this one.
      ASSERT_EQ(often.line(program.line(line), line), never.line(program.line(line), line))
          << "line " << line << " of\n"
          << text;
    }
    EXPECT_EQ(log_often.seen, log_never.seen) << text;
  }
  // What only a reachable value, an unheld expression or a literal gives.
  Lines block = {"x=a+b\n", "t=x+c\n", "x=5\n", "o=1\n",   "e=o+o\n", "o=2\n",   "p=3\n",
                 "q=4\n",   "r=-q\n",  "q=6\n", "y=a+b\n", "z=y+c\n", "f=1+1\n", "g=-4\n"};
  Lines expected = block;
  expected[11] = "z= t\n";
  expected[12] = "f= e\n";
  expected[13] = "g= r\n";
  TextArena kept;
  ValueNumberingPass often(kept, nullptr, 4);
  for (std::size_t i = 0; i < block.size(); ++i) {
    EXPECT_EQ(often.line(block[i], i + 1), expected[i]) << "line " << i + 1;
  }
}

}  // namespace
}  // namespace blocos
