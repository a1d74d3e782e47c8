/*
 * Runs analyse on small programs written as strings and compares the causes, blocks, edges,
 * rewrites and ends it gives with expected text. The helpers render each of those lists as one
 * line, so a case of the main table is a program and five strings. Later tests look at what the
 * strings leave out: views into the program, lists kept only on request, and the line since which
 * a holder has its value at level 2. The last two make inputs large enough for the threaded paths
 * and take the one-thread result as the reference.
 */
#include "analysis/analysis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace blocos {
namespace {

// Each part of an analysis written as one line of text, so that a table can
// say what it expects and a failure shows what it got.
std::string causes_of(const Analysis& analysis) {
  // Indexed by the number of the cause's kind, so the order here must follow the order of
  // CauseKind's enumerators.
  const char* kinds[] = {"after", "target", "label-line"};
  std::string out;
  for (const Leader& leader : analysis.leader_causes) {
    out += (out.empty() ? "" : " | ") + std::to_string(leader.line) + ":";
    // A leader owns no causes itself: first_cause and cause_count cut its slice out of the
    // analysis's one shared list.
    for (std::uint32_t i = 0; i < leader.cause_count; ++i) {
      const LeaderCause& cause = analysis.causes[leader.first_cause + i];
      out += std::string(i == 0 ? " " : ", ") + kinds[static_cast<int>(cause.kind)] + " " +
             std::to_string(cause.jump_line);
      // A kAfterJump cause has no label and prints as "after 1"; the others print as "target 1
      // L1".
      if (!cause.label.empty()) out += " " + std::string(cause.label);
    }
  }
  return out;
}

std::string blocks_of(const Analysis& analysis) {
  std::string out;
  for (const Block& block : analysis.blocks) {
    out += (out.empty() ? "" : " ") + std::to_string(block.number) + "=" +
           std::to_string(block.first_line) + "-" + std::to_string(block.last_line);
  }
  return out;
}

std::string edges_of(const Analysis& analysis) {
  std::string out;
  for (const Edge& edge : analysis.edges) {
    out += (out.empty() ? "" : ", ") + std::to_string(edge.from) + "->" + std::to_string(edge.to);
    if (edge.kind == EdgeKind::kFallthrough) {
      out += " falls";
    } else {
      out += " jump " + std::to_string(edge.jump_line) + " " + std::string(edge.label);
    }
  }
  return out;
}

// The quotes make blanks visible, since a rewrite puts one before the holder's name. Two steps on
// one line print as two entries with the same line number. held_since is left out; the level 2
// test checks it.
std::string rewrites_of(const Analysis& analysis) {
  std::string out;
  for (const Rewrite& rewrite : analysis.rewrites) {
    out += (out.empty() ? "" : " | ") + std::to_string(rewrite.line) + ": '" +
           std::string(rewrite.before) + "' -> '" + std::string(rewrite.after) + "' by " +
           std::string(rewrite.holder) + " of " + std::to_string(rewrite.reuses_line);
  }
  return out;
}

std::string ends_of(const Analysis& analysis) {
  std::string out;
  for (const ExpressionEnd& end : analysis.ends) {
    out += (out.empty() ? "" : ", ") + std::to_string(end.line) + " ends " +
           std::to_string(end.recorded_line) + ": " +
           (end.role == EndRole::kOperand ? "operand " : "holder ") + std::string(end.variable);
  }
  return out;
}

// An empty expected string is still compared: it says that the list must be empty, not that it is
// ignored.
struct AnalysisCase {
  const char* name;
  std::string program;
  std::string causes;
  std::string blocks;
  std::string edges;
  std::string rewrites;
  std::string ends;
};

TEST(Analysis, KnowsWhyEachLeaderLeadsWhereControlGoesAndWhatEachRewriteReused) {
  const std::vector<AnalysisCase> cases = {
      {"a repeat reuses line 1 until an operand is assigned",
       "x=a+b\ny=a+b\na=1\nz=a+b\n", "", "1=1-4", "",
       "2: 'y=a+b' -> 'y= x' by x of 1", "3 ends 1: operand a"},
      {"assigning the holder ends the expression too",
       "x=a+b\nx=1\ny=a+b\n", "", "1=1-3", "", "", "2 ends 1: holder x"},
      {"the block's first end, after records of several names, ends them in line order",
       "x=a+b\ny=x*c\nz=c-a\nx=2\na=1\n", "", "1=1-5", "", "",
       "4 ends 1: holder x, 4 ends 2: operand x, 5 ends 3: operand a"},
      {"an unconditional jump over a line to the label's line",
       "goto L1\nx=1\nL1: y=2\n", "2: after 1 | 3: target 1 L1, label-line 1 L1",
       "1=1-1 2=2-2 3=3-3", "1->3 jump 1 L1, 2->3 falls", "", ""},
      {"a line both after a jump and its target lists both; one edge to it",
       "if c goto L1\nL1: x=1\n", "2: target 1 L1, label-line 1 L1, after 1", "1=1-1 2=2-2",
       "1->2 jump 1 L1", "", ""},
      {"the first other line that contains the label, and the line that carries it",
       "goto L1\ny=L1\nL1: z=3\n", "2: target 1 L1, after 1 | 3: label-line 1 L1",
       "1=1-1 2=2-2 3=3-3", "1->3 jump 1 L1, 2->3 falls", "", ""},
      {"line 1 leads: block 1 is empty and falls through",
       "L1: x=1\ngoto L1", "1: target 2 L1, label-line 2 L1", "1=1-0 2=1-2",
       "1->2 falls, 2->2 jump 2 L1", "", ""},
      {"a jump to no line has no edge; a jump with no label marks only the next line",
       "goto L9\nx=1\ngoto\ny=2\n", "2: after 1 | 4: after 3", "1=1-1 2=2-3 3=4-4", "", "", ""},
      {"a line rewritten twice: its new text repeats line 2's expression",
       "u-v=a+b\nw=u-v\nr=a+b\ns=u-v\n", "", "1=1-4", "",
       "3: 'r=a+b' -> 'r= u-v' by u-v of 1 | 3: 'r= u-v' -> 'r=  w' by w of 2"
       " | 4: 's=u-v' -> 's= w' by w of 2",
       ""},
      {"a line that ends the record it reused names that record's line, though the next"
       " record made takes its place",
       "x=a+b\nx=a+b\ny=c+d\ny=c+d\n", "", "1=1-4", "",
       "2: 'x=a+b' -> 'x= x' by x of 1 | 4: 'y=c+d' -> 'y= y' by y of 3",
       "2 ends 1: holder x, 4 ends 3: holder y"},
      {"so does one whose new text records an expression in the place of the one it reused",
       "u-v=a+b\nu-v=a+b\n", "", "1=1-2", "", "2: 'u-v=a+b' -> 'u-v= u-v' by u-v of 1",
       "2 ends 1: holder u-v"},
      {"each block starts afresh",
       "x=a+b\ngoto L1\nL1: y=a+b\nb=2\nz=a+b\n",
       "3: target 2 L1, label-line 2 L1, after 2", "1=1-2 2=3-5", "1->2 jump 2 L1", "",
       "4 ends 3: operand b"},
  };
  // Asking for reasons keeps the edges too, so one option fills the five lists compared below.
  // Level and jobs keep their defaults: by text, on one thread.
  AnalysisOptions everything;
  everything.reasons = true;
  for (const AnalysisCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the analysis, and so destroyed after it, because the analysis holds views
    // into the program.
    Program program(c.program);
    Analysis analysis = analyse(program, everything);
    EXPECT_EQ(causes_of(analysis), c.causes);
    EXPECT_EQ(blocks_of(analysis), c.blocks);
    EXPECT_EQ(edges_of(analysis), c.edges);
    EXPECT_EQ(rewrites_of(analysis), c.rewrites);
    EXPECT_EQ(ends_of(analysis), c.ends);
  }
}

TEST(Analysis, OptimizedLinesKeepTheirLineFeedsAndViewTheProgramWhenUnchanged) {
  Program program("x=a+b\ny=a+b\nz=a+b");
  Analysis analysis = analyse(program);
  EXPECT_EQ(analysis.optimized_line(1), "x=a+b\n");
  // Equal text would also pass for a copy; equal addresses show that an unchanged line is a view
  // into the program.
  EXPECT_EQ(analysis.optimized_line(1).data(), program.line(1).data());
  EXPECT_EQ(analysis.optimized_line(2), "y= x\n");
  // The program's last line has no line feed, yet its optimized text ends in one.
  EXPECT_EQ(analysis.optimized_line(3), "z= x\n");
  EXPECT_EQ(analysis.line_count, 3u);
}

// Only what an output asks for is kept; the rest is the same either way.
TEST(Analysis, KeepsTheReasonsAndTheEdgesOnlyWhenAskedFor) {
  Program program("x=a+b\ny=a+b\nif c goto L1\nL1: a=1\n");
  Analysis plain = analyse(program);
  EXPECT_TRUE(plain.leader_causes.empty() && plain.causes.empty() && plain.edges.empty() &&
              plain.rewrites.empty() && plain.ends.empty());
  AnalysisOptions edges_only;
  edges_only.edges = true;
  Analysis with_edges = analyse(program, edges_only);
  EXPECT_EQ(edges_of(with_edges), "1->2 jump 3 L1");
  EXPECT_TRUE(with_edges.causes.empty() && with_edges.rewrites.empty());
  AnalysisOptions everything;
  everything.reasons = true;
  Analysis full = analyse(program, everything);
  for (const Analysis* analysis : {&plain, &with_edges, &full}) {
    EXPECT_EQ(blocks_of(*analysis), "1=1-3 2=4-4");
    EXPECT_EQ(analysis->leaders.leaders().size(), 1u);
    for (std::size_t linha = 1; linha <= 4; ++linha) {
      EXPECT_EQ(analysis->optimized_line(linha), full.optimized_line(linha));
    }
  }
}

TEST(Analysis, AnEmptyProgramIsOneEmptyBlock) {
  Program program("");
  AnalysisOptions everything;
  everything.reasons = true;
  Analysis analysis = analyse(program, everything);
  EXPECT_EQ(blocks_of(analysis), "1=1-0");
  EXPECT_EQ(analysis.line_count, 0u);
  EXPECT_TRUE(analysis.edges.empty());
}

TEST(Analysis, AtLevelTwoTheRewritesSayWhenTheHolderTookTheValue) {
  Program program("x = a + b\ny = x\nx = 5\nz = b + a\ngoto L1\nL1: w = a + b\n");
  AnalysisOptions options;
  options.reasons = true;
  options.level = Level::kValues;
  Analysis analysis = analyse(program, options);
  EXPECT_EQ(analysis.level, Level::kValues);
  EXPECT_EQ(blocks_of(analysis), "1=1-5 2=6-6");
  // An ASSERT, because the next line indexes the list.
  ASSERT_EQ(analysis.rewrites.size(), 1u);
  const Rewrite& rewrite = analysis.rewrites[0];
  EXPECT_EQ(rewrite.line, 4u);
  EXPECT_EQ(rewrite.before, "z = b + a");
  EXPECT_EQ(rewrite.after, "z =  y");
  EXPECT_EQ(rewrite.holder, "y");
  EXPECT_EQ(rewrite.reuses_line, 1u);
  EXPECT_EQ(rewrite.held_since, 2u);
  EXPECT_TRUE(analysis.ends.empty());
  EXPECT_EQ(analysis.optimized_line(4), "z =  y\n");
  // At level 1 expressions match by text, and "b + a" is not "a + b".
  EXPECT_EQ(analyse(program).optimized_line(4), "z = b + a\n");
}

// Enough jumps and blocks for the causes to be gathered, and the edges
// found, on threads: jumps forward and back, to labels carried by a line
// and to labels only another line's text contains, many to one leader.
TEST(Analysis, FindsTheSameCausesAndEdgesOnThreads) {
  std::string text;
  const int groups = 40000;
  for (int g = 0; g < groups; ++g) {
    // 7919 shares no factor with 40000, so the gotos name each group's label once, in scattered
    // order: group 1 jumps to L7919, group 6 back round to L7514. The largest product, 39999 *
    // 7919, still fits an int.
    std::string label = "L" + std::to_string((g * 7919) % groups);
    if (g % 3 == 0) text += "L" + std::to_string(g) + ": x=a+b\n";
    // Contains the label's text without carrying the label, so it can be a jump's target but not
    // its label line.
    if (g % 5 == 0) text += "wL" + std::to_string(g) + "=1\n";
    text += "y=a+b\ngoto " + label + "\n";
    // Groups 8 to 15 all jump to L8, which gathers many causes on one leader.
    text += "if x < 2 goto L" + std::to_string((g / 8) * 8) + "\n";
  }
  const Program program(text);
  AnalysisOptions options;
  options.reasons = true;
  const Analysis one = analyse(program, options);
  // Both sizes must pass kBlocksForThreads, 65536; below it the causes and the edges are done on
  // one thread whatever jobs says, and the comparisons would prove nothing about threads.
  ASSERT_GT(one.causes.size(), 1u << 16);
  ASSERT_GT(one.blocks.size(), 1u << 16);
  for (unsigned jobs : {2u, 3u, 16u}) {
    options.jobs = jobs;
    const Analysis many = analyse(program, options);
    EXPECT_EQ(causes_of(many), causes_of(one)) << jobs << " threads";
    EXPECT_EQ(edges_of(many), edges_of(one)) << jobs << " threads";
  }
}

// Enough leaders for the blocks to be made on threads: the same blocks as
// on one, the first empty when line 1 leads, the last running to the end.
TEST(BlocksOf, AreTheSameMadeOnThreads) {
  for (bool line_one_leads : {false, true}) {
    LeaderList raiz;
    const std::size_t lines = 400000;
    // The step depends on the line, giving blocks of uneven length: 2, 5, 6, 8, 12 and so on, four
    // leaders in ten lines. That makes 160000 leaders, well above the threshold for threads.
    for (std::size_t line = line_one_leads ? 1 : 2; line <= lines; line += 1 + line % 5) {
      raiz.insere_bloco_basico("", line);
    }
    // The argument's type picks the library's function here, not the helper of the same name
    // above.
    const std::vector<Block> one = blocks_of(raiz, lines);
    ASSERT_GT(one.size(), 1u << 16);
    EXPECT_EQ(one.front().last_line + 1, line_one_leads ? 1u : 2u);
    EXPECT_EQ(one.back().last_line, lines);
    // Each later block starts on its leader's line, directly after the block before it, so no line
    // is skipped or held twice.
    for (std::size_t b = 1; b < one.size(); ++b) {
      ASSERT_EQ(one[b].first_line, raiz.leaders()[b - 1].linha);
      ASSERT_EQ(one[b].first_line, one[b - 1].last_line + 1);
    }
    for (unsigned jobs : {2u, 3u, 16u}) {
      const std::vector<Block> many = blocks_of(raiz, lines, jobs);
      // The sizes must agree before the loop indexes both lists with one counter.
      ASSERT_EQ(many.size(), one.size()) << jobs;
      for (std::size_t b = 0; b < one.size(); ++b) {
        ASSERT_EQ(many[b].number, one[b].number) << jobs << ", block " << b + 1;
        ASSERT_EQ(many[b].first_line, one[b].first_line) << jobs << ", block " << b + 1;
        ASSERT_EQ(many[b].last_line, one[b].last_line) << jobs << ", block " << b + 1;
      }
    }
  }
}

}  // namespace
}  // namespace blocos
