// The verification of the runs of blocks that the pass takes on one thread
// each, made while the pass makes their lines, on threads the run leaves
// idle; then of the other blocks, once the analysis is made.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "analysis/analysis.h"
#include "checker/checker.h"
#include "text/program.h"

namespace blocos {

class FollowedVerification : public RunFollowers {
 public:
  // `level` is the pass's: how fast it makes lines decides whether the
  // proof needs threads that read them ahead of it.
  FollowedVerification(const Program& program, Level level);
  FollowedVerification(const FollowedVerification&) = delete;
  FollowedVerification& operator=(const FollowedVerification&) = delete;
  // Stops the proofs of runs the pass did not finish.
  ~FollowedVerification() override;

  RunFollower* follow(const std::vector<Block>& blocks, std::size_t first, std::size_t last,
                      unsigned threads) override;

  // The verification of every block of `analysis`, the analysis the
  // followed runs were part of: the same as verify_analysis() gives.
  Verification verification(const Analysis& analysis, unsigned jobs);

 private:
  class Run;

  const Program& program_;
  const Level level_;
  std::mutex mutex_;  // guards runs_: the runs' passes may start at once
  std::vector<std::unique_ptr<Run>> runs_;
};

}  // namespace blocos
