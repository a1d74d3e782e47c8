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
#include <unistd.h>

#include <cerrno>
#endif

namespace blocos {

// The size of a huge page where the tool asks for them.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Asks for the room from `begin`, `bytes` long and not yet written, to be
// held in huge pages, where whole ones fit in it.
inline void advise_huge_pages([[maybe_unused]] const void* begin,
                              [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = kHugePageBytes;
  auto first = reinterpret_cast<std::uintptr_t>(begin);
  std::uintptr_t end = (first + bytes) & ~(kHugePage - 1);
  first = (first + kHugePage - 1) & ~(kHugePage - 1);
  if (first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

// Maps the whole pages of the room from `begin`, `bytes` long, writable at
// once, as a first write to each would, leaving what is written there as
// it is: a table probed at random reads most of its pages before it writes
// them, and each such page would be mapped to the shared zero page first,
// then copied on its first write, a change every other thread of the run
// is interrupted to see. Only a hint, like the one above: false when the
// system does not take it.
inline bool map_for_writing([[maybe_unused]] const void* begin,
                            [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  auto first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
  std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(page - 1);
  if (first >= end) return true;
  while (madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) != 0) {
    if (errno != EINTR && errno != EAGAIN) return false;
  }
  return true;
#else
  return false;
#endif
}

// Gives the whole pages of the room from `begin`, `bytes` long, back to the
// system: what they held reads as zeros after. Only a hint, like the ones
// above.
inline void give_back_pages([[maybe_unused]] const void* begin,
                            [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__)
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  auto first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
  std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(page - 1);
  if (first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
#endif
}

// Makes `array` `size` long, of `value`, its room asked for in huge pages
// before it is first written.
template <typename T, typename Allocator>
void fill_in_huge_pages(std::vector<T, Allocator>& array, std::size_t size, const T& value) {
  array.clear();
  array.reserve(size);
  advise_huge_pages(array.data(), size * sizeof(T));
  array.assign(size, value);
}

}  // namespace blocos
