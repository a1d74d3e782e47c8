// Text gathered in memory and handed to a sink in large pieces, so that a
// sink that writes each piece straight to a file is called seldom; and how
// many threads at most make the pieces of the outputs that explain a run.
#pragma once

#include <string>

#include "text/text_writer.h"

namespace blocos {

// The most threads that make an explaining output's pieces at once: the
// pieces wait for the one sink they all go to, and more threads would only
// hold more of them in memory.
inline constexpr unsigned kMostPieceMakers = 16;

class OutputBuffer : public ByteSink {
 public:
  explicit OutputBuffer(ByteSink& sink) : sink_(sink) { text_.reserve(2 * kPiece); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  ~OutputBuffer() override { flush(); }

  // Where to append; call done_appending() after each item.
  std::string& text() { return text_; }
  void done_appending() {
    if (text_.size() >= kPiece) flush();
  }
  // Hands `bytes` on after what is gathered, without copying them.
  void write(std::string_view bytes) override {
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
