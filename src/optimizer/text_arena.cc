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

char* TextArena::room(std::size_t size) {
  while (current_ < chunks_.size() && chunks_[current_].size - used_ < size) {
    ++current_;
    used_ = 0;
  }
  if (current_ == chunks_.size()) {
    std::size_t chunk = std::max(kChunkSize, size);
    // Left unset, not zeroed: every byte is written before it is read.
    chunks_.push_back(Chunk{std::unique_ptr<char[]>(new char[chunk]), chunk});
    used_ = 0;
  }
  char* at = chunks_[current_].bytes.get() + used_;
  used_ += size;
  return at;
}

void TextArena::adopt(TextArena&& other) {
  std::move(other.chunks_.begin(), other.chunks_.end(), std::back_inserter(chunks_));
  other.chunks_.clear();
  other.reset();
  // What follows goes to a chunk of its own, past every adopted one.
  current_ = chunks_.size();
  used_ = 0;
}

void TextArena::reset() {
  current_ = 0;
  used_ = 0;
}

}  // namespace blocos
