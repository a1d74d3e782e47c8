// Choosing the number of threads.
#include "driver/jobs.h"

#include <algorithm>
#include <charconv>
#include <thread>

namespace blocos {

std::optional<unsigned> jobs_number(std::string_view text) {
  unsigned number = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no spaces and takes no sign. "12x" stops at the x, short of `end`, and a
  // number too large for unsigned sets `ec`; both are refused below.
  std::from_chars_result read = std::from_chars(text.data(), end, number);
  if (text.empty() || read.ec != std::errc() || read.ptr != end) return std::nullopt;
  if (number < 1 || number > kMaxJobs) return std::nullopt;
  return number;
}

unsigned jobs_for(std::optional<unsigned> asked, std::size_t bytes) {
  if (asked) return *asked;
  if (bytes < kParallelBytes) return 1;
  // Zero when the machine does not say.
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxJobs);
}

// With 8 jobs, 200000 bytes give 200000 / 65536 = 3 ranges, and 1000 bytes give 0, raised to 1.
// `jobs` must be at least 1, or the clamp's bounds cross.
std::size_t byte_parts(unsigned jobs, std::size_t bytes) {
  return std::clamp<std::size_t>(bytes / kPartBytes, 1, jobs);
}

// With 8 jobs, 10 MiB give max(32, 10) = 32 parts and 100 MiB give 100.
std::size_t write_parts(unsigned jobs, std::size_t bytes) {
  if (jobs <= 1) return 1;
  return std::max<std::size_t>(kWritePartsPerJob * jobs, bytes / kWritePartBytes);
}

}  // namespace blocos
