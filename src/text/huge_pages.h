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

#if defined(__linux__)
// Asks `advice` of the system for the whole pages of `page` bytes (a power
// of two) inside the room from `begin`, `bytes` long; true if there are
// none or the system takes it, retried while it is interrupted.
inline bool advise_whole_pages(const void* begin, std::size_t bytes, std::uintptr_t page,
                               int advice) {
  auto first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
  std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(page - 1);
  if (first >= end) return true;
  while (madvise(reinterpret_cast<void*>(first), end - first, advice) != 0) {
    if (errno != EINTR && errno != EAGAIN) return false;
  }
  return true;
}

inline std::uintptr_t system_page_bytes() {
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  return page;
}
#endif

// Asks for the room from `begin`, `bytes` long and not yet written, to be
// held in huge pages, where whole ones fit in it.
inline void advise_huge_pages([[maybe_unused]] const void* begin,
                              [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  advise_whole_pages(begin, bytes, kHugePageBytes, MADV_HUGEPAGE);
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
  return advise_whole_pages(begin, bytes, system_page_bytes(), MADV_POPULATE_WRITE);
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
  advise_whole_pages(begin, bytes, system_page_bytes(), MADV_DONTNEED);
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
