// The benchmark's programs are the same for the same seed and have the shape
// they are meant to have.
#include "program_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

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

}  // namespace
}  // namespace blocos_bench
