// An allocator for tables that threads fill: it hands out memory without
// setting it.
#pragma once

#include <memory>
#include <new>
#include <utility>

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

}  // namespace blocos
