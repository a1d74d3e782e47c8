// Growing an input's buffer.
#include "text/byte_buffer.h"

#include <algorithm>
#include <cstring>

namespace blocos {

ByteBuffer::ByteBuffer(std::string_view bytes) {
  resize(bytes.size());
  if (!bytes.empty()) std::memcpy(bytes_.get(), bytes.data(), bytes.size());
}

void ByteBuffer::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  // new char[] sets nothing, where make_unique would zero every byte.
  std::unique_ptr<char[]> larger(new char[capacity]);
  if (size_ > 0) std::memcpy(larger.get(), bytes_.get(), size_);
  bytes_ = std::move(larger);
  capacity_ = capacity;
}

void ByteBuffer::resize(std::size_t size) {
  if (size > capacity_) reserve(std::max(size, 2 * capacity_));
  size_ = size;
}

}  // namespace blocos
