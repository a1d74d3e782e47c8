// The checker behind --verificar: proves, block by block, that the
// optimized program computes what the input computes. It shares nothing
// with the optimizers but the program's lines: it reads every line itself
// (checked_line.h) and evaluates both blocks over terms (terms.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "text/program.h"

namespace blocos {

// The first line of a block that could not be proved.
struct Unproved {
  std::uint32_t block;
  std::uint32_t line;
  std::string_view input;   // the line as read, without its line feed
  std::string_view output;  // the line as optimized, without its line feed
  std::string why;          // in Portuguese, for the student
};

struct Verification {
  std::size_t blocks = 0;
  std::size_t rewrites = 0;        // lines whose optimized text differs
  std::vector<Unproved> unproved;  // in block order, one for each block at most
};

// The optimized text of a line (1-based), line feed included; it must stay
// valid until verify() returns. verify() asks for each line once, in order.
using OptimizedLine = std::function<std::string_view(std::size_t line)>;

Verification verify(const Program& input, const std::vector<Block>& blocks,
                    const OptimizedLine& optimized);

}  // namespace blocos
