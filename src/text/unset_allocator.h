// An allocator for tables that threads fill: it hands out memory without
// setting it, and a large table whole in huge pages if asked.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "text/huge_pages.h"

namespace blocos {

// Hands out memory without setting it, for a vector whose elements are all
// written by the threads that find them: the line starts of a large program,
// say, where a vector that first zeroed them would be one thread's pass over
// the whole table.
template <typename T>
struct UnsetAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <typename U>
  UnsetAllocator(const UnsetAllocator<U>&) {}  // NOLINT: as std::allocator converts
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    if constexpr (sizeof...(Args) == 0) {
      ::new (static_cast<void*>(at)) U;
    } else {
      ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
  }
};

// The same, a table of a huge page or more starting on a huge page and
// given room to the end of its last one, all of it asked to be held in huge
// pages: a table as large as the program, filled at once, would otherwise
// fault once a small page, and each fault costs more than the writes to its
// page. Room from the usual allocator starts and ends within huge pages, so
// its first and last ones would still be small pages.
template <typename T>
struct HugeUnsetAllocator : UnsetAllocator<T> {
  template <typename U>
  struct rebind {
    using other = HugeUnsetAllocator<U>;
  };
  HugeUnsetAllocator() = default;
  template <typename U>
  HugeUnsetAllocator(const HugeUnsetAllocator<U>&) {}  // NOLINT: as std::allocator converts

  T* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kHugePageBytes) return UnsetAllocator<T>::allocate(count);
    const std::size_t whole = (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    void* room = ::operator new(whole, std::align_val_t{kHugePageBytes});
    advise_huge_pages(room, whole);
    return static_cast<T*>(room);
  }
  void deallocate(T* room, std::size_t count) {
    if (count * sizeof(T) < kHugePageBytes) {
      UnsetAllocator<T>::deallocate(room, count);
      return;
    }
    ::operator delete(room, std::align_val_t{kHugePageBytes});
  }
};

// A table filled at once or probed at random, in huge pages when large.
template <typename T>
using HugeArray = std::vector<T, HugeUnsetAllocator<T>>;

}  // namespace blocos
