// A hash map for the passes' indexes: open addressing with linear probing
// in one array, so that a lookup or an insertion allocates nothing once the
// table has grown, and clear() takes constant time (slots of an earlier
// generation count as empty). Pointers to values are invalidated by any
// insertion or erasure. The hash is an object made with the map, so a
// seeded hash keeps one seed for the map's life. The keys are small values
// (numbers): a slot holds the key and not its hash, which is made again
// where it is needed, so that more slots share a cache line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "text/prefetch.h"

namespace blocos {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class FlatMap {
 public:
  const Value* find(const Key& key) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = hash_(key) & mask();; i = (i + 1) & mask()) {
      const Slot& slot = slots_[i];
      if (!occupied(slot)) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }
  Value* find(const Key& key) {
    return const_cast<Value*>(static_cast<const FlatMap&>(*this).find(key));
  }

  // Starts fetching the slot a look-up of `key` begins at.
  void prefetch(const Key& key) const {
    if (!slots_.empty()) prefetch_to_read(&slots_[hash_(key) & mask()]);
  }

  // The value of `key`, made as Value{} if it was absent.
  Value& operator[](const Key& key) {
    if ((size_ + 1) * 2 > slots_.size()) grow();
    for (std::size_t i = hash_(key) & mask();; i = (i + 1) & mask()) {
      Slot& slot = slots_[i];
      if (!occupied(slot)) {
        slot = Slot{key, Value{}, generation_};
        ++size_;
        return slot.value;
      }
      if (slot.key == key) return slot.value;
    }
  }

  void erase(const Key& key) {
    if (slots_.empty()) return;
    std::size_t hole = hash_(key) & mask();
    for (;; hole = (hole + 1) & mask()) {
      if (!occupied(slots_[hole])) return;
      if (slots_[hole].key == key) break;
    }
    // Backward shift: move later entries of the run into the hole when
    // their home slot does not lie between the hole and them.
    for (std::size_t next = (hole + 1) & mask(); occupied(slots_[next]);
         next = (next + 1) & mask()) {
      std::size_t home = hash_(slots_[next].key) & mask();
      bool stays = hole < next ? (hole < home && home <= next)
                               : (hole < home || home <= next);
      if (stays) continue;
      slots_[hole] = slots_[next];
      hole = next;
    }
    slots_[hole].generation = 0;
    --size_;
  }

  void clear() {
    size_ = 0;
    if (++generation_ == 0) {
      for (Slot& slot : slots_) slot.generation = 0;
      generation_ = 1;
    }
  }

  std::size_t size() const { return size_; }

 private:
  struct Slot {
    Key key{};
    Value value{};
    std::uint32_t generation = 0;
  };

  bool occupied(const Slot& slot) const { return slot.generation == generation_; }
  std::size_t mask() const { return slots_.size() - 1; }

  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    std::uint32_t old_generation = generation_;
    generation_ = 1;
    for (Slot& slot : old) {
      if (slot.generation != old_generation) continue;
      std::size_t i = hash_(slot.key) & mask();
      while (occupied(slots_[i])) i = (i + 1) & mask();
      slots_[i] = slot;
      slots_[i].generation = generation_;
    }
  }

  Hash hash_;
  std::vector<Slot> slots_;
  std::uint32_t generation_ = 1;
  std::size_t size_ = 0;
};

}  // namespace blocos
