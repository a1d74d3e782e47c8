// Storage for the rewritten lines of a block: texts stay where they were put
// until the block is over, and the space is reused by the next block.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace blocos {

class TextArena {
 public:
  // A copy of `text`, valid until reset().
  std::string_view store(std::string_view text);
  // Room for `size` bytes, to be written in place, valid as a copy is: a
  // text made of pieces goes here with no copy made on the way. Made part
  // of its callers while the chunk being filled has the room.
  char* room(std::size_t size) {
    if (static_cast<std::size_t>(end_ - next_) < size) return room_past(size);
    char* at = next_;
    next_ += size;
    return at;
  }
  void reset();
  // Keeps `other`'s texts, which stay where they are, until reset(); they
  // are never written over before then.
  void adopt(TextArena&& other);

 private:
  static constexpr std::size_t kChunkSize = 1 << 16;
  struct Chunk {
    std::unique_ptr<char[]> bytes;
    std::size_t size;
  };
  // Room in a later chunk, or in a new one.
  char* room_past(std::size_t size);

  std::vector<Chunk> chunks_;
  std::size_t current_ = 0;  // the chunk being filled
  char* next_ = nullptr;     // its first byte not yet used
  char* end_ = nullptr;      // its end
};

}  // namespace blocos
