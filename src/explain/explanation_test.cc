// The explanation's exact text for hand-made analyses: every kind of cause,
// a rewrite and both kinds of end, the alignment of the line labels, an
// empty first block, and lines whose bytes a terminal cannot show as they are.
#include "explain/explanation.h"

#include <gtest/gtest.h>

#include "analysis_examples.h"
#include "program_generator.h"
#include "text/string_sink.h"

namespace blocos {
namespace {

std::string explained(const Program& program, const Analysis& analysis) {
  StringSink sink;
  write_explanation(program, analysis, sink);
  return sink.bytes();
}

// Pieces that cut blocks, their changes and their causes anywhere, down to
// a line each, at both levels.
TEST(Explanation, IsTheSameMadeInPiecesOfAnySize) {
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    const Program program(blocos_test::generate_program(seed, 2000));
    for (Level level : {Level::kText, Level::kValues}) {
      AnalysisOptions options;
      options.reasons = true;
      options.level = level;
      const Analysis analysis = analyse(program, options);
      StringSink whole;
      write_explanation_in_pieces(program, analysis, whole, program.line_count() + 1, 1);
      for (std::size_t lines : {1, 2, 3, 7, 64, 1000}) {
        StringSink pieces;
        write_explanation_in_pieces(program, analysis, pieces, lines, 4);
        ASSERT_EQ(pieces.bytes(), whole.bytes()) << "seed " << seed << ", pieces of " << lines;
      }
    }
  }
}

TEST(Explanation, TellsEachBlocksCausesChangesAndSuccessors) {
  const Program program(blocos_test::kCountingLoop);
  EXPECT_EQ(explained(program, blocos_test::counting_loop_analysis()),
            blocos_test::kCountingLoopExplanation);
}

// Line 1 leads a block, so block 1 is empty. The rewritten line 10 records
// the expression that line 11's assignment to its holder ends; the labels
// of lines 9, 10 and 11 share one column.
TEST(Explanation, AlignsLineLabelsAndTellsAnEmptyFirstBlockAndAHoldersEnd) {
  const Program program(
      "L1: x=a+b\ny=a+b\nz=1\nq=2\nr=3\nw=4\nv=5\nu=6\nk=a+b\nm=a+b\nm=0\ngoto L1\n");
  Analysis analysis;
  analysis.line_count = 12;
  analysis.leader_causes = {{1, 0, 2}};
  analysis.causes = {{CauseKind::kJumpTarget, 12, "L1"}, {CauseKind::kLabelLine, 12, "L1"}};
  analysis.blocks = {{1, 1, 0}, {2, 1, 12}};
  analysis.edges = {{1, 2, EdgeKind::kFallthrough, 0, ""}, {2, 2, EdgeKind::kJump, 12, "L1"}};
  analysis.rewrites = {{2, "y=a+b", "y= L1:", "L1:", 1},
                       {9, "k=a+b", "k= L1:", "L1:", 1},
                       {10, "m=a+b", "m= L1:", "L1:", 1}};
  analysis.ends = {{11, 1, "m", EndRole::kHolder}};
  std::string text = explained(program, analysis);
  EXPECT_EQ(text.substr(0, text.find("\n\n", text.find("\n\n") + 2) + 2),
            "Level 1: repeated expressions found by their text\n\n"
            "Block 1: no lines\n"
            "  where it goes:\n"
            "    falls through to block 2\n\n");
  EXPECT_NE(text.find("  what changes:\n"
                      "    line 2   `y=a+b` becomes `y= L1:`:\n"
                      "             `a+b` is already in `L1:`, computed at line 1\n"
                      "    line 9   `k=a+b` becomes `k= L1:`:\n"
                      "             `a+b` is already in `L1:`, computed at line 1\n"
                      "    line 10  `m=a+b` becomes `m= L1:`:\n"
                      "             `a+b` is already in `L1:`, computed at line 1\n"
                      "    line 11  assigns `m`, which held `a+b` from line 1: it is no longer "
                      "available\n"
                      "  where it goes:\n"
                      "    jumps to block 2 (`goto L1` at line 12)\n"),
            std::string::npos)
      << text;
}

// The expression an end names is the one its line recorded, from the
// line's text once rewritten: line 2 records "a+b" no more, but what its
// new text "x-y= x" gives by the fields' rules, for the operator "-".
TEST(Explanation, AnEndNamesTheExpressionOfTheRewrittenText) {
  const Program program("x=a+b\nx-y=a+b\nx=0\n");
  Analysis analysis;
  analysis.line_count = 3;
  analysis.blocks = {{1, 1, 3}};
  analysis.rewrites = {{2, "x-y=a+b", "x-y= x", "x", 1}};
  analysis.ends = {{3, 2, "x", EndRole::kOperand}};
  EXPECT_NE(explained(program, analysis)
                .find("    line 3  assigns `x`: `x-y=` from line 2 is no longer available\n"),
            std::string::npos) << explained(program, analysis);
}

// An operand is shown by the variable it names, without the ";" that the
// fields keep.
TEST(Explanation, NamesEachOperandByItsVariable) {
  const Program program("  x := a + b;\n  y := a + b;\n  b := 1;\n");
  Analysis analysis;
  analysis.line_count = 3;
  analysis.blocks = {{1, 1, 3}};
  analysis.rewrites = {{2, "  y := a + b;", "  y :=  x;", "x", 1}};
  analysis.ends = {{3, 1, "b", EndRole::kOperand}};
  EXPECT_NE(explained(program, analysis)
                .find("    line 2  `  y := a + b;` becomes `  y :=  x;`:\n"
                      "            `a+b` is already in `x`, computed at line 1\n"
                      "    line 3  assigns `b`: `a+b` from line 1 is no longer available\n"),
            std::string::npos);
}

// A rewrite of a line that computes no expression of its own, as a later
// kind of rewrite may make, is told by its holder alone.
TEST(Explanation, TellsARewriteWithoutAnExpressionByItsHolder) {
  const Program program("x=a+b\ny=x\n");
  Analysis analysis;
  analysis.line_count = 2;
  analysis.blocks = {{1, 1, 2}};
  analysis.rewrites = {{2, "y=x", "y= x", "x", 1}};
  EXPECT_NE(explained(program, analysis)
                .find("    line 2  `y=x` becomes `y= x`:\n"
                      "            `x` already holds that value, computed at line 1\n"),
            std::string::npos);
}

TEST(Explanation, ShowsControlBytesAndBytesThatAreNoUtf8) {
  const Program program("goto \x01\n\tx=a+b\xE7\n\ty=a+b\xE7\n\x01: z=1\n");
  Analysis analysis;
  analysis.line_count = 4;
  analysis.leader_causes = {{2, 0, 1}, {4, 1, 2}};
  analysis.causes = {{CauseKind::kAfterJump, 1, ""},
                     {CauseKind::kJumpTarget, 1, "\x01"},
                     {CauseKind::kLabelLine, 1, "\x01"}};
  analysis.blocks = {{1, 1, 1}, {2, 2, 3}, {3, 4, 4}};
  analysis.edges = {{1, 3, EdgeKind::kJump, 1, "\x01"}, {2, 3, EdgeKind::kFallthrough, 0, ""}};
  analysis.rewrites = {{3, "\ty=a+b\xE7", "\ty= x", "x", 2}};
  EXPECT_EQ(explained(program, analysis),
            "Level 1: repeated expressions found by their text\n"
            "\n"
            "Block 1: line 1\n"
            "  why it starts:\n"
            "    line 1, the first line of the program\n"
            "  where it goes:\n"
            "    jumps to block 3 (`goto \\x01` at line 1)\n"
            "\n"
            "Block 2: lines 2-3\n"
            "  why it starts:\n"
            "    after the jump at line 1\n"
            "  what changes:\n"
            "    line 3  `\\ty=a+b\\xe7` becomes `\\ty= x`:\n"
            "            `a+b\\xe7` is already in `x`, computed at line 2\n"
            "  where it goes:\n"
            "    falls through to block 3\n"
            "\n"
            "Block 3: line 4\n"
            "  why it starts:\n"
            "    target of `goto \\x01` at line 1 (the first other line that contains \\x01)\n"
            "    carries the label \\x01 jumped to from line 1\n"
            "  where it goes:\n"
            "    nowhere: the program ends here\n");
}

}  // namespace
}  // namespace blocos
