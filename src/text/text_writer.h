// Text-mode output: where bytes go, and the writer that turns each line
// feed into a carriage return and a line feed.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "text/byte_buffer.h"

namespace blocos {

// Where bytes go: a file, or a string in tests (text/string_sink.h). A
// sink that fails keeps the first error and ignores what follows; its owner
// asks for it at the end.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

// Lines of a text that follow each other, as a program holds them: line k
// is text[starts[k], starts[k + 1]) for k below `count`, and its one line
// feed, if it has one, is its last byte.
struct LineRun {
  std::string_view text;  // the whole text the lines are in
  const std::size_t* starts;
  std::size_t count;
};

// Text-mode writer: each line feed goes out as a carriage return and a line
// feed. Buffers what it is given; flush() or destruction hands it on.
class TextWriter {
 public:
  explicit TextWriter(ByteSink& sink);
  // Writes into `memory`, after the bytes it holds, which grows as needed;
  // flush() or destruction makes its size take in what was written. For a
  // part of a text made on a thread of its own, with no copy on the way.
  explicit TextWriter(ByteBuffer& memory);
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  ~TextWriter() { flush(); }

  void write(std::string_view text);
  // The same for lines whose line feeds are known to end them: no byte is
  // looked at for one but a line's last.
  void write(const LineRun& lines);
  // The same for one line, its one line feed, if it has one, its last byte.
  void write_line(std::string_view line);
  // Room for up to `bytes` bytes, at most kMostInPlace, already in text
  // mode (each line feed after its carriage return), to be made right in
  // the writer's memory: the ones up to `end` go as they are with
  // wrote_in_place(end), before anything else is written.
  static constexpr std::size_t kMostInPlace = 256;
  char* place_for(std::size_t bytes) {
    if (capacity_ - used_ < bytes) make_room(bytes);
    return buffer_ + used_;
  }
  void wrote_in_place(const char* end) { used_ = static_cast<std::size_t>(end - buffer_); }
  void flush();

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;
  // Room for `bytes` more: the buffer handed on, or the memory larger.
  void make_room(std::size_t bytes);

  ByteSink* sink_ = nullptr;      // or
  ByteBuffer* memory_ = nullptr;  // where the bytes go
  std::unique_ptr<char[]> own_;   // the buffer, for a sink
  char* buffer_;
  std::size_t capacity_;
  std::size_t used_;
};

}  // namespace blocos
