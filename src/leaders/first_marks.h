// For each line, the first of the leader rules that marked it, kept so that
// the rules can mark lines on several threads at once: the first is the
// least of the rules' places in the order a single thread would follow, and
// a line keeps the text that rule recorded.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "text/prefetch.h"
#include "text/unset_allocator.h"

namespace blocos {

class FirstMarks {
 public:
  static constexpr std::uint64_t kUnmarked = 0;

  // Unmarked lines; `parts` threads clear them, as a fresh page costs its
  // first write more than the write itself and the lines are many. The
  // lines are marked by `markers` threads.
  FirstMarks(std::size_t lines, std::size_t parts, std::size_t markers);

  // Marks line `linha` by the rule in place `place` (from 1) of that order.
  // One thread alone stores the place plainly: a compare-and-swap would
  // wait for each line's miss before the next could start.
  void mark(std::size_t linha, std::uint64_t place) {
    std::atomic<std::uint64_t>& first = first_[linha];
    std::uint64_t seen = first.load(std::memory_order_relaxed);
    if (!shared_) {
      if (seen == kUnmarked) ++marked_;
      if (seen == kUnmarked || place < seen) first.store(place, std::memory_order_relaxed);
      return;
    }
    while ((seen == kUnmarked || place < seen) &&
           !first.compare_exchange_weak(seen, place, std::memory_order_relaxed)) {
    }
  }
  // Asks for line `linha`'s mark ahead of a mark(): the rules mark lines at
  // random, and a marker that asks for the lines it will mark a few jumps
  // ahead waits on no one line.
  void prefetch(std::size_t linha) const { prefetch_to_write(&first_[linha]); }
  // How many lines were marked, when one thread marked them all: it counts
  // them as it goes, and the lines need not be read again to tell.
  std::optional<std::size_t> marked_lines() const {
    if (shared_) return std::nullopt;
    return marked_;
  }
  // The place of the first rule that marked line `linha`, or kUnmarked.
  // Read once every mark is made.
  std::uint64_t first(std::size_t linha) const {
    return first_[linha].load(std::memory_order_relaxed);
  }

 private:
  // By line, marked at random: in huge pages when large.
  HugeArray<std::atomic<std::uint64_t>> first_;
  bool shared_;
  std::size_t marked_ = 0;  // by the one thread, when not shared_
};

}  // namespace blocos
