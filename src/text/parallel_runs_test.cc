/*
 * Checks how lines are cut into ranges and how parts and tasks are run on threads. Ranges are
 * compared as text, while the threaded tests count calls in atomics, one for each part or task,
 * and read them once the run has returned. Failures are provoked by throwing from inside the work.
 */
#include "text/parallel_runs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace blocos {
namespace {

std::string ranges_text(std::size_t lines, std::size_t parts) {
  std::string out;
  for (const auto& [first, last] : line_ranges(lines, parts)) {
    out += (out.empty() ? "" : " ") + std::to_string(first) + "-" + std::to_string(last);
  }
  return out;
}

TEST(LineRanges, EveryLineOnceInOrderOfAboutTheSameCount) {
  EXPECT_EQ(ranges_text(10, 1), "1-10");
  EXPECT_EQ(ranges_text(10, 3), "1-3 4-6 7-10");
  EXPECT_EQ(ranges_text(3, 8), "1-1 2-2 3-3");  // no range without a line
  EXPECT_EQ(ranges_text(0, 4), "1-0");
}

TEST(RunParts, EveryPartRunsOnceAndTheFirstFailureIsRethrown) {
  std::vector<std::atomic<int>> runs(9);
  run_parts(runs.size(), [&](std::size_t part) { ++runs[part]; });
  for (const std::atomic<int>& count : runs) EXPECT_EQ(count.load(), 1);
  std::atomic<int> finished{0};
  try {
    run_parts(6, [&](std::size_t part) {
      // Two parts throw, so the outcome must follow part order: part 2's exception is expected
      // even if part 4 throws sooner.
      if (part == 2 || part == 4) throw std::runtime_error("part " + std::to_string(part));
      ++finished;
    });
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "part 2");
  }
  EXPECT_EQ(finished.load(), 4);  // the others still ran to their end
}

TEST(RunTasks, EveryTaskRunsOnceWhateverTheThreads) {
  // From the calling thread alone to more threads than the 37 tasks, where the count is capped at
  // 37.
  for (unsigned threads : {1u, 2u, 5u, 64u}) {
    std::vector<std::atomic<int>> runs(37);
    run_tasks(runs.size(), threads, [&](std::size_t task) { ++runs[task]; });
    for (const std::atomic<int>& count : runs) EXPECT_EQ(count.load(), 1) << threads;
  }
  // With no tasks there are no parts, so the work is never called.
  run_tasks(0, 4, [](std::size_t) { FAIL(); });
  EXPECT_THROW(run_tasks(10, 3, [](std::size_t task) {
                 if (task == 7) throw std::runtime_error("task 7");
               }),
               std::runtime_error);
}

}  // namespace
}  // namespace blocos
