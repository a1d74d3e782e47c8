// Finding every jump of the program: the lines that contain "goto", in
// ranges of lines on the threads, and the labels they name, numbered by the
// label index in the order they first appear, whatever the threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "leaders/detection.h"
#include "leaders/label_search.h"
#include "text/program.h"
#include "text/unset_allocator.h"

namespace blocos {

struct Jump {
  std::size_t linha;
  std::uint32_t label;  // its number in the index, or kNoLabel
};
constexpr std::uint32_t kNoLabel = UINT32_MAX;

// Every line that contains "goto", in line order, found on up to `jobs`
// threads, with the label its first "goto" names added to `index`; and, when
// `texts` is given, the labels' texts there.
HugeArray<Jump> find_jumps(const Program& programa, unsigned jobs, LabelIndex& index,
                           std::vector<JumpTarget>* texts);

}  // namespace blocos
