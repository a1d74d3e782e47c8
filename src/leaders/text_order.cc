// Sorting the texts by their heads, least significant byte first, then each
// run of equal heads by the texts themselves.
#include "text_order.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "leaders/label_table.h"

namespace blocos {

namespace {

struct Keyed {
  std::uint64_t head;
  std::uint32_t text;
};

constexpr unsigned kHeadBytes = 8;
using Counts = std::array<std::array<std::size_t, 256>, kHeadBytes>;

// How many heads hold each value of each byte, all bytes counted at once.
Counts byte_counts(const std::vector<Keyed>& keyed) {
  Counts counts{};
  for (const Keyed& key : keyed) {
    for (unsigned byte = 0; byte < kHeadBytes; ++byte) {
      ++counts[byte][(key.head >> (8 * byte)) & 0xFF];
    }
  }
  return counts;
}

// Sorts `keyed` by head, stably, a byte at a time from the lowest; a byte
// that all heads share moves nothing.
void sort_by_head(std::vector<Keyed>& keyed) {
  const Counts counts = byte_counts(keyed);
  std::vector<Keyed> moved(keyed.size());
  for (unsigned byte = 0; byte < kHeadBytes; ++byte) {
    const std::array<std::size_t, 256>& count = counts[byte];
    if (std::find(count.begin(), count.end(), keyed.size()) != count.end()) continue;
    std::array<std::size_t, 256> next{};
    for (unsigned value = 1; value < 256; ++value) next[value] = next[value - 1] + count[value - 1];
    for (const Keyed& key : keyed) moved[next[(key.head >> (8 * byte)) & 0xFF]++] = key;
    keyed.swap(moved);
  }
}

}  // namespace

std::vector<std::uint32_t> sorted_order(const std::vector<std::string_view>& texts) {
  std::vector<Keyed> keyed(texts.size());
  for (std::uint32_t id = 0; id < texts.size(); ++id) keyed[id] = Keyed{text_head(texts[id]), id};
  sort_by_head(keyed);
  for (std::size_t first = 0; first < keyed.size();) {
    std::size_t end = first + 1;
    while (end < keyed.size() && keyed[end].head == keyed[first].head) ++end;
    if (end - first > 1) {
      std::sort(keyed.begin() + static_cast<std::ptrdiff_t>(first),
                keyed.begin() + static_cast<std::ptrdiff_t>(end),
                [&](const Keyed& a, const Keyed& b) { return texts[a.text] < texts[b.text]; });
    }
    first = end;
  }
  std::vector<std::uint32_t> order(texts.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = keyed[i].text;
  return order;
}

}  // namespace blocos
