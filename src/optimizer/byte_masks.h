// Where each kind of byte that the fields of a line are cut at stands, as
// masks with one bit a byte: the fields are then found with a few bit
// operations on words, not with loops over bytes whose ends no branch can
// foresee. Sixteen bytes are classed at once where the processor can.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace blocos {

enum ByteKind : unsigned {
  kEqualsByte,
  kColonByte,
  kBlankByte,  // a space or a tab
  kLineFeedByte,
  kLetterG,  // where a "goto" may start
  kPlusByte,  // then the rest of vet, in its order
  kMinusByte,
  kTimesByte,
  kOverByte,
  kByteKinds
};

// The kinds of up to 64 bytes: bit i of `of[k]` is set when byte i is of
// kind k.
struct ByteMasks {
  std::uint64_t of[kByteKinds] = {};
  std::uint64_t operators() const {
    return of[kPlusByte] | of[kMinusByte] | of[kTimesByte] | of[kOverByte];
  }
};

namespace byte_masks_detail {

#if defined(__SSE2__)
// At most 16 bytes from `bytes`, `size` of them, and zeros: loads that
// overlap stay inside the bytes given. Most lines have from 8 to 16 bytes,
// which take one way, with no branch on their size.
inline __m128i load_up_to_16(const char* bytes, std::size_t size) {
  auto load = [bytes](std::size_t at, auto part) {
    std::memcpy(&part, bytes + at, sizeof part);
    return std::uint64_t{part};
  };
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  if (size >= 8) {
    low = load(0, std::uint64_t{});
    // The last 8 bytes, less those `low` holds; none for 8: two shifts of
    // up to 32 bits each, with no branch and no shift by the whole word.
    const auto half_gap = static_cast<unsigned>(4 * (16 - size));
    high = load(size - 8, std::uint64_t{}) >> half_gap >> half_gap;
  } else if (size >= 4) {
    low = load(0, std::uint32_t{}) | load(size - 4, std::uint32_t{}) << (8 * (size - 4));
  } else if (size > 0) {
    low = load(0, std::uint8_t{}) | load(size / 2, std::uint8_t{}) << (8 * (size / 2)) |
          load(size - 1, std::uint8_t{}) << (8 * (size - 1));
  }
  return _mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<long long>(low)),
                            _mm_cvtsi64_si128(static_cast<long long>(high)));
}

inline std::uint64_t equal_bytes(__m128i bytes, char c) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
}

// Adds the kinds of 16 bytes that stand from byte `at` on.
inline void add_kinds(__m128i bytes, unsigned at, ByteMasks& masks) {
  masks.of[kEqualsByte] |= equal_bytes(bytes, '=') << at;
  masks.of[kColonByte] |= equal_bytes(bytes, ':') << at;
  masks.of[kBlankByte] |= (equal_bytes(bytes, ' ') | equal_bytes(bytes, '\t')) << at;
  masks.of[kLineFeedByte] |= equal_bytes(bytes, '\n') << at;
  masks.of[kLetterG] |= equal_bytes(bytes, 'g') << at;
  masks.of[kPlusByte] |= equal_bytes(bytes, '+') << at;
  masks.of[kMinusByte] |= equal_bytes(bytes, '-') << at;
  masks.of[kTimesByte] |= equal_bytes(bytes, '*') << at;
  masks.of[kOverByte] |= equal_bytes(bytes, '/') << at;
}
#else
inline int kind_of(char c) {
  switch (c) {
    case '=': return kEqualsByte;
    case ':': return kColonByte;
    case ' ': case '\t': return kBlankByte;
    case '\n': return kLineFeedByte;
    case 'g': return kLetterG;
    case '+': return kPlusByte;
    case '-': return kMinusByte;
    case '*': return kTimesByte;
    case '/': return kOverByte;
    default: return -1;
  }
}
#endif

}  // namespace byte_masks_detail

// The kinds of the `size` bytes at `bytes`, at most 64; the bits past
// `size` are clear. Made where they are searched, so that they stay in
// registers.
[[gnu::always_inline]] inline ByteMasks byte_masks(const char* bytes, std::size_t size) {
  ByteMasks masks;
#if defined(__SSE2__)
  using byte_masks_detail::add_kinds;
  using byte_masks_detail::load_up_to_16;
  if (size <= 16) {
    add_kinds(load_up_to_16(bytes, size), 0, masks);
    return masks;
  }
  // The last 16 overlap the ones before them: a byte classed twice sets
  // the same bits.
  auto sixteen = [bytes](unsigned at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
  };
  for (unsigned at = 0; at + 16 < size; at += 16) add_kinds(sixteen(at), at, masks);
  auto last = static_cast<unsigned>(size - 16);
  add_kinds(sixteen(last), last, masks);
#else
  for (std::size_t i = 0; i < size; ++i) {
    int kind = byte_masks_detail::kind_of(bytes[i]);
    if (kind >= 0) masks.of[kind] |= std::uint64_t{1} << i;
  }
#endif
  return masks;
}

}  // namespace blocos
