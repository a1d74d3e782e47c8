// Text-mode output: where bytes go, and the writer that turns each line
// feed into a carriage return and a line feed.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace blocos {

// Where bytes go: a file, or a string in tests (text/string_sink.h). A
// sink that fails keeps the first error and ignores what follows; its owner
// asks for it at the end.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

// Text-mode writer: each line feed goes out as a carriage return and a line
// feed. Buffers what it is given; flush() or destruction hands it on.
class TextWriter {
 public:
  explicit TextWriter(ByteSink& sink) : sink_(sink) {}
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  ~TextWriter() { flush(); }

  void write(std::string_view text);
  void flush();

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;
  ByteSink& sink_;
  std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(kBufferSize);
  std::size_t used_ = 0;
};

}  // namespace blocos
