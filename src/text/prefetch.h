// Asking for memory that a read or a write will soon need, so that a walk
// over tables read at random waits for several misses at once: where the
// compiler can ask the machine for it; elsewhere nothing is asked, and the
// code works the same.
#pragma once

namespace blocos {

inline void prefetch_to_read(const void* at) {
#if defined(__GNUC__)
  __builtin_prefetch(at);
#else
  (void)at;
#endif
}

// The same into the cache past the first: for what is needed some while
// from now, which the first cache would let go of before then.
inline void prefetch_to_read_later(const void* at) {
#if defined(__GNUC__)
  __builtin_prefetch(at, 0, 1);
#else
  (void)at;
#endif
}

inline void prefetch_to_write(const void* at) {
#if defined(__GNUC__)
  __builtin_prefetch(at, 1);
#else
  (void)at;
#endif
}

}  // namespace blocos
