#include "analysis/block_passes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace blocos {
namespace {

LeaderList leaders_at(const std::vector<std::size_t>& lines) {
  LeaderList raiz;
  for (std::size_t line : lines) raiz.insere_bloco_basico("", line);
  return raiz;
}

std::string runs_text(const std::vector<std::pair<std::size_t, std::size_t>>& runs) {
  std::string out;
  for (const auto& [first, last] : runs) {
    out += (out.empty() ? "" : " ") + std::to_string(first) + "-" + std::to_string(last);
  }
  return out;
}

TEST(RunsOfBlocks, WholeBlocksInOrderOfAboutTheSameSize) {
  struct Case {
    std::vector<std::size_t> leaders;
    std::size_t lines;
    unsigned parts;
    const char* runs;
  } cases[] = {
      {{}, 10, 4, "1-10"},                        // one block is one run
      {{1}, 10, 2, "1-10"},                       // block 1 empty
      {{4, 7, 10}, 12, 4, "1-3 4-6 7-9 10-12"},
      {{4, 7, 10}, 12, 2, "1-6 7-12"},
      {{4, 7, 10}, 12, 64, "1-3 4-6 7-9 10-12"},  // no more runs than blocks
      {{2}, 12, 3, "1-12"},                       // a run never splits a block
      {{11}, 12, 3, "1-10 11-12"},
      {{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12, 3, "1-4 5-8 9-12"},
      {{}, 0, 4, "1-0"},                          // no line at all
  };
  for (const Case& c : cases) {
    std::vector<Block> blocks = blocks_of(leaders_at(c.leaders), c.lines);
    EXPECT_EQ(runs_text(runs_of_blocks(blocks, c.parts)), c.runs)
        << c.lines << " lines in " << c.parts;
  }
}

// Everything the pass over the blocks found, as one text.
std::string found_by_pass(const Analysis& analysis) {
  std::string out;
  for (const Analysis::RewrittenLine& line : analysis.rewritten_lines()) {
    out += std::to_string(line.line) + ":" + std::string(line.text);
  }
  for (const Rewrite& step : analysis.rewrites) {
    out += std::to_string(step.line) + " " + std::string(step.before) + " > " +
           std::string(step.after) + " by " + std::string(step.holder) + " of " +
           std::to_string(step.reuses_line) + " since " + std::to_string(step.held_since) + "\n";
  }
  for (const ExpressionEnd& end : analysis.ends) {
    out += std::to_string(end.line) + " ends " + std::to_string(end.recorded_line) + " by " +
           std::string(end.variable) + (end.role == EndRole::kHolder ? " holder\n" : "\n");
  }
  return out;
}

// Blocks of every size, with rewrites, chains of them and ends in each.
std::string many_blocks() {
  std::string text;
  for (int block = 0; block < 40; ++block) {
    text += "L" + std::to_string(block) + ": x=a+b\n";
    for (int line = 0; line < block % 7; ++line) text += "y=a+b\nz=y*c\nw=y*c\na=q\n";
    text += "u=a+b\nif u < 3 goto L" + std::to_string((block * 7) % 40) + "\n";
  }
  return text;
}

TEST(PassOverBlocks, EveryNumberOfThreadsFindsTheSame) {
  const Program program(many_blocks());
  for (Level level : {Level::kText, Level::kValues}) {
    for (bool reasons : {true, false}) {
      AnalysisOptions options;
      options.level = level;
      options.reasons = reasons;
      const std::string one_thread = found_by_pass(analyse(program, options));
      ASSERT_NE(one_thread.find(reasons ? " by " : "y= x"), std::string::npos);
      for (unsigned jobs : {2u, 3u, 5u, 16u, 200u}) {
        options.jobs = jobs;
        EXPECT_EQ(found_by_pass(analyse(program, options)), one_thread)
            << jobs << " threads, level " << static_cast<int>(level);
      }
    }
  }
}

// One block long enough for the threads the runs leave to prepare its lines
// ahead of the pass, in many chunks.
std::string one_long_block(int groups = 12000) {
  std::string text;
  for (int group = 0; group < groups; ++group) {
    std::string n = std::to_string(group % 97);
    text += "t" + n + "=a" + n + "+b\nu=a" + n + "+b\nv := t" + n + " * c;\n";
    if (group % 5 == 0) text += "b=b" + n + "\n";
  }
  return text;
}

TEST(PassOverBlocks, ThreadsThatPrepareLinesAheadChangeNothing) {
  const Program program(one_long_block());
  for (bool reasons : {true, false}) {
    AnalysisOptions options;
    options.reasons = reasons;
    const std::string one_thread = found_by_pass(analyse(program, options));
    ASSERT_NE(one_thread.find(reasons ? " by " : "u= t"), std::string::npos);
    for (unsigned jobs : {2u, 3u, 4u, 16u}) {
      options.jobs = jobs;
      EXPECT_EQ(found_by_pass(analyse(program, options)), one_thread) << jobs << " threads";
    }
  }
}

// A run so long that its results' room is made at once, and on enough
// threads that the pages of that room are faulted in ahead of the pass.
TEST(PassOverBlocks, ResultsWhosePagesAreFaultedInAheadAreTheSame) {
  const Program program(one_long_block(85000));
  ASSERT_GT(program.line_count(), std::size_t{1} << 18);
  for (bool reasons : {true, false}) {
    AnalysisOptions options;
    options.reasons = reasons;
    const std::string one_thread = found_by_pass(analyse(program, options));
    options.jobs = 16;
    EXPECT_EQ(found_by_pass(analyse(program, options)), one_thread);
  }
}

}  // namespace
}  // namespace blocos
