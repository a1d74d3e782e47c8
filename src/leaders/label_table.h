// Numbers for distinct label texts, from 0 in the order they are first met.
// A slot of the table holds a text's first eight bytes and its length
// beside its number, so a lookup of a label of up to eight bytes (most are)
// reads one slot and nothing else: with hundreds of thousands of labels the
// table outgrows the caches, and each further read would be another miss.
#pragma once

#include <algorithm>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "text/huge_pages.h"
#include "text/prefetch.h"
#include "text/text_hash.h"
#include "text/unset_allocator.h"

namespace blocos {

// `word` as loaded from bytes in memory, read with its first byte highest.
inline std::uint32_t to_big_endian(std::uint32_t word) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  word = __builtin_bswap32(word);
#endif
  return word;
}

// The first eight bytes of `text`, the first one highest, zeros after its
// end: two texts compare as their heads do, unless the heads are equal.
// A label's few bytes are read in loads of a size known when compiled,
// which overlap where the size is not a power of two: a copy of a size known
// only at run time would be a call. Four bytes or more are loaded whole and
// turned first byte highest.
inline std::uint64_t text_head(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  auto byte = [bytes](std::size_t at, unsigned place) {  // place 0 highest
    return std::uint64_t{bytes[at]} << (56 - 8 * place);
  };
  auto four = [bytes](std::size_t at) {  // the first one highest
    std::uint32_t word;
    std::memcpy(&word, bytes + at, sizeof word);
    return std::uint64_t{to_big_endian(word)};
  };
  const std::size_t size = text.size();
  if (size >= 8) return four(0) << 32 | four(4);
  if (size >= 4) return four(0) << 32 | four(size - 4) << (64 - 8 * size);
  if (size == 0) return 0;
  return byte(0, 0) | byte(size / 2, static_cast<unsigned>(size / 2)) |
         byte(size - 1, static_cast<unsigned>(size - 1));
}

class LabelTable {
 public:
  // The number of `text`, given a new one if it had none. Its bytes must
  // outlive the table.
  std::uint32_t id(std::string_view text) { return id(text, hash_of(text)); }
  // The same, for the hash hash_of() gave for `text`.
  std::uint32_t id(std::string_view text, std::size_t hash) {
    // At most 70% full: a probe seldom leaves its slot's cache line, and the
    // table, probed at random, is often half the room it would be half full.
    if ((texts_.size() + 1) * 10 > slots_.size() * 7) grow();
    Slot& slot = slots_[find_slot(text, hash)];
    if (slot.id == kEmpty) {
      slot = Slot{text_head(text), short_size(text), static_cast<std::uint32_t>(texts_.size())};
      texts_.push_back(text);
    }
    return slot.id;
  }
  // The number of `text`, or none if it has none.
  std::optional<std::uint32_t> find(std::string_view text) const {
    if (slots_.empty()) return std::nullopt;
    std::uint32_t id = slots_[find_slot(text, hash_of(text))].id;
    if (id == kEmpty) return std::nullopt;
    return id;
  }
  // Where a lookup of `text` starts. Once the table outgrows the caches,
  // each lookup misses; a caller with many texts to look up hashes them and
  // asks for their slots with prefetch() ahead of the lookups, so that the
  // misses overlap.
  std::size_t hash_of(std::string_view text) const {
    return text.size() > 8 ? hash_(text) : short_hash(text_head(text), short_size(text));
  }
  void prefetch(std::size_t hash) const {
    if (!slots_.empty()) prefetch_to_read(&slots_[hash & (slots_.size() - 1)]);
  }
  std::string_view text(std::uint32_t id) const { return texts_[id]; }
  const std::vector<std::string_view>& texts() const { return texts_; }
  std::size_t size() const { return texts_.size(); }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    std::uint64_t head;
    std::uint32_t size;  // kEmpty for this size or more
    std::uint32_t id;
  };

  static std::uint32_t short_size(std::string_view text) {
    return text.size() < kEmpty ? static_cast<std::uint32_t>(text.size()) : kEmpty;
  }
  // A short text is hashed by its slot's fields, so that growing the table
  // reads no text that fits in a slot.
  std::size_t short_hash(std::uint64_t head, std::uint32_t size) const {
    const std::uint64_t key[2] = {head, size};
    return XXH3_64bits_withSeed(key, sizeof key, hash_.seed);
  }
  std::size_t hash(const Slot& slot) const {
    return slot.size > 8 ? hash_(texts_[slot.id]) : short_hash(slot.head, slot.size);
  }
  std::size_t find_slot(std::string_view text, std::size_t hash) const {
    const Slot key{text_head(text), short_size(text), 0};
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.id == kEmpty) return i;
      if (slot.head == key.head && slot.size == key.size &&
          (key.size <= 8 || texts_[slot.id] == text)) {
        return i;
      }
    }
  }
  // The slots are moved a block at a time, each block's new slots asked
  // for before any is written, as the lookups do.
  void grow() {
    HugeArray<Slot> old = std::move(slots_);
    fill_in_huge_pages(slots_, old.empty() ? 16 : old.size() * 2, Slot{0, 0, kEmpty});
    std::size_t mask = slots_.size() - 1;
    constexpr std::size_t kBlock = 16;
    std::size_t at[kBlock];
    for (std::size_t first = 0; first < old.size(); first += kBlock) {
      std::size_t count = std::min(kBlock, old.size() - first);
      for (std::size_t k = 0; k < count; ++k) {
        const Slot& slot = old[first + k];
        at[k] = slot.id == kEmpty ? 0 : hash(slot) & mask;
        prefetch_to_write(&slots_[at[k]]);
      }
      for (std::size_t k = 0; k < count; ++k) {
        const Slot& slot = old[first + k];
        if (slot.id == kEmpty) continue;
        std::size_t i = at[k];
        while (slots_[i].id != kEmpty) i = (i + 1) & mask;
        slots_[i] = slot;
      }
    }
  }

  TextHash hash_;
  HugeArray<Slot> slots_;
  std::vector<std::string_view> texts_;
};

}  // namespace blocos
