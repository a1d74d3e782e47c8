// Large arrays in huge pages: for an array read at random, whose pages'
// translations would miss as often as its bytes, and for a large array
// filled at once, whose first write would fault once a small page.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace blocos {

// Makes `array` `size` long, of `value`, asking first that it be held in
// huge pages. Only a hint: where it is not taken, the array works the same.
template <typename T>
inline void assign_in_huge_pages(std::vector<T>& array, std::size_t size, const T& value) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  array.clear();
  array.reserve(size);
  auto begin = reinterpret_cast<std::uintptr_t>(array.data());
  std::uintptr_t end = (begin + size * sizeof(T)) & ~(kHugePage - 1);
  begin = (begin + kHugePage - 1) & ~(kHugePage - 1);
  if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  array.assign(size, value);
}

}  // namespace blocos
