// Tests for ChunkedVector: its elements stay where they were put as it
// grows, from small chunks into room cut from huge pages, and after clear().
#include "text/chunked_vector.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace blocos {
namespace {

template <typename Array>
void fill_and_check(Array& array, std::size_t count, std::uint64_t salt) {
  for (std::size_t i = 0; i < count; ++i) array.push_back(i * 2654435761u + salt);
  ASSERT_EQ(array.size(), count);
  for (std::size_t i = 0; i < count; ++i) {
    ASSERT_EQ(array[i], i * 2654435761u + salt) << "at " << i;
  }
}

TEST(ChunkedVector, KeepsEveryElementAcrossSmallAndHugeChunks) {
  // Past three huge pages of elements, then again into the kept chunks.
  const std::size_t count = 3 * kHugePageBytes / sizeof(std::uint64_t) + 12345;
  ChunkedVector<std::uint64_t, true> huge;
  fill_and_check(huge, count, 7);
  huge.clear();
  fill_and_check(huge, count + 4096, 11);
  ChunkedVector<std::uint64_t> small;
  fill_and_check(small, count, 13);
}

TEST(ChunkedVector, ResizeMakesNewElementsDefault) {
  struct Pair {
    std::uint32_t a = 5;
    std::uint32_t b = 9;
  };
  ChunkedVector<Pair, true> array;
  const std::size_t count = 2 * kHugePageBytes / sizeof(Pair) + 3;
  array.resize(count);
  array[count - 1].a = 1;
  array.resize(1);
  array.resize(count);
  EXPECT_EQ(array[count - 1].a, 5u);
  EXPECT_EQ(array[count / 2].b, 9u);
}

}  // namespace
}  // namespace blocos
