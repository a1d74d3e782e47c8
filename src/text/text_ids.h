// Numbers for distinct texts, from 0 in the order they are first met. Each
// text is held once as a view (its bytes stay where they are); the table
// that finds it is probed linearly with a seeded hash, and each slot holds,
// beside the number, the text's size and either its bytes (a text of at
// most 8 bytes, the usual variable name) or its hash: a probe compares in
// the slot, and only a long text whose hash matches is compared byte by
// byte. A text is hashed once (key()) for every look-up of it. Forgetting
// every number takes no time at all: each slot holds its text's number
// from a count that never goes back, and only the slots numbered since the
// last clear() hold texts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "text/huge_pages.h"
#include "text/packed_views.h"
#include "text/prefetch.h"
#include "text/text_hash.h"

namespace blocos {

// A text made ready for look-ups: what a slot holding it holds, and where
// its probe starts.
struct TextKey {
  std::string_view text;
  std::uint64_t word;  // its bytes, for a short text; else its hash
  std::uint64_t hash;
};

// A text of at most 8 bytes held by value, its bytes packed in a word, for
// tables that must give a text back without reading it where it lies.
struct PackedText {
  static constexpr std::uint32_t kUnknown = UINT32_MAX;
  std::uint64_t word = 0;
  std::uint32_t size = kUnknown;  // kUnknown: the text is longer, or not kept

  static PackedText of(const TextKey& key) {
    if (key.text.size() > sizeof word) return PackedText{};
    return PackedText{key.word, static_cast<std::uint32_t>(key.text.size())};
  }
  bool known() const { return size != kUnknown; }
  // The text, its bytes copied to `bytes`.
  std::string_view unpacked(char (&bytes)[sizeof(std::uint64_t)]) const {
    std::memcpy(bytes, &word, sizeof word);
    return std::string_view(bytes, size);
  }
};

// Makes the keys of one table's texts: a value holding the table's seed,
// so that a copy can make keys on another thread while the table changes.
class TextKeys {
 public:
  static constexpr std::size_t kShort = sizeof(std::uint64_t);

  TextKey key(std::string_view text) const {
    if (text.size() > kShort) {
      std::uint64_t hash = hash_(text);
      return TextKey{text, hash, hash};
    }
    std::uint64_t word = packed(text.data(), text.size());
    return TextKey{text, word, short_hash(word, text.size())};
  }

  // Texts of different sizes can pack to the same word ("a", "a\0"): the
  // size goes into the hash as well as into the slot. A short text is one
  // word, hashed by folded_product() with a factor for its size.
  std::uint64_t short_hash(std::uint64_t word, std::size_t size) const {
    return folded_product(word, hash_.seed, factor_ + size * kSizeStep);
  }

 private:
  static constexpr std::uint64_t kSizeStep = 0x9E3779B97F4A7C16u;  // even: the factor stays odd
  // The `size` (at most 8) bytes at `bytes` as a word, as a copy would lay
  // them out, the rest 0; where bytes go from the low end, by loads of
  // fixed size that overlap, since a copy of variable size is a call.
  static std::uint64_t packed(const char* bytes, std::size_t size) {
    std::uint64_t word = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    auto load = [bytes](std::size_t at, auto part) {
      std::memcpy(&part, bytes + at, sizeof part);
      return std::uint64_t{part};
    };
    if (size >= 4) {  // 8 as well: one branch fewer for the many shorter names
      word = load(0, std::uint32_t{}) | load(size - 4, std::uint32_t{}) << (8 * (size - 4));
    } else if (size > 0) {
      word = load(0, std::uint8_t{}) | load(size / 2, std::uint8_t{}) << (8 * (size / 2)) |
             load(size - 1, std::uint8_t{}) << (8 * (size - 1));
    }
#else
    if (size > 0) std::memcpy(&word, bytes, size);
#endif
    return word;
  }

  TextHash hash_;
  std::uint64_t factor_ = (hash_.seed * 0xD6E8FEB86659FD93u) | 1;
};

class TextIds {
 public:
  static constexpr std::size_t kShort = TextKeys::kShort;

  TextKey key(std::string_view text) const { return keys_.key(text); }
  // What makes this table's keys, for threads besides the one that uses the
  // table.
  const TextKeys& keys() const { return keys_; }

  // The number of `key`'s text, given a new one if it had none. The bytes
  // the text views must outlive the numbers, or the next clear().
  std::uint32_t id(const TextKey& key) {
    if (texts_.size() >= room_) grow();
    Slot& slot = slots_[find_slot(key)];
    if (!holds_text(slot)) return add(slot, key);
    return slot.number - first_;
  }
  std::uint32_t id(std::string_view text) { return id(key(text)); }

  // The number of `key`'s text, or none if it has none yet.
  std::optional<std::uint32_t> find(const TextKey& key) const {
    if (!slots_) return std::nullopt;
    const Slot& slot = slots_[find_slot(key)];
    if (!holds_text(slot)) return std::nullopt;
    return slot.number - first_;
  }
  std::optional<std::uint32_t> find(std::string_view text) const { return find(key(text)); }

  // Starts fetching the slot a look-up of `key` begins at: the look-ups of
  // a line's few names then wait for memory once, not once each.
  // A table that fits the nearest cache is not fetched ahead: its slots are
  // there already, and the fetch would cost more than it saves.
  void prefetch(const TextKey& key) const {
    if (mask_ >= kNearSlots) prefetch_to_read(&slots_[key.hash & mask_]);
  }

  std::string_view text(std::uint32_t id) const { return texts_[id]; }
  std::size_t size() const { return texts_.size(); }
  // Forgets every number, whatever the table's size: a block of a few
  // lines after a big one pays for its own texts only. The slots of the
  // texts forgotten count as empty from now on; once the count nears its
  // end, which no program's blocks reach but in billions of names, every
  // slot is emptied and the count starts again.
  void clear() {
    first_ += static_cast<std::uint32_t>(texts_.size());
    texts_.clear();
    if (first_ > kLastFirst) {
      std::fill(slots_.get(), slots_.get() + mask_ + 1, Slot{});
      first_ = 1;
    }
  }

 private:
  // Numbers from here up are left for the texts of one block: more than a
  // block of lines numbered in 32 bits can name.
  static constexpr std::uint32_t kLastFirst = UINT32_MAX / 2;

  struct Slot {
    std::uint64_t word = 0;    // as in TextKey
    std::uint32_t number = 0;  // first_ plus the text's number, if it is of this count
    std::uint32_t size = 0;
  };

  // Whether `slot` holds a text numbered since the last clear(); else it
  // is empty.
  bool holds_text(const Slot& slot) const { return slot.number >= first_; }

  bool holds(const Slot& slot, const TextKey& key) const {
    if (slot.word != key.word || slot.size != key.text.size()) return false;
    return key.text.size() <= kShort || texts_[slot.number - first_] == key.text;
  }

  // Kept out of id(), so that its look-up is made part of its callers.
  [[gnu::noinline]] std::uint32_t add(Slot& slot, const TextKey& key) {
    slot = Slot{key.word, first_ + static_cast<std::uint32_t>(texts_.size()),
                static_cast<std::uint32_t>(key.text.size())};
    texts_.push_back(key.text);
    return slot.number - first_;
  }

  std::size_t find_slot(const TextKey& key) const {
    for (std::size_t i = key.hash & mask_;; i = (i + 1) & mask_) {
      if (!holds_text(slots_[i]) || holds(slots_[i], key)) return i;
    }
  }

  // Slots all 0, as Slot{} is, from the system's zeroed pages where the
  // room is large enough to be mapped afresh: a table grown to millions of
  // slots is then written once, by the texts put in it, not first by a fill.
  struct FreeSlots {
    void operator()(Slot* slots) const { std::free(slots); }
  };
  using Slots = std::unique_ptr<Slot[], FreeSlots>;
  static Slots zeroed_slots(std::size_t count) {
    Slots slots(static_cast<Slot*>(std::calloc(count, sizeof(Slot))));
    if (!slots) throw std::bad_alloc();
    advise_huge_pages(slots.get(), count * sizeof(Slot));
    map_for_writing(slots.get(), count * sizeof(Slot));
    return slots;
  }

  [[gnu::noinline]] void grow() {
    std::size_t old_count = slots_ ? mask_ + 1 : 0;
    Slots old = std::move(slots_);
    std::size_t count = old ? old_count * 2 : 16;
    slots_ = zeroed_slots(count);
    room_ = room(count);
    mask_ = count - 1;
    for (std::size_t j = 0; j < old_count; ++j) {
      const Slot& slot = old[j];
      if (!holds_text(slot)) continue;
      std::uint64_t hash = slot.size > kShort ? slot.word : keys_.short_hash(slot.word, slot.size);
      std::size_t i = hash & mask_;
      while (holds_text(slots_[i])) i = (i + 1) & mask_;
      slots_[i] = slot;
    }
  }

  // How many texts the slots hold before they grow: a table that fits in
  // the nearer caches is kept at most a quarter full, so that most look-ups
  // find their text, or its absence, in the first slot; a larger one up to
  // three-quarters, since a slot is 16 bytes and a program of distinct
  // names would otherwise keep four times their number of them.
  static std::size_t room(std::size_t slots) {
    return slots <= kRoomySlots ? slots / 4 : slots / 4 * 3;
  }
  static constexpr std::size_t kRoomySlots = std::size_t{1} << 15;  // 512 KiB
  static constexpr std::size_t kNearSlots = std::size_t{1} << 11;   // 32 KiB

  TextKeys keys_;
  std::size_t room_ = 0;
  std::size_t mask_ = 0;     // the slots' count less one: a hash's bits that pick its first slot
  std::uint32_t first_ = 1;  // the number the first text since the last clear() holds
  PackedViews texts_;
  Slots slots_;
};

}  // namespace blocos
