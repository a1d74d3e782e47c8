/*
 * Checks how labels are read out of single lines, using tables of short lines and the texts
 * expected back. Leading labels are gathered by a helper that repeats the read until it finds
 * none; a jump's label takes one read from a given offset.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "leaders/labels.h"

namespace blocos {
namespace {

std::vector<std::string> leading_labels(std::string_view line) {
  std::vector<std::string> labels;
  // Each read restarts just past the last ":", so "a:b: x=1" is read from 0, 2 and 4, and the
  // third read ends the loop because no ":" is left.
  for (std::optional<LeadingLabel> label = leading_label(line); label;
       label = leading_label(line, label->after)) {
    labels.emplace_back(line.substr(label->begin, label->size));
  }
  return labels;
}

TEST(LeadingLabels, AreWordsBeforeAColonThatNoEqualsSignFollows) {
  struct Case {
    const char* line;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"L1: y=5\n", {"L1"}},
      {"L1 : y=5\n", {"L1"}},
      {"  10 :y := 5;\n", {"10"}},
      {"5: 10: y := a + b;\n", {"5", "10"}},
      {"A\t: B: C : h=b+c\n", {"A", "B", "C"}},
      {"L1:\n", {"L1"}},
      {"L1: goto L1\n", {"L1"}},
      {"x:=a\n", {}},
      {"x :=a\n", {}},
      {"x : = a+b\n", {}},
      {"x := a\n", {}},
      {"L1: x := a\n", {"L1"}},
      {"L1: =a+b\n", {}},
      {": x=a\n", {}},
      {"a b: x=1\n", {}},
      {"x=a+b\n", {}},
      {"a:b: x=1\n", {"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(leading_labels(c.line), c.labels) << c.line;
}

TEST(JumpLabel, IsTheWordAfterTheJumpWordLessItsLineFeeds) {
  struct Case {
    const char* line;
    std::size_t goto_at;
    std::optional<std::string> label;
  };
  const Case cases[] = {
      {"goto L1\n", 0, "L1"},
      {"goto L1", 0, "L1"},
      {"if a < b goto \t L7 x\n", 11, "L7"},
      {"gotoX\tL1;\n", 0, "L1;"},
      {"goto\n", 0, std::nullopt},
      {"goto", 0, std::nullopt},
      {"goto \t \n", 0, std::nullopt},
      {"goto \n\nL2\nz", 0, "L2"},
      {"x goto  L3 \n", 2, "L3"},
  };
  for (const Case& c : cases) {
    std::optional<std::string_view> found = jump_label(c.line, c.goto_at);
    // The view is copied into a string so that both sides are the same optional type, and a
    // missing label equals only an expected nullopt.
    EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, c.label) << c.line;
  }
}

}  // namespace
}  // namespace blocos
