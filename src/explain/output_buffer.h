// Text gathered in memory and handed to a sink in large pieces, so that a
// sink that writes each piece straight to a file is called seldom.
#pragma once

#include <string>

#include "text/text_writer.h"

namespace blocos {

class OutputBuffer {
 public:
  explicit OutputBuffer(ByteSink& sink) : sink_(sink) { text_.reserve(2 * kPiece); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  ~OutputBuffer() { flush(); }

  // Where to append; call done_appending() after each item.
  std::string& text() { return text_; }
  void done_appending() {
    if (text_.size() >= kPiece) flush();
  }
  // Hands `bytes` on after what is gathered, without copying them.
  void write(std::string_view bytes) {
    flush();
    sink_.write(bytes);
  }
  void flush() {
    if (text_.empty()) return;
    sink_.write(text_);
    text_.clear();
  }

 private:
  static constexpr std::size_t kPiece = 1 << 16;
  ByteSink& sink_;
  std::string text_;
};

}  // namespace blocos
