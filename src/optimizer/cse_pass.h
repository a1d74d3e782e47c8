// The common-subexpression pass over a block, fed one line at a time in
// order: each line's final text is known as soon as it has been fed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "optimizer/live_expressions.h"
#include "optimizer/text_arena.h"

namespace blocos {

class BlockPass {
 public:
  // Takes the next line of the block (`position` grows along the block) and
  // gives its text after the pass, valid until end_block().
  std::string_view line(std::string_view text, std::size_t position);
  void end_block();

 private:
  LiveExpressions live_;
  TextArena arena_;
  std::string scratch_;
};

}  // namespace blocos
