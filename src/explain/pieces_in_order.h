// Texts made in pieces on several threads and written in order: the
// explanations of a program of a million lines are texts of tens of MiB,
// whose making costs more than the rest of the run on one thread. Each piece
// depends on nothing another makes; at most a few pieces a thread wait to be
// written, which bounds the memory they hold.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <future>
#include <string>

#include "explain/output_buffer.h"

namespace blocos {

// The most threads that make pieces at once: each piece made waits for the
// one thread that writes them, and more would only hold more memory.
inline constexpr unsigned kMostPieceMakers = 16;

// Writes to `out` the texts make(0), ..., make(count - 1), in that order:
// on this thread with one job, else made ahead on up to `jobs` threads.
template <typename Make>
void write_pieces_in_order(OutputBuffer& out, std::size_t count, const Make& make,
                           unsigned jobs) {
  if (count == 1 || jobs <= 1) {
    for (std::size_t piece = 0; piece < count; ++piece) out.write(make(piece));
    return;
  }
  const std::size_t makers = std::min(jobs, kMostPieceMakers);
  std::deque<std::future<std::string>> made;
  auto write_oldest = [&] {
    out.write(made.front().get());
    made.pop_front();
  };
  for (std::size_t piece = 0; piece < count; ++piece) {
    if (made.size() == makers) write_oldest();
    made.push_back(std::async(std::launch::async, [piece, &make] { return make(piece); }));
  }
  while (!made.empty()) write_oldest();
}

}  // namespace blocos
