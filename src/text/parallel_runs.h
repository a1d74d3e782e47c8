// Doing the parts of one piece of work at once, a thread a part, for the
// passes whose parts are independent: each part writes only what is its own,
// and the caller joins the parts' results in order.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace blocos {

// Calls work(0) to work(parts - 1), each on a thread of its own, the calling
// thread taking part 0 (and any part no thread could be had for); returns
// once all are done, rethrowing the first part's exception, in part order,
// if any threw.
void run_parts(std::size_t parts, const std::function<void(std::size_t part)>& work);

// Calls work(0) to work(tasks - 1) on up to `threads` threads (the calling
// one among them), each thread taking the next task not yet taken as soon
// as it is free, so that a slow task or a busy core holds no thread up
// behind it; returns and rethrows as run_parts does.
void run_tasks(std::size_t tasks, unsigned threads,
               const std::function<void(std::size_t task)>& work);

// The parts' results, in order, as one: the first part's room is kept, and
// each other part's is let go once it is copied.
template <typename T>
std::vector<T> joined_in_order(std::vector<std::vector<T>> parts) {
  if (parts.empty()) return {};
  std::size_t size = 0;
  for (const std::vector<T>& part : parts) size += part.size();
  std::vector<T> all = std::move(parts.front());
  all.reserve(size);
  for (std::size_t p = 1; p < parts.size(); ++p) {
    all.insert(all.end(), parts[p].begin(), parts[p].end());
    std::vector<T>().swap(parts[p]);
  }
  return all;
}

// Lines 1 to `lines` cut into at most `parts` ranges, first and last line,
// in order, of about as many lines each; one empty range (1, 0) for none.
std::vector<std::pair<std::size_t, std::size_t>> line_ranges(std::size_t lines,
                                                             std::size_t parts);

}  // namespace blocos
