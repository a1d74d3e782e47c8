// The threads of run_parts, and the ranges they share.
#include "text/parallel_runs.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

namespace blocos {

void run_parts(std::size_t parts, const std::function<void(std::size_t part)>& work) {
  // One slot a part: threads write different elements, so no lock is needed, and the scan below
  // finds the lowest part's failure, not the earliest.
  std::vector<std::exception_ptr> failures(parts);
  auto guarded = [&](std::size_t part) {
    try {
      work(part);
    } catch (...) {
      // Kept here because an exception leaving a thread's function would end the program, and one
      // leaving part 0 would skip the joins.
      failures[part] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(parts);
  for (std::size_t part = 1; part < parts; ++part) {
    try {
      threads.emplace_back(guarded, part);
    } catch (const std::system_error&) {
      guarded(part);  // no thread to be had: this one does the part
    }
  }
  if (parts > 0) guarded(0);
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

void run_tasks(std::size_t tasks, unsigned threads,
               const std::function<void(std::size_t task)>& work) {
  std::atomic<std::size_t> next{0};
  run_parts(std::min<std::size_t>(threads, tasks), [&](std::size_t) {
    // Each increment of `next` claims one task. A throw ends only this thread's loop; the other
    // threads go on taking tasks.
    for (std::size_t task = next++; task < tasks; task = next++) work(task);
  });
}

std::vector<std::pair<std::size_t, std::size_t>> line_ranges(std::size_t lines,
                                                             std::size_t parts) {
  parts = std::max<std::size_t>(1, std::min(parts, lines));
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  std::size_t first = 1;
  for (std::size_t part = 1; part <= parts; ++part) {
    // Multiplying before dividing spreads the remainder: 10 lines in 3 parts end at 3, 6 and 10.
    // For no lines, the one part left ends at 0.
    std::size_t last = part * lines / parts;
    ranges.emplace_back(first, last);
    first = last + 1;
  }
  return ranges;
}

}  // namespace blocos
