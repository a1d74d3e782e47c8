// Finding line feeds eight bytes at a time: most lines of a program are
// short, and a call to memchr for each costs more than the line's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace blocos {

// Eight bytes from `at` as one word, the first byte lowest.
inline std::uint64_t word_at(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

// Stores `word` as eight bytes from `at`, its lowest byte first.
inline void put_word(char* at, std::uint64_t word) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  std::memcpy(at, &word, sizeof word);
}

// The top bit of each byte of `word` that is a line feed, and no other bit.
inline std::uint64_t line_feeds_in(std::uint64_t word) {
  constexpr std::uint64_t kLow = 0x7f7f7f7f7f7f7f7f;
  std::uint64_t x = word ^ 0x0a0a0a0a0a0a0a0a;  // a line feed is now a zero
  return ~(((x & kLow) + kLow) | x | kLow);
}

// The byte of the first line feed that line_feeds_in found, from 0 to 7.
inline std::size_t first_line_feed(std::uint64_t feeds) {
  return static_cast<std::size_t>(__builtin_ctzll(feeds)) / 8;
}

}  // namespace blocos
