// Chunked storage for rewritten lines.
#include "text_arena.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace blocos {

std::string_view TextArena::store(std::string_view text) {
  char* at = room(text.size());
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return std::string_view(at, text.size());
}

// The chunk being filled is passed over, and so is any later one too small.
char* TextArena::room_past(std::size_t size) {
  if (next_ != nullptr) ++current_;
  while (current_ < chunks_.size() && chunks_[current_].size < size) ++current_;
  if (current_ == chunks_.size()) {
    std::size_t chunk = std::max(kChunkSize, size);
    // Left unset, not zeroed: every byte is written before it is read.
    chunks_.push_back(Chunk{std::unique_ptr<char[]>(new char[chunk]), chunk});
  }
  char* at = chunks_[current_].bytes.get();
  next_ = at + size;
  end_ = at + chunks_[current_].size;
  return at;
}

void TextArena::adopt(TextArena&& other) {
  std::move(other.chunks_.begin(), other.chunks_.end(), std::back_inserter(chunks_));
  other.chunks_.clear();
  other.reset();
  // What follows goes to a chunk of its own, past every adopted one.
  current_ = chunks_.size();
  next_ = nullptr;
  end_ = nullptr;
}

void TextArena::reset() {
  current_ = 0;
  next_ = nullptr;
  end_ = nullptr;
}

}  // namespace blocos
