// Level 2 and the checker on thousands of generated programs: every output
// of level 2 is proved, and so is level 1's wherever the program has only
// plain assignments, jumps and writeln, where the textual method is safe.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "checker/checker.h"
#include "driver/verification_report.h"
#include "leaders/leaders.h"
#include "optimizer/optimizer.h"
#include "program_generator.h"

namespace blocos_test {
namespace {

blocos::Verification verified(const std::string& text, blocos::Level level) {
  blocos::Program program(text);
  blocos::LeaderList raiz = blocos::cria_blocos_basicos(program);
  blocos::KeptLines optimized;
  blocos::optimize(program, raiz, [&](std::size_t, std::string_view line) { optimized.add(line); },
                   level);
  return blocos::verify(program, blocos::blocks_of(raiz, program.line_count()),
                        [&](std::size_t line) { return optimized.line(line); });
}

std::string first_unproved(const blocos::Verification& v) {
  if (v.unproved.empty()) return "";
  const blocos::Unproved& u = v.unproved[0];
  return "line " + std::to_string(u.line) + ": `" + std::string(u.output) + "` for `" +
         std::string(u.input) + "`: " + u.why;
}

// The lines of `text` that are plain assignments, jumps or writeln, in
// this test's own words, less two shapes where the textual method is known
// to be wrong (the checker's own test shows both refused): a label must
// have its ":" right after it, as in "L1: x=a+b", because level 1 reads
// "L1 : x=a+b" as an assignment to L1; and a unary minus must end in a line
// feed, because level 1 takes a last line "y=-a" for a repeat of "x=a-a".
std::string only_safe_lines(const std::string& text) {
  static const std::regex kSafe(
      "([ \t]*[^ \t:=\n]+:(?![ \t]*=))*[ \t]*"
      "[A-Za-z_][A-Za-z0-9_]*[ \t]*:?=[ \t]*"
      "(([A-Za-z0-9_]+|[A-Za-z0-9_]+[ \t]*[-+*/][ \t]*[A-Za-z0-9_]+)[ \t]*;?[ \t]*\n?"
      "|-[ \t]*[A-Za-z0-9_]+[ \t]*;?[ \t]*\n)"
      "|[ \t]*writeln\\([^()]*\\)[ \t]*\n?|.*goto.*\n?");
  blocos::Program program(text);
  std::string kept;
  for (std::size_t line = 1; line <= program.line_count(); ++line) {
    std::string one(program.line(line));
    if (std::regex_match(one, kSafe)) kept += one;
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
    blocos::Verification v = verified(text, blocos::Level::kValues);
    ASSERT_TRUE(v.unproved.empty()) << first_unproved(v) << "\n" << text;
    rewrites += v.rewrites;
  }
  EXPECT_GT(rewrites, 400u);  // enough rewrites to have proved something
}

TEST(Verification, LevelOneIsProvedOnPlainAssignmentsJumpsAndWriteln) {
  std::size_t rewrites = 0;
  for (std::uint32_t seed = 1; seed <= 4000; ++seed) {
    std::string text = only_safe_lines(program_for(seed));
    blocos::Verification v = verified(text, blocos::Level::kText);
    ASSERT_TRUE(v.unproved.empty()) << first_unproved(v) << "\n" << text;
    rewrites += v.rewrites;
  }
  EXPECT_GT(rewrites, 150u);
}

}  // namespace
}  // namespace blocos_test
