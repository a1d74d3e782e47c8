/*
 * Checks which lines detection makes leaders, what text each keeps, and that the number of threads
 * changes none of the results compared. Small programs go through detect, which compares the
 * leaders with the direct form and returns them to be matched against a list written by hand. The
 * larger generated programs are run on one thread first, and that result is what the runs on more
 * threads must equal. Targets and marks are flattened into one string, so a single comparison
 * covers both their values and their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "direct_leaders.h"
#include "leader_contents.h"
#include "leaders/detection.h"

namespace blocos {
namespace {

using blocos_test::contents;
using blocos_test::Leaders;

// The leaders the tool finds, checked against the direct form.
Leaders detect(const std::string& program_text) {
  Program program(program_text);
  Leaders found = contents(cria_blocos_basicos(program).raiz);
  // A mismatch here does not stop the test: the leaders are still returned, so the caller's own
  // expectation is checked as well.
  EXPECT_EQ(found, contents(oracle::cria_blocos_basicos(program))) << program_text;
  return found;
}

// Each leader is a line number, from 1, and the text kept for it, which runs from where the
// marking rule found the label to the end of the line, newline included.
struct DetectionCase {
  const char* name;
  std::string program;
  Leaders leaders;
};

TEST(LeaderDetection, FindsJumpTargetsAndTheLinesAfterJumps) {
  const std::vector<DetectionCase> cases = {
      {"no jump", "x=a+b\ny=a+b\n", {}},
      {"jump on line 3 to a label on line 5",
       "x=a+b\ny=c\ngoto L1\ne=a*f\nL1: g=b+c\nh=a*f\n",
       {{4, "e=a*f\n"}, {5, "L1: g=b+c\n"}}},
      {"an indented label: the text from the label on",
       "goto L1\nx=1\n  L1: y=2\n", {{2, "x=1\n"}, {3, "L1: y=2\n"}}},
      {"two jumps to one label: the second search stops at the first jump",
       "a=1\nb=2\ngoto L1\nL1: z=a+b\ngoto L1\n", {{3, "L1\n"}, {4, "L1: z=a+b\n"}}},
      {"a jump on the last line", "L1: x=1\ngoto L1", {{1, "L1: x=1\n"}}},
      {"jumps on successive lines",
       "goto L1\ngoto L2\nL1: x=1\nL2: y=2\n",
       {{2, "goto L2\n"}, {3, "L1: x=1\n"}, {4, "L2: y=2\n"}}},
      {"the search finds the label inside a longer word first",
       "goto L1\nL10: x=1\nL1: y=2\n",
       {{2, "L10: x=1\n"}, {3, "L1: y=2\n"}}},
      {"two jumps before their label: each search finds the other jump",
       "goto L1\ngoto L1\nx=1\nL1: y=2\n",
       {{1, "L1\n"}, {2, "L1\n"}, {3, "x=1\n"}, {4, "L1: y=2\n"}}},
      {"a Pascal label carries no semicolon",
       "goto 10;\nx := 1;\n10: y := 2;\n", {{2, "x := 1;\n"}, {3, "10: y := 2;\n"}}},
      {"a label line that is its own jump", "x=1\nL1: goto L1\ny=2\n",
       {{2, "L1: goto L1\n"}, {3, "y=2\n"}}},
      {"a tab separates goto from its label", "goto\tL1\nx=1\nL1: y=2\n",
       {{2, "x=1\n"}, {3, "L1: y=2\n"}}},
      {"goto inside a longer word still jumps", "x=1\ny=gotox z\nz=3\n",
       {{3, "z=3\n"}}},
      {"goto without a label: no search, the next line still leads",
       "x=1\ngoto   \ny=2\n", {{3, "y=2\n"}}},
      {"a label on no other line records no target", "goto L9\nx=1\n", {{2, "x=1\n"}}},
      {"if ... goto", "i=0\nL1: i=i+1\nif i < 10 goto L1\nwriteln(i)\n",
       {{2, "L1: i=i+1\n"}, {4, "writeln(i)\n"}}},
      {"the label line need not contain the label's semicolon",
       "10: x := 1;\ngoto 10;\n", {{1, "10: x := 1;\n"}}},
      {"blanks before a label's colon",
       "goto L1\nx=1\n  L1 : y=2\n", {{2, "x=1\n"}, {3, "L1 : y=2\n"}}},
      {"the second of two labels is carried too",
       "x := 1;\n5: 10: y := 2;\ngoto 10;\n", {{2, "10: y := 2;\n"}}},
      {"a \": =\" after the label word is no label",
       "goto L1\nL1 : = 2\nL1: x=2\n", {{2, "L1 : = 2\n"}, {3, "L1: x=2\n"}}},
      {"a := after the label is no label",
       "L1:=5\nL1: x=2\ngoto L1\n", {{1, "L1:=5\n"}, {2, "L1: x=2\n"}}},
  };
  for (const DetectionCase& c : cases) {
    EXPECT_EQ(detect(c.program), c.leaders) << c.name;
  }
}

TEST(LeaderDetection, NumbersLinesOfAnyLength) {
  std::string long_line = "x=" + std::string(100, 'a') + "+b\n";
  EXPECT_EQ(detect(long_line + "goto L1\n" + long_line + "L1: y=1\n"),
            (Leaders{{3, long_line}, {4, "L1: y=1\n"}}));
}

// The jumps' targets and every mark, as one text.
std::string targets_and_marks(const LeaderDetection& found) {
  std::string out;
  for (const JumpTarget& jump : found.jumps) {
    out += std::to_string(jump.linha) + ">" + std::to_string(jump.target) + " ";
  }
  for (const LeaderMark& mark : found.marks) {
    out += std::to_string(mark.line) + "/" + std::to_string(mark.jump) + "/" +
           std::to_string(static_cast<int>(mark.kind)) + " ";
  }
  return out;
}

// Few labels in many lines, so that the search reads them in ranges: labels
// that contain each other, met twice on a line, inside other words, carried
// late, or carried twice; the first containing line and the first carrier
// of a label fall in every range.
TEST(Detection, TheSameLeadersForEveryNumberOfThreads) {
  std::string text;
  for (int line = 0; line < 2000; ++line) {
    switch (line % 97) {
      case 5: text += "goto L1\n"; break;
      case 11: text += "if x > 1 goto L11\n"; break;
      case 40: text += "xL11y=L1+L1\n"; break;
      default: text += "t" + std::to_string(line) + "=a+b\n";
    }
    // L1 is the second label on this line, yet this is its first carrier; the line added after
    // 1900 carries it again and must not replace it.
    if (line == 1500) text += "L11: L1: q=1\n";
    if (line == 1900) text += "L1: goto M\nM: z=2\n";
  }
  Program program(text);
  const LeaderDetection one = cria_blocos_basicos(program, DetectionWants{true, true, 1});
  const std::string expected = targets_and_marks(one);
  EXPECT_EQ(contents(one.raiz), contents(oracle::cria_blocos_basicos(program)));
  for (unsigned jobs : {2u, 3u, 7u, 64u}) {
    LeaderDetection found = cria_blocos_basicos(program, DetectionWants{true, true, jobs});
    EXPECT_EQ(contents(found.raiz), contents(one.raiz)) << jobs << " threads";
    EXPECT_EQ(targets_and_marks(found), expected) << jobs << " threads";
  }
}

// Enough jumps that their targets and marks are found in ranges of jumps,
// each range on a thread: the marks keep the jumps' order across ranges.
TEST(Detection, TheSameTargetsAndMarksWhenTheJumpsAreShared) {
  std::string text;
  // Every even line jumps, which makes 150000 jumps: divided by 65536 that gives two ranges, for
  // two jobs and for five alike. The text is a little over 2 MiB, so the search for "goto" is
  // split in two as well. A much smaller count would leave everything in one range.
  for (int line = 0; line < 300000; ++line) {
    // The label lines carry only L0 to L12 while the jumps name L0 to L16, so a jump to L13 or
    // above has no carrier and its target falls back to the first other line containing the label,
    // which is another jump.
    if (line % 1000 == 7) text += "L" + std::to_string(line % 13) + ": x=1\n";
    text += line % 2 == 0 ? "goto L" + std::to_string(line % 17) + "\n" : "y=a+b\n";
  }
  Program program(text);
  const std::string expected = targets_and_marks(cria_blocos_basicos(program, {true, true, 1}));
  for (unsigned jobs : {2u, 5u}) {
    EXPECT_EQ(targets_and_marks(cria_blocos_basicos(program, {true, true, jobs})), expected)
        << jobs << " threads";
  }
}

}  // namespace
}  // namespace blocos
