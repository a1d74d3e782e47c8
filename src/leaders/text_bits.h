// A set of small numbers as one bit each: the leader search's bookkeeping by
// label, which stays in the caches where an array of counts would not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace blocos {

// A set of text numbers, a bit each, small enough to stay in the caches
// while the automaton's states do not.
class TextBits {
 public:
  explicit TextBits(std::size_t texts) : words_((texts + 63) / 64, 0) {}
  bool has(std::uint32_t text) const { return (words_[text / 64] >> (text % 64)) & 1; }
  void set(std::uint32_t text) { words_[text / 64] |= std::uint64_t{1} << (text % 64); }
  void reset(std::uint32_t text) { words_[text / 64] &= ~(std::uint64_t{1} << (text % 64)); }

 private:
  std::vector<std::uint64_t> words_;
};

}  // namespace blocos
