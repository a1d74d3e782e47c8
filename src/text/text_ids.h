// Numbers for distinct texts, from 0 in the order they are first met, kept
// compactly: each text is held once as a view (its bytes stay where they
// are), and the table that finds it holds only numbers, probed linearly
// with a seeded hash. A number costs a view and two to four table slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "text/chunked_vector.h"
#include "text/text_hash.h"

namespace blocos {

class TextIds {
 public:
  // The number of `text`, given a new one if it had none. The bytes `text`
  // views must outlive the numbers, or the next clear().
  std::uint32_t id(std::string_view text) {
    if ((texts_.size() + 1) * 2 > slots_.size()) grow();
    std::size_t slot = find_slot(text);
    if (slots_[slot] == kEmpty) {
      slots_[slot] = static_cast<std::uint32_t>(texts_.size());
      texts_.push_back(text);
    }
    return slots_[slot];
  }
  // The number of `text`, or none if it has none yet.
  std::optional<std::uint32_t> find(std::string_view text) const {
    if (slots_.empty()) return std::nullopt;
    std::uint32_t id = slots_[find_slot(text)];
    if (id == kEmpty) return std::nullopt;
    return id;
  }
  std::string_view text(std::uint32_t id) const { return texts_[id]; }
  std::size_t size() const { return texts_.size(); }
  // Forgets every number, in time for the texts numbered, not for the
  // table: a block of a few lines after a big one clears a few slots.
  void clear() {
    std::size_t mask = slots_.size() - 1;
    for (std::uint32_t id = 0; id < texts_.size(); ++id) {
      std::size_t i = hash_(texts_[id]) & mask;
      while (slots_[i] != id) i = (i + 1) & mask;
      slots_[i] = kEmpty;
    }
    texts_.clear();
  }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;

  std::size_t find_slot(std::string_view text) const {
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash_(text) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == kEmpty || texts_[slots_[i]] == text) return i;
    }
  }
  void grow() {
    slots_.assign(slots_.empty() ? 16 : slots_.size() * 2, kEmpty);
    std::size_t mask = slots_.size() - 1;
    for (std::uint32_t id = 0; id < texts_.size(); ++id) {
      std::size_t i = hash_(texts_[id]) & mask;
      while (slots_[i] != kEmpty) i = (i + 1) & mask;
      slots_[i] = id;
    }
  }

  TextHash hash_;
  ChunkedVector<std::string_view> texts_;
  std::vector<std::uint32_t> slots_;
};

}  // namespace blocos
