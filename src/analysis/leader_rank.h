// How many leaders stand at or before a line, answered at once: for the
// reasons, which ask it of every cause and every jump's target, at lines
// that come in no order. One bit a line and a count every 64 lines stay in
// the caches where a search of the leaders would miss them at each step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "leaders/leader_list.h"

namespace blocos {

class LeaderRank {
 public:
  // The leaders `leaders` of a program of `line_count` lines.
  LeaderRank(const LeaderList::Leaders& leaders, std::size_t line_count)
      : bits_(line_count / 64 + 1, 0), before_(bits_.size(), 0) {
    for (const bloco_basico& leader : leaders) {
      bits_[leader.linha / 64] |= std::uint64_t{1} << (leader.linha % 64);
    }
    std::uint32_t count = 0;
    for (std::size_t word = 0; word < bits_.size(); ++word) {
      before_[word] = count;
      count += static_cast<std::uint32_t>(__builtin_popcountll(bits_[word]));
    }
  }

  // The number of leaders at lines 1 to `line`, for `line` up to the
  // program's last.
  std::uint32_t at_or_before(std::size_t line) const {
    std::uint64_t upto = bits_[line / 64] & (~std::uint64_t{0} >> (63 - line % 64));
    return before_[line / 64] + static_cast<std::uint32_t>(__builtin_popcountll(upto));
  }

 private:
  std::vector<std::uint64_t> bits_;     // bit l % 64 of word l / 64: line l leads
  std::vector<std::uint32_t> before_;   // leaders in the words before each
};

}  // namespace blocos
