// Memory for the bytes of an input, which the reader fills: unlike a
// string's, it is not set to zeros first, so that a large input's pages are
// first touched by the threads that read into them, all at once.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

namespace blocos {

class ByteBuffer {
 public:
  ByteBuffer() = default;
  // A copy of `bytes`.
  explicit ByteBuffer(std::string_view bytes);
  // A buffer moved from is empty.
  ByteBuffer(ByteBuffer&& other) noexcept { *this = std::move(other); }
  ByteBuffer& operator=(ByteBuffer&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  char* data() { return bytes_.get(); }
  const char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  std::string_view view() const { return {bytes_.get(), size_}; }

  // Room for `capacity` bytes, those there are kept; the rest is not set.
  void reserve(std::size_t capacity);
  // The first `size` bytes are the buffer's, up to its capacity, which
  // grows to hold them; bytes added are not set.
  void resize(std::size_t size);

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace blocos
