#include "driver/followed_verification.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/verification_report.h"

namespace blocos {
namespace {

// A block long enough to be followed, of repeats and of lines that end
// them, then a few short blocks.
std::string long_block_then_short_ones() {
  std::string text;
  for (int i = 0; i < 50000; ++i) {
    const std::string t = "t" + std::to_string(i);
    text += i % 5 == 4 ? "a = " + t + "\n" : t + " = a + b" + (i % 3 == 0 ? ";\n" : "\n");
  }
  for (int b = 0; b < 3; ++b) text += "L" + std::to_string(b) + ": x = c * d\ny = c * d\ngoto L0\n";
  return text;
}

TEST(FollowedVerification, VerifiesWhatTheVerificationAfterTheAnalysisDoes) {
  const Program program(long_block_then_short_ones());
  for (Level level : {Level::kText, Level::kValues}) {
    FollowedVerification followed(program, level);
    AnalysisOptions options;
    options.level = level;
    options.jobs = 40;  // enough for the pass over each run and the proof of the long one
    options.followers = &followed;
    const Analysis analysis = analyse(program, options);
    const Verification after = verify_analysis(program, analysis, 1);
    const Verification both = followed.verification(analysis, options.jobs);
    EXPECT_EQ(both.blocks, after.blocks);
    EXPECT_GT(both.rewrites, 10000u);
    EXPECT_EQ(both.rewrites, after.rewrites);
    EXPECT_EQ(both.unproved.size(), after.unproved.size());
  }
}

TEST(FollowedVerification, AnAnalysisThatIsNotMadeLeavesNoProofWaiting) {
  const Program program(long_block_then_short_ones());
  FollowedVerification followed(program, Level::kText);
  std::vector<Block> blocks = {Block{1, 1, static_cast<std::uint32_t>(program.line_count())}};
  RunFollower* run = followed.follow(blocks, 1, program.line_count(), 2);
  ASSERT_NE(run, nullptr);
  run->line(1, program.line(1));
}  // the destructor returns once the proof is let go

}  // namespace
}  // namespace blocos
