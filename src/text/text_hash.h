// A fast hash for the short texts the indexes are keyed by (variable names,
// operands, labels): a few multiplications instead of a byte loop.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace blocos {

__extension__ typedef unsigned __int128 Uint128;

inline std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
  Uint128 product = static_cast<Uint128>(a ^ 0x9e3779b97f4a7c15ull) *
                    (b ^ 0xd6e8feb86659fd93ull);
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

inline std::uint64_t hash_text(std::string_view text, std::uint64_t seed = 0) {
  const char* bytes = text.data();
  std::size_t size = text.size();
  std::uint64_t state = seed ^ size;
  while (size > 16) {
    std::uint64_t a, b;
    std::memcpy(&a, bytes, 8);
    std::memcpy(&b, bytes + 8, 8);
    state = mix(state ^ a, b);
    bytes += 16;
    size -= 16;
  }
  std::uint64_t a = 0, b = 0;
  if (size > 8) {
    std::memcpy(&a, bytes, 8);
    std::memcpy(&b, bytes + 8, size - 8);
  } else {
    std::memcpy(&a, bytes, size);
  }
  return mix(state ^ a, b ^ 0x8bb84b93962eacc9ull);
}

struct NumberHash {
  std::size_t operator()(std::uint64_t number) const { return mix(number, number >> 32); }
};

struct TextHash {
  std::size_t operator()(std::string_view text) const { return hash_text(text); }
};

}  // namespace blocos
