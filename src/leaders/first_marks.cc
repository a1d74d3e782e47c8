// Clearing the marks of every line on the threads.
#include "first_marks.h"

#include "text/parallel_runs.h"

namespace blocos {

FirstMarks::FirstMarks(std::size_t lines, std::size_t parts, std::size_t markers)
    : first_(lines + 1), shared_(markers > 1) {
  std::vector<std::pair<std::size_t, std::size_t>> ranges = line_ranges(lines + 1, parts);
  run_parts(ranges.size(), [&](std::size_t part) {
    for (std::size_t linha = ranges[part].first; linha <= ranges[part].second; ++linha) {
      first_[linha - 1].store(kUnmarked, std::memory_order_relaxed);
    }
  });
}

}  // namespace blocos
