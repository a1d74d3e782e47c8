// The header in front of each block of the listing, in text mode, kept
// whole from one block to the next: the next block's number is the last
// one's digits counted up, and its header goes out as one fixed-size copy.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace blocos {

class BlockHeader {
 public:
  // The most bytes text() has: a copy of that many from its start holds it.
  static constexpr std::size_t kSize = 32;

  explicit BlockHeader(std::uint32_t number) : number_(number) {
    char* digits = text_ + kPrefix.size();
    char* end = std::to_chars(digits, text_ + kSize - kSuffix.size(), number).ptr;
    digits_ = static_cast<std::size_t>(end - digits);
    end_suffix();
  }

  std::uint32_t number() const { return number_; }
  // "\r\n\r\nBLOCO BASICO 12\r\n\r\n", the first block's without the blank
  // lines before it; kSize bytes from text().data() can be read.
  std::string_view text() const {
    const std::size_t from = number_ == 1 ? 4 : 0;
    return std::string_view(text_ + from, kPrefix.size() + digits_ + kSuffix.size() - from);
  }

  // The header of the block numbered one more.
  void count_up() {
    ++number_;
    char* digits = text_ + kPrefix.size();
    std::size_t at = digits_;
    while (at > 0 && digits[at - 1] == '9') digits[--at] = '0';
    if (at > 0) {
      ++digits[at - 1];
      return;
    }
    digits[0] = '1';  // every digit was a 9: one digit more, a 1 and zeros
    digits[digits_++] = '0';
    end_suffix();
  }

 private:
  static constexpr std::string_view kPrefix = "\r\n\r\nBLOCO BASICO ";
  static constexpr std::string_view kSuffix = "\r\n\r\n";

  void end_suffix() { kSuffix.copy(text_ + kPrefix.size() + digits_, kSuffix.size()); }

  std::uint32_t number_;
  std::size_t digits_;
  // Room for a copy of kSize bytes from text().data() for every header.
  char text_[kSize + 4] = "\r\n\r\nBLOCO BASICO ";
};

}  // namespace blocos
