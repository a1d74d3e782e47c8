// The benchmark's programs are the same for the same seed and have the shape
// they are meant to have.
#include "program_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "hostile_shapes.h"

namespace blocos_bench {
namespace {

constexpr int kLines = 3000;

TEST(ProgramShapes, SameSeedSameProgram) {
  EXPECT_EQ(straight_line_program(7, kLines), straight_line_program(7, kLines));
  EXPECT_EQ(jump_program(7, kLines), jump_program(7, kLines));
  EXPECT_NE(straight_line_program(7, kLines), straight_line_program(8, kLines));
}

TEST(ProgramShapes, OneBlockHasTheLinesAndNoJump) {
  std::string text = straight_line_program(1, kLines);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kLines);
  EXPECT_EQ(text.find("goto"), std::string::npos);
}

// Every label a jump names is carried, at the start of one line only.
TEST(ProgramShapes, EveryJumpTargetIsCarriedOnce) {
  std::istringstream lines(jump_program(1, kLines));
  std::map<std::string, int> carried;
  std::vector<std::string> targets;
  for (std::string line; std::getline(lines, line);) {
    if (line[0] == 'L') ++carried[line.substr(0, line.find(':'))];
    std::size_t jump = line.find("goto ");
    if (jump != std::string::npos) targets.push_back(line.substr(jump + 5));
  }
  EXPECT_GT(targets.size(), static_cast<std::size_t>(kLines / 8));
  EXPECT_EQ(carried.size(), static_cast<std::size_t>(kLines / 10));
  for (const auto& [label, count] : carried) EXPECT_EQ(count, 1) << label;
  for (const std::string& target : targets) EXPECT_EQ(carried.count(target), 1u) << target;
}

// The label each line carries, or "" for none.
std::string carried_label(const std::string& line) {
  std::size_t colon = line.find(':');
  return colon == std::string::npos ? "" : line.substr(0, colon);
}

// Every other line carries a label, numbered in turn, each a prefix of the
// labels numbered ten times it; the jumps name only carried labels.
TEST(HostileShapes, PrefixLabelsAreCarriedInTurnAndPrefixEachOther) {
  std::istringstream lines(prefix_labels(3, kLines));
  std::vector<std::string> carried;
  std::vector<std::string> targets;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("goto ", 0) == 0) {
      targets.push_back(line.substr(5));
    } else {
      carried.push_back(carried_label(line));
    }
  }
  ASSERT_EQ(carried.size(), static_cast<std::size_t>(kLines / 2));
  EXPECT_EQ(carried[0], "Lr1");
  EXPECT_EQ(carried[1], "2");
  EXPECT_EQ(carried[10], "Lr11");
  EXPECT_EQ(carried[109], "110");
  for (const std::string& target : targets) {
    EXPECT_NE(std::find(carried.begin(), carried.end(), target), carried.end()) << target;
  }
}

TEST(HostileShapes, LabelledLinesAllCarryTheirOwnLabel) {
  std::istringstream lines(labelled_lines(3, kLines));
  int number = 0;
  int jumps = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(carried_label(line), "M" + std::to_string(++number));
    jumps += line.find("goto M") != std::string::npos;
  }
  EXPECT_EQ(number, kLines);
  EXPECT_EQ(jumps, kLines / 4);
  EXPECT_EQ(labelled_lines(3, kLines), labelled_lines(3, kLines));
}

}  // namespace
}  // namespace blocos_bench
