// The sorted order of the labels' texts, which the labels' automaton is
// built from: by their first eight bytes read as one number, sorted a byte
// at a time, and by their whole texts only where those bytes are the same.
// With hundreds of thousands of labels, a sort by comparisons would read
// them at random many times over; this one reads each head once a pass, in
// order.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace blocos {

// The numbers of `texts` (their places there) in sorted order of the texts.
std::vector<std::uint32_t> sorted_order(const std::vector<std::string_view>& texts);

}  // namespace blocos
