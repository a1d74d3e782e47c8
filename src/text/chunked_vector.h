// A growing array kept in chunks of fixed size, for the indexes that grow
// with the program: growing never copies what is there, so it never needs
// the old and the new room at once, and it holds at most one chunk more
// than its elements. clear() keeps the chunks for the next use.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace blocos {

template <typename T>
class ChunkedVector {
 public:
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
  // Kept out of push_back(), which is made part of its callers.
  [[gnu::noinline]] void add_chunk() {
    chunks_.push_back(std::unique_ptr<T[]>(new T[kChunk]));
    room_ += kChunk;
  }

  static constexpr std::size_t kChunk = 4096;
  std::vector<std::unique_ptr<T[]>> chunks_;
  std::size_t size_ = 0;
  std::size_t room_ = 0;  // the elements the chunks hold
};

}  // namespace blocos
