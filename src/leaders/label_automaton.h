// The automaton that finds every label inside a line at once (Aho-Corasick
// over the jumps' labels), laid out for a read that visits its states at
// random: a state is one small record holding everything a step reads, the
// records are numbered breadth first so that a state's children sit side by
// side, and a byte that no label holds sends the read back to the start
// without a walk down the failure links.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "text/prefetch.h"

namespace blocos {

namespace automaton_detail {

// The bits set in each byte.
constexpr std::array<unsigned char, 256> ones_in_bytes() {
  std::array<unsigned char, 256> ones{};
  for (unsigned byte = 1; byte < 256; ++byte) {
    ones[byte] = static_cast<unsigned char>(ones[byte >> 1] + (byte & 1));
  }
  return ones;
}
inline constexpr std::array<unsigned char, 256> kOnesInByte = ones_in_bytes();

}  // namespace automaton_detail

class LabelAutomaton {
 public:
  static constexpr std::uint32_t kStart = 0;
  static constexpr std::uint32_t kNoLabel = UINT32_MAX;

  // The automaton of `labels`, numbered by their place there; they must be
  // distinct and their bytes outlive the automaton. `order` lists the
  // numbers in sorted order of their texts. An empty label is never found.
  LabelAutomaton(const std::vector<std::string_view>& labels,
                 const std::vector<std::uint32_t>& order);

  // The state after `state` reads `byte`.
  std::uint32_t step(std::uint32_t state, unsigned char byte) const {
    if (!in_labels_[byte]) return kStart;
    for (;;) {
      std::uint32_t next = child(state, byte);
      if (next != kStart || state == kStart) return next;
      state = states_[state].fail;
    }
  }
  // The first byte from `from` up to `end` that begins a label, or `end`:
  // the read stays at the start until then.
  // Where every label begins with the same byte, as numbered labels often
  // do, the search for it is the library's.
  const char* next_start(const char* from, const char* end) const {
    if (from == end || begins_label_[static_cast<unsigned char>(*from)]) return from;
    if (only_start_ >= 0) {
      const void* found = std::memchr(from, only_start_, static_cast<std::size_t>(end - from));
      return found ? static_cast<const char*>(found) : end;
    }
    while (from != end && !begins_label_[static_cast<unsigned char>(*from)]) ++from;
    return from;
  }
  // The longest label that ends where the read reached `state`, or kNoLabel;
  // after it, next_label() gives the next shorter ones that end there too.
  std::uint32_t longest_label(std::uint32_t state) const { return states_[state].label; }
  std::uint32_t next_label(std::uint32_t label) const { return links_[label].shorter; }
  // The length of label `label`, or kLongLabel for that length or more.
  static constexpr std::uint32_t kLongLabel = UINT32_MAX;
  std::uint32_t label_length(std::uint32_t label) const { return links_[label].length; }

  // How many bytes its states take: what a read must find in the caches.
  std::size_t state_bytes() const { return states_.size() * sizeof(State); }

  // Asks for what step() and longest_label() will read of `state`, and what
  // next_label() and label_length() will read of `label`, ahead of the read:
  // a walk that asks for each state as soon as it knows it, and reads it
  // only after walking other lines, waits on no one state.
  void prefetch_state(std::uint32_t state) const { prefetch_to_read(&states_[state]); }
  void prefetch_label(std::uint32_t label) const { prefetch_to_read(&links_[label]); }

 private:
  // 16 bytes: four states to a cache line. A state whose children's bytes
  // lie within 16 of each other (the digits of numbered labels) finds the
  // child for a byte from a mask of those bytes, without reading the
  // children; any other reads its children one after the other.
  struct State {
    std::uint32_t first_child;  // its children run up to the next state's first
    std::uint32_t fail;         // the longest proper suffix that is a state
    std::uint32_t label;        // as longest_label()
    unsigned char byte;         // the byte that leads here from the parent
    unsigned char first_byte;   // of its first child, when
    std::uint16_t near;         // bit i: a child for first_byte + i; else 0
  };

  std::uint32_t child(std::uint32_t state, unsigned char byte) const {
    if (state == kStart) return start_next_[byte];
    const State& from = states_[state];
    if (from.near != 0) {
      unsigned offset = static_cast<unsigned>(byte - from.first_byte) & 0xFF;
      if (offset >= 16 || ((from.near >> offset) & 1) == 0) return kStart;
      return from.first_child + ones(from.near & ((1u << offset) - 1));
    }
    std::uint32_t end = states_[state + 1].first_child;
    for (std::uint32_t c = from.first_child; c < end; ++c) {
      if (states_[c].byte == byte) return c;
    }
    return kStart;
  }
  // The bits set in the 16 of `mask`, counted without a call where the
  // machine has no instruction for it: a byte at a time, from a table that
  // stays in the nearest cache.
  static unsigned ones(unsigned mask) {
    return automaton_detail::kOnesInByte[mask & 0xFF] +
           automaton_detail::kOnesInByte[(mask >> 8) & 0xFF];
  }

  void build(const std::vector<std::string_view>& labels, const std::vector<std::uint32_t>& order);
  void mark_near_children();
  void link();

  // What a walk reads of a label, in one place: the labels that end a state
  // are read one after the other, and the length of each beside the next.
  struct Link {
    std::uint32_t shorter;  // the next shorter label ending with it
    std::uint32_t length;
  };

  std::vector<State> states_;  // and one past the last, for its first child
  std::vector<Link> links_;    // by label
  std::array<std::uint32_t, 256> start_next_{};
  std::array<bool, 256> in_labels_{};     // bytes that some label holds
  std::array<bool, 256> begins_label_{};  // bytes that some label begins with
  int only_start_ = -1;                   // the one such byte, if only one
};

}  // namespace blocos
