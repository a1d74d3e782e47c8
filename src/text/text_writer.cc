// Text-mode output: line feeds become carriage return and line feed.
#include "text.h"

namespace blocos {

void TextWriter::write(std::string_view text) {
  while (!text.empty()) {
    std::size_t feed = text.find('\n');
    std::string_view piece = text.substr(0, feed);
    buffer_.append(piece);
    if (feed == std::string_view::npos) break;
    buffer_.append("\r\n");
    text.remove_prefix(feed + 1);
    if (buffer_.size() >= kBufferSize) flush();
  }
  if (buffer_.size() >= kBufferSize) flush();
}

void TextWriter::flush() {
  if (buffer_.empty()) return;
  sink_.write(buffer_);
  buffer_.clear();
}

}  // namespace blocos
