// Text-mode output: line feeds become carriage return and line feed.
#include <cstring>

#include "text_writer.h"

namespace blocos {

void TextWriter::write(std::string_view text) {
  // Each piece fits the buffer even if it is all line feeds.
  constexpr std::size_t kPiece = kBufferSize / 2;
  while (!text.empty()) {
    std::string_view piece = text.substr(0, kPiece);
    text.remove_prefix(piece.size());
    if (used_ + 2 * piece.size() > kBufferSize) flush();
    char* out = buffer_.get() + used_;
    const char* from = piece.data();
    const char* end = from + piece.size();
    while (from < end) {
      auto* feed = static_cast<const char*>(std::memchr(from, '\n', end - from));
      const char* stop = feed ? feed : end;
      std::memcpy(out, from, stop - from);
      out += stop - from;
      if (!feed) break;
      *out++ = '\r';
      *out++ = '\n';
      from = feed + 1;
    }
    used_ = static_cast<std::size_t>(out - buffer_.get());
  }
}

void TextWriter::flush() {
  if (used_ == 0) return;
  sink_.write(std::string_view(buffer_.get(), used_));
  used_ = 0;
}

}  // namespace blocos
