// Level 2 and the checker on thousands of generated programs: every output
// of level 2 is proved, and so is level 1's wherever the program has only
// plain assignments, jumps and writeln, where the textual method is safe.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "analysis/analysis.h"
#include "driver/verification_report.h"
#include "program_generator.h"
#include "safe_lines.h"

namespace blocos_test {
namespace {

blocos::Analysis at_level(const blocos::Program& program, blocos::Level level) {
  blocos::AnalysisOptions options;
  options.level = level;
  return blocos::analyse(program, options);
}

std::string first_unproved(const blocos::Verification& v) {
  std::ostringstream report;
  blocos::print_verification(v, report);
  return report.str();
}

// The lines of `text` that level 1 handles safely.
std::string only_safe_lines(const std::string& text) {
  blocos::Program program(text);
  std::string kept;
  for (std::size_t line = 1; line <= program.line_count(); ++line) {
    if (is_safe_line(program.line(line))) kept += program.line(line);
  }
  return kept;
}

// Generated programs: odd seeds as they come, even ones without jumps (every
// "g" made "h"), so that blocks are long and values live long.
std::string program_for(std::uint32_t seed) {
  std::string text = generate_program(seed, 1 + static_cast<int>(seed % 80));
  if (seed % 2 == 0) {
    for (char& c : text) c = c == 'g' ? 'h' : c;
  }
  return text;
}

TEST(Verification, EveryLevelTwoOutputIsProved) {
  std::size_t rewrites = 0;
  for (std::uint32_t seed = 1; seed <= 4000; ++seed) {
    std::string text = program_for(seed);
    blocos::Program program(text);
    blocos::Analysis analysis = at_level(program, blocos::Level::kValues);
    blocos::Verification v = blocos::verify_analysis(program, analysis);
    ASSERT_TRUE(v.unproved.empty()) << first_unproved(v) << "\n" << text;
    rewrites += v.rewrites;
  }
  EXPECT_GT(rewrites, 400u);  // enough rewrites to have proved something
}

TEST(Verification, LevelOneIsProvedOnPlainAssignmentsJumpsAndWriteln) {
  std::size_t rewrites = 0;
  for (std::uint32_t seed = 1; seed <= 4000; ++seed) {
    std::string text = only_safe_lines(program_for(seed));
    blocos::Program program(text);
    blocos::Analysis analysis = at_level(program, blocos::Level::kText);
    blocos::Verification v = blocos::verify_analysis(program, analysis);
    ASSERT_TRUE(v.unproved.empty()) << first_unproved(v) << "\n" << text;
    rewrites += v.rewrites;
  }
  EXPECT_GT(rewrites, 150u);
}

}  // namespace
}  // namespace blocos_test
