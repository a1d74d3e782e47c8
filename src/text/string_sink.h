// A sink that keeps what is written to it in memory: the playground's
// module hands the bytes to the page, and tests read what an output wrote.
#pragma once

#include <string>
#include <string_view>

#include "text/text_writer.h"

namespace blocos {

class StringSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace blocos
