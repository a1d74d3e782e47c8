// Views of texts kept in 8 bytes each, for tables that hold one for every
// distinct name of a program: a view's address in the low 48 bits and its
// size in the high 16, where both fit, as user addresses do on the systems
// the tool runs on; any other view is kept whole beside, and its number in
// its place. Growing never copies what is there (see ChunkedVector).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/chunked_vector.h"

namespace blocos {

class PackedViews {
 public:
  std::string_view operator[](std::size_t i) const {
    std::uint64_t bits = packed_[i];
    std::uint64_t low = bits & kLow;
    std::size_t size = bits >> kSizeShift;
    if (size == kWhole) return whole_[low];
    return std::string_view(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(low)),
                            size);
  }
  std::size_t size() const { return packed_.size(); }

  void push_back(std::string_view text) {
    auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(text.data()));
    if (address <= kLow && text.size() < kWhole) {
      packed_.push_back(address | std::uint64_t{text.size()} << kSizeShift);
      return;
    }
    push_back_whole(text);
  }
  void clear() {
    packed_.clear();
    whole_.clear();
  }

 private:
  [[gnu::noinline]] void push_back_whole(std::string_view text) {
    packed_.push_back(std::uint64_t{whole_.size()} | kWhole << kSizeShift);
    whole_.push_back(text);
  }

  static constexpr unsigned kSizeShift = 48;
  static constexpr std::uint64_t kLow = (std::uint64_t{1} << kSizeShift) - 1;
  static constexpr std::uint64_t kWhole = 0xFFFF;  // in the size's place: kept whole

  ChunkedVector<std::uint64_t> packed_;
  std::vector<std::string_view> whole_;
};

}  // namespace blocos
