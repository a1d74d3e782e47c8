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

// One word's hash: the wide product of it, seeded, and an odd factor, its
// halves folded, brings every bit of the word into the low bits the tables
// probe by, in a few instructions where a general hash of 8 bytes takes
// many.
inline std::uint64_t folded_product(std::uint64_t word, std::uint64_t seed,
                                    std::uint64_t factor) {
  __extension__ using Wide = unsigned __int128;
  Wide product = static_cast<Wide>(word ^ seed) * factor;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// For tables keyed by numbers the passes make from the input (value
// numbers, packed pairs of them): seeded the same way, since the input
// chooses which numbers meet. A number is one word, hashed by
// folded_product(): the table that looks up a pair of values on every line
// of a block makes its hashes at the pace of the lines.
struct NumberHash {
  std::uint64_t seed = hash_seed();
  std::uint64_t factor = (seed * 0xD6E8FEB86659FD93u) | 1;
  std::size_t operator()(std::uint64_t number) const {
    return folded_product(number, seed, factor);
  }
};

}  // namespace blocos
