// Text-mode output: line feeds become carriage return and line feed.
#include "text/text_writer.h"

#include <algorithm>
#include <cstring>

#include "text/line_feeds.h"

namespace blocos {

namespace {

// Copies [from, end) to `out`, each line feed as CR LF; gives where the
// copy ends. `out` has room for twice the bytes. Eight bytes go at once
// while no line feed is among them, and the eight that hold one are stored
// whole, then mended from the line feed on.
char* copy_as_crlf(const char* from, const char* end, char* out) {
  while (end - from >= 8) {
    std::uint64_t word = word_at(from);
    put_word(out, word);
    std::uint64_t feeds = line_feeds_in(word);
    if (feeds == 0) {
      from += 8;
      out += 8;
      continue;
    }
    std::size_t feed = first_line_feed(feeds);
    out[feed] = '\r';
    out[feed + 1] = '\n';
    from += feed + 1;
    out += feed + 2;
  }
  for (; from < end; ++from) {
    if (*from == '\n') *out++ = '\r';
    *out++ = *from;
  }
  return out;
}

}  // namespace

TextWriter::TextWriter(ByteSink& sink)
    : sink_(&sink),
      own_(new char[kBufferSize]),
      buffer_(own_.get()),
      capacity_(kBufferSize),
      used_(0) {}

TextWriter::TextWriter(ByteBuffer& memory)
    : memory_(&memory),
      buffer_(memory.data()),
      capacity_(memory.capacity()),
      used_(memory.size()) {}

void TextWriter::write(std::string_view text) {
  // Each piece fits the buffer even if it is all line feeds.
  constexpr std::size_t kPiece = kBufferSize / 2;
  while (!text.empty()) {
    std::string_view piece = text.substr(0, kPiece);
    text.remove_prefix(piece.size());
    if (used_ + 2 * piece.size() > capacity_) make_room(2 * piece.size());
    char* end = copy_as_crlf(piece.data(), piece.data() + piece.size(), buffer_ + used_);
    used_ = static_cast<std::size_t>(end - buffer_);
  }
}

void TextWriter::make_room(std::size_t bytes) {
  if (sink_ != nullptr) {
    flush();
    return;
  }
  memory_->resize(used_);
  memory_->reserve(std::max({2 * capacity_, used_ + bytes, kBufferSize}));
  buffer_ = memory_->data();
  capacity_ = memory_->capacity();
}

void TextWriter::flush() {
  if (memory_ != nullptr) {
    memory_->resize(used_);
    return;
  }
  if (used_ == 0) return;
  sink_->write(std::string_view(buffer_, used_));
  used_ = 0;
}

}  // namespace blocos
