#include "listing/block_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace blocos {
namespace {

std::string header_of(std::uint32_t number) {
  return (number == 1 ? "" : "\r\n\r\n") + std::string("BLOCO BASICO ") + std::to_string(number) +
         "\r\n\r\n";
}

// Counted up from numbers whose last digits carry, to one digit more and
// near the largest, each header is the one made from its number.
TEST(BlockHeader, CountsUpAsItsNumbersGo) {
  for (std::uint32_t from : {1u, 8u, 98u, 1008u, 99998u, 4294967290u}) {
    BlockHeader header(from);
    for (std::uint32_t number = from; number <= from + 4; ++number, header.count_up()) {
      EXPECT_EQ(header.number(), number);
      EXPECT_EQ(std::string(header.text()), header_of(number)) << number;
      EXPECT_LE(header.text().size(), BlockHeader::kSize);
    }
  }
}

}  // namespace
}  // namespace blocos
