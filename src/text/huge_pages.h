// Room for large arrays, asked to be held in huge pages: for a table probed
// at random, which once it outgrows the caches would also miss the
// translation of its page on each probe, unless the pages are few; and for a
// large array filled at once, whose first write would fault once a small
// page. Only a hint, taken where the system has it (Linux's madvise);
// elsewhere, or when it is refused, the array works the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace blocos {

// Makes `array` `size` long, of `value`, its room asked for in huge pages
// before it is first written.
template <typename T>
void fill_in_huge_pages(std::vector<T>& array, std::size_t size, const T& value) {
  array.clear();
  array.reserve(size);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  auto begin = reinterpret_cast<std::uintptr_t>(array.data());
  std::uintptr_t end = (begin + size * sizeof(T)) & ~(kHugePage - 1);
  begin = (begin + kHugePage - 1) & ~(kHugePage - 1);
  if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
  array.assign(size, value);
}

}  // namespace blocos
