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

// The least bytes a thread is given of a pass over the input's bytes, such
// as reading its lines: less would cost more in the thread's start than it
// saves.
inline constexpr std::size_t kPartBytes = 1 << 16;

// The number `text` writes, 1 to kMaxJobs in decimal; none for another text.
std::optional<unsigned> jobs_number(std::string_view text);

// The threads for a program of `bytes` bytes: `asked` if given, else one
// below kParallelBytes and the machine's cores from it.
unsigned jobs_for(std::optional<unsigned> asked, std::size_t bytes);

// About the input bytes whose output a thread makes before it hands it on,
// for a large input: more makes the threads wait less for each other.
inline constexpr std::size_t kWritePartBytes = 1 << 20;
// The fewest parts a thread's share of an output is cut into: the threads
// keep about two parts each in memory at once, so that on a smaller input
// that is a small share of its output.
inline constexpr std::size_t kWritePartsPerJob = 4;

// The ranges a pass over `bytes` bytes is cut into for `jobs` threads: one
// a thread, each of kPartBytes or more, and always one.
std::size_t byte_parts(unsigned jobs, std::size_t bytes);

// The parts each output of an input of `bytes` bytes is cut into for `jobs`
// threads: one for one thread, else one for each kWritePartBytes of input
// and at least kWritePartsPerJob a thread.
std::size_t write_parts(unsigned jobs, std::size_t bytes);

}  // namespace blocos
