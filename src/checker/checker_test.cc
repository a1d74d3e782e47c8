/*
 * Runs verify() on pairs of programs, the lines as read and the lines as optimized, and compares
 * what it proves or refuses with what each case expects. For one-block cases, verify_block()
 * builds both programs and described() flattens the Reason into text, so a table entry can state a
 * whole refusal as one string. The two last tests make their own block lists: one shows that
 * nothing known in a block carries into the next, the other that more threads give the same
 * results in the same order.
 */
#include "checker/checker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace blocos {
namespace {

using Lines = std::vector<std::string>;

// Ends each line with a line feed, the last one too, so element i of the list becomes line i + 1
// of the Program.
std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Verifies `optimized` against `input`, both one block.
Verification verify_block(const Lines& input, const Lines& optimized) {
  // Both programs end with this function, and Unproved's input and output are views, so a caller
  // may read only the numbers and the Reason, which holds its own strings.
  Program program(joined(input));
  Program out(joined(optimized));
  // A block is its number, its first line and its last line, both 1-based and included: three
  // input lines give {1, 1, 3}.
  std::vector<Block> blocks = {Block{1, 1, static_cast<std::uint32_t>(input.size())}};
  return verify(program, blocks, [&](std::size_t line) { return out.line(line); });
}

// A reason in one line: the refusal, then each field that is set.
std::string described(const Reason& r) {
  // Indexed by the value of the refusal, so the names must stay in the order of the Refusal
  // enumerators.
  const char* refusals[] = {"changed-line",    "other-target",   "too-large",  "holder-changed",
                            "operand-changed", "memory-changed", "other-value"};
  std::string out = refusals[static_cast<int>(r.refusal)];
  // The effect is printed as a number, so expected texts such as "effect 5" depend on the order of
  // LineEffect.
  if (r.refusal == Refusal::kChangedLine)
    out += " effect " + std::to_string(static_cast<int>(r.effect));
  // The target is shown only beside another output target, since other refusals may fill it too.
  if (!r.output_target.empty()) out += " " + r.target + "->" + r.output_target;
  // A since of 0 is the block's start: "holder x@0" is a variable that no line of the block has
  // assigned yet.
  if (!r.holder.empty()) out += " holder " + r.holder + "@" + std::to_string(r.since);
  if (!r.changed.empty()) {
    out += std::string(r.certain ? " changed " : " may change ") + r.changed + "@" +
           std::to_string(r.change_line);
  }
  // The optimized line's value comes first: "out a + b in 1 + b" means that it gives a + b where
  // the input gives 1 + b.
  if (!r.input_value.empty()) out += " out " + r.output_value + " in " + r.input_value;
  return out;
}

struct ProofCase {
  const char* name;
  Lines input;
  Lines optimized;
};

TEST(Checker, ProvesGoodRewrites) {
  const std::vector<ProofCase> cases = {
      {"a repeat", {"x=a+b", "y=a+b"}, {"x=a+b", "y= x"}},
      {"the other order of +", {"x=a+b", "y=b+a"}, {"x=a+b", "y= x"}},
      {"another form of the same expression", {"y = a * b"}, {"y = b*a"}},
      {"a holder left after the first is reassigned",
       {"x=a+b", "y=x", "x=5", "z=a+b"},
       {"x=a+b", "y=x", "x=5", "z= y"}},
      {"literals",
       {"x = 1", "y = x", "x = x + x", "z = y + y"},
       {"x = 1", "y = x", "x = x + x", "z =  x"}},
      {"across writeln, a store and a jump-free call of write",
       {"x=a+b", "writeln(x)", "a[i] := 2", "y := a+b;"},
       {"x=a+b", "writeln(x)", "a[i] := 2", "y :=  x;"}},
      {"a read of memory nothing changed",
       {"x = a[i] + 1", "y = a[i]+1"},
       {"x = a[i] + 1", "y =  x"}},
      {"labels", {"L1: x=-a", "L2: y=-a"}, {"L1: x=-a", "L2: y= x"}},
      {"quicksort's second block",
       {"t6 = 4 * i", "x = a[t6]", "t7 = 4 * i", "t8 = 4 * j", "t9 = a[t8]", "a[t7] = t9",
        "t10 = 4 * j", "a[t10] = x", "goto L5"},
       {"t6 = 4 * i", "x = a[t6]", "t7 =  t6", "t8 = 4 * j", "t9 = a[t8]", "a[t7] = t9",
        "t10 =  t8", "a[t10] = x", "goto L5"}},
  };
  for (const ProofCase& c : cases) {
    Verification v = verify_block(c.input, c.optimized);
    // The message is built only when the expectation fails, so unproved[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(v.unproved.empty()) << c.name << ": " << described(v.unproved[0].why);
    // Without this count, a run that looked at no block at all would pass too.
    EXPECT_EQ(v.blocks, 1u) << c.name;
  }
}

struct RefusalCase {
  const char* name;
  Lines input;
  Lines optimized;
  // Where the first refusal is expected, counted from 1.
  std::uint32_t line;
  const char* why;  // the reason, described
};

TEST(Checker, RefusesWrongRewrites) {
  const std::vector<RefusalCase> cases = {
      {"a missed kill",
       {"x=a+b", "a=1", "y=a+b"},
       {"x=a+b", "a=1", "y= x"},
       3,
       "operand-changed holder x@1 changed a@2 out a + b in 1 + b"},
      {"a holder reassigned",
       {"x=a+b", "x=c", "y=a+b"},
       {"x=a+b", "x=c", "y= x"},
       3,
       "other-value holder x@2 out c in a + b"},
      {"a swapped -",
       {"x=a-b", "y=b-a"},
       {"x=a-b", "y= x"},
       2,
       "other-value holder x@1 out a - b in b - a"},
      {"a swapped /",
       {"x=a/b", "y=b/a"},
       {"x=a/b", "y= x"},
       2,
       "other-value holder x@1 out a / b in b / a"},
      {"a swapped - written out", {"y=a-b"}, {"y=b-a"}, 1, "other-value out b - a in a - b"},
      {"a value taken across a call",
       {"x=a+b", "f(a)", "y=a+b"},
       {"x=a+b", "f(a)", "y= x"},
       3,
       "holder-changed holder x@2 may change x@2 out x@2 in a@2 + b@2"},
      {"a value taken across readln",
       {"x=a+b", "readln(b)", "y=a+b"},
       {"x=a+b", "readln(b)", "y= x"},
       3,
       "operand-changed holder x@1 may change b@2 out a + b in a + b@2"},
      {"a read of memory across a store",
       {"x = a[i]+1", "b = 2", "a[j] = 0", "y = a[i]+1"},
       {"x = a[i]+1", "b = 2", "a[j] = 0", "y= x"},
       4,
       "memory-changed holder x@1 may change a[i]@3 out a[i]+1 in a[i]+1@3"},
      {"a call's result reused",
       {"x=f(c)", "y=f(c)"},
       {"x=f(c)", "y= x"},
       2,
       "changed-line effect 5"},
      {"an opaque line changed", {"writeln(x)"}, {"writeln(y)"}, 1, "changed-line effect 2"},
      {"a value line made opaque", {"y=a+b"}, {"y=f(a)"}, 1, "changed-line effect 0"},
      {"a unary minus taken for a - a",
       {"x=a-a", "y=-a"},
       {"x=a-a", "y= x"},
       2,
       "other-value holder x@1 out a - a in -a"},
      {"level 1's reading of a label with a blank before its colon",
       {"L1 : x=a+b", "L1 : x=a+b"},
       {"L1 : x=a+b", "L1 : x= L1"},
       2,
       "other-value holder L1@0 out L1 in a + b"},
      {"another variable assigned", {"x=a+b", "y=a+b"}, {"x=a+b", "z= x"}, 2, "other-target y->z"},
  };
  for (const RefusalCase& c : cases) {
    Verification v = verify_block(c.input, c.optimized);
    // Stops the test here on a wrong count, because the next lines index the first entry.
    ASSERT_EQ(v.unproved.size(), 1u) << c.name;
    EXPECT_EQ(v.unproved[0].line, c.line) << c.name;
    EXPECT_EQ(described(v.unproved[0].why), c.why) << c.name;
  }
}

TEST(Checker, ProvesEachBlockFromItsOwnStart) {
  // Line 4 reuses line 1's value across a block boundary: block 2 starts
  // with nothing known. Block 3 is fine; block 4 fails on its first line only.
  Program input(
      joined({"x=a+b", "goto L1", "L1: q=1", "y=a+b", "z=c*d", "w=c*d", "u=-a", "v=-a", "s=u+1"}));
  Program out(
      joined({"x=a+b", "goto L1", "L1: q=1", "y= x", "z=c*d", "w= z", "u=-a", "v= w", "s= v"}));
  std::vector<Block> blocks = {{1, 1, 2}, {2, 3, 4}, {3, 5, 6}, {4, 7, 9}};
  Verification v = verify(input, blocks, [&](std::size_t line) { return out.line(line); });
  EXPECT_EQ(v.blocks, 4u);
  EXPECT_EQ(v.rewrites, 4u);
  ASSERT_EQ(v.unproved.size(), 2u);
  EXPECT_EQ(v.unproved[0].block, 2u);
  EXPECT_EQ(v.unproved[0].line, 4u);
  EXPECT_EQ(v.unproved[0].input, "y=a+b");
  EXPECT_EQ(v.unproved[0].output, "y= x");
  EXPECT_EQ(described(v.unproved[0].why), "other-value holder x@0 out x in a + b");
  EXPECT_EQ(v.unproved[1].block, 4u);
  EXPECT_EQ(v.unproved[1].line, 8u);
}

// One long block, whose lines are read ahead of its proof, then many short
// ones, some of each proved and some not, on one thread and on several.
TEST(Checker, ProvesTheSameOnThreadsAsOnOne) {
  Lines input = {"t0=a+b"};
  Lines optimized = {"t0=a+b"};
  for (int i = 1; i < 40000; ++i) {
    const std::string t = "t" + std::to_string(i);
    input.push_back(i % 9000 == 0 ? "a=" + t : t + "=a+b");
    optimized.push_back(i % 9000 == 0 ? input.back() : i == 39000 ? t + "= q" : t + "= t0");
  }
  std::vector<Block> blocks = {{1, 1, static_cast<std::uint32_t>(input.size())}};
  for (int b = 0; b < 600; ++b) {
    input.insert(input.end(), {"x=c*d", "y=c*d", "goto L"});
    // Every seventh block copies z, which does not hold c*d, and so must be refused; the others
    // copy x and are proved.
    optimized.insert(optimized.end(), {"x=c*d", b % 7 == 0 ? "y= z" : "y= x", "goto L"});
    const auto last = static_cast<std::uint32_t>(input.size());
    blocks.push_back(Block{static_cast<std::uint32_t>(blocks.size() + 1), last - 2, last});
  }
  Program program(joined(input));
  Program out(joined(optimized));
  // Only the differing lines go in, in line order as verify() requires; their views point into
  // `out`, which lives through all the runs below.
  std::vector<Analysis::RewrittenLine> rewritten;
  for (std::uint32_t line = 1; line <= out.line_count(); ++line) {
    if (out.line(line) != program.line(line)) rewritten.push_back({line, out.line(line)});
  }
  // Puts the counts and every refusal, in order, into one text, so a single comparison shows any
  // difference between two runs.
  auto summary = [](const Verification& v) {
    std::string text = std::to_string(v.blocks) + " " + std::to_string(v.rewrites) + "\n";
    for (const Unproved& u : v.unproved) {
      text += std::to_string(u.block) + ":" + std::to_string(u.line) + " " + std::string(u.input) +
              " > " + std::string(u.output) + " " + described(u.why) + "\n";
    }
    return text;
  };
  // The run on one thread is the reference for all the others.
  const std::string one = summary(verify(program, blocks, rewritten, 1));
  // Line 9001 changes a: the first rewrite after it is not proved.
  EXPECT_NE(one.find("1:9002 t9001=a+b > t9001= t0 operand-changed"), std::string::npos) << one;
  // The last block that copies z has b = 595 and number 597, so this shows that the refusals reach
  // the end of the list.
  EXPECT_NE(one.find("597:"), std::string::npos) << one;
  for (unsigned jobs : {2u, 4u, 16u}) {
    EXPECT_EQ(summary(verify(program, blocks, rewritten, jobs)), one) << jobs << " jobs";
  }
  // The long block alone is one run, with threads to spare to read it ahead.
  const std::vector<Block> long_block(blocks.begin(), blocks.begin() + 1);
  const std::string alone = summary(verify(program, long_block, rewritten, 1));
  EXPECT_EQ(summary(verify(program, long_block, rewritten, 4)), alone);
}

}  // namespace
}  // namespace blocos
