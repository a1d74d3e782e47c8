// A growing array kept in chunks of fixed size, for the indexes that grow
// with the program: growing never copies what is there, so it never needs
// the old and the new room at once, and it holds at most one chunk more
// than its elements. clear() keeps the chunks for the next use.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "text/huge_pages.h"

namespace blocos {

// `kInHugePages`: for an array probed at random, which once it outgrows the
// caches would also miss the translation of its page on each probe. Once
// its chunks fill a huge page, the next ones are cut from room in huge
// pages, a huge page at a time; a small array stays in its small chunks.
template <typename T, bool kInHugePages = false>
class ChunkedVector {
 public:
  ChunkedVector() = default;
  ChunkedVector(const ChunkedVector&) = delete;
  ChunkedVector& operator=(const ChunkedVector&) = delete;
  ~ChunkedVector() {
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
      if (c < small_chunks_) delete[] chunks_[c];
    }
    for (T* room : huge_rooms_) {
      std::destroy_n(room, kChunksPerHugePage * kChunk);
      ::operator delete (static_cast<void*>(room), std::align_val_t{kHugePageBytes});
    }
  }

  T& operator[](std::size_t i) { return chunks_[i / kChunk][i % kChunk]; }
  const T& operator[](std::size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  void push_back(const T& value) {
    // A chunk is left unset (no T{} written over it first): every element
    // is written here before it is read.
    if (size_ == room_) add_chunk();
    (*this)[size_++] = value;
  }
  // Makes the array `size` long, new elements as T{}.
  void resize(std::size_t size) {
    while (size_ < size) push_back(T{});
    size_ = size;
  }
  void clear() { size_ = 0; }

 private:
  static constexpr std::size_t kChunk = 4096;
  // Huge pages are cut into whole chunks only when a chunk divides one.
  static constexpr std::size_t kChunksPerHugePage =
      kHugePageBytes % (kChunk * sizeof(T)) == 0 ? kHugePageBytes / (kChunk * sizeof(T)) : 0;
  static constexpr bool kCutsHugePages = kInHugePages && kChunksPerHugePage > 0;

  // Kept out of push_back(), which is made part of its callers.
  [[gnu::noinline]] void add_chunk() {
    if (kCutsHugePages && chunks_.size() >= kChunksPerHugePage) {
      add_huge_page();
    } else {
      make_room(chunks_, 1);  // so that the chunk is never lost
      chunks_.push_back(new T[kChunk]);
      small_chunks_ = chunks_.size();
    }
    room_ += kChunk;
  }
  // Only ever after the small chunks: those are the first ones.
  void add_huge_page() {
    // Room in the lists first, so that nothing throws once the page is had.
    make_room(huge_rooms_, 1);
    make_room(chunks_, kChunksPerHugePage);
    void* room = ::operator new (kHugePageBytes, std::align_val_t{kHugePageBytes});
    advise_huge_pages(room, kHugePageBytes);
    T* elements = static_cast<T*>(room);
    std::uninitialized_default_construct_n(elements, kChunksPerHugePage * kChunk);
    huge_rooms_.push_back(elements);
    for (std::size_t c = 0; c < kChunksPerHugePage; ++c) chunks_.push_back(elements + c * kChunk);
    room_ += (kChunksPerHugePage - 1) * kChunk;
  }

  // Room for `more` in `list`, doubling it when it grows.
  static void make_room(std::vector<T*>& list, std::size_t more) {
    if (list.capacity() - list.size() < more) {
      list.reserve(std::max(list.size() + more, 2 * list.capacity()));
    }
  }

  std::vector<T*> chunks_;
  std::size_t small_chunks_ = 0;  // the first chunks, each from new T[kChunk]
  std::vector<T*> huge_rooms_;    // where the later ones were cut from
  std::size_t size_ = 0;
  std::size_t room_ = 0;  // the elements the chunks hold
};

}  // namespace blocos
