// The hashes the passes' indexes are keyed by (variable names, operands,
// expressions). Each hash carries a seed drawn afresh when it is made, so no
// input can be written whose names all fall on one slot of a table: the
// texts are the input's own, and without the seed their hashes are unknown.
// The fuzz build fixes the seed, so a finding replays the same way.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace blocos {

// A seed no earlier run can have told: from the kernel's random source, or,
// should that fail, from the clock.
inline std::uint64_t hash_seed() {
#ifdef BLOCOS_FIXED_HASH_SEED
  return BLOCOS_FIXED_HASH_SEED;
#else
  std::uint64_t seed = 0;
  if (getentropy(&seed, sizeof seed) != 0) {
    seed = static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
  }
  return seed;
#endif
}

inline std::uint64_t hash_text(std::string_view text, std::uint64_t seed) {
  return XXH3_64bits_withSeed(text.data(), text.size(), seed);
}

struct TextHash {
  std::uint64_t seed = hash_seed();
  std::size_t operator()(std::string_view text) const { return hash_text(text, seed); }
};

// For tables keyed by numbers the passes make from the input (value
// numbers, packed pairs of them): seeded the same way, since the input
// chooses which numbers meet.
struct NumberHash {
  std::uint64_t seed = hash_seed();
  std::size_t operator()(std::uint64_t number) const {
    return XXH3_64bits_withSeed(&number, sizeof number, seed);
  }
};

}  // namespace blocos
