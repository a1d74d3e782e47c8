// How many threads a run's pass over the blocks may use: the number the
// command line asks for, else one for a small program and the machine's
// cores for a large one, where the threads pay for their start.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace blocos {

// The most threads a command line may ask for.
inline constexpr unsigned kMaxJobs = 1024;

// The programs of this many bytes and more get every core unless told: on
// the benchmark's programs, threads cost a run of 100 KB a millisecond and
// more, about a tenth of it, and save a tenth and more from 1 MB on.
inline constexpr std::size_t kParallelBytes = 1 << 20;

// The number `text` writes, 1 to kMaxJobs in decimal; none for another text.
std::optional<unsigned> jobs_number(std::string_view text);

// The threads for a program of `bytes` bytes: `asked` if given, else one
// below kParallelBytes and the machine's cores from it.
unsigned jobs_for(std::optional<unsigned> asked, std::size_t bytes);

}  // namespace blocos
