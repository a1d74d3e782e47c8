// Verification of the whole program, block by block.
#include "checker/checker.h"

#include "checker/block_proof.h"

namespace blocos {

namespace {

std::string_view without_line_feed(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

}  // namespace

Verification verify(const Program& input, const std::vector<Block>& blocks,
                    const OptimizedLine& optimized) {
  Verification verification;
  BlockProof proof;
  for (const Block& block : blocks) {
    ++verification.blocks;
    proof.start_block();
    bool proved = true;
    for (std::uint32_t line = block.first_line; line <= block.last_line; ++line) {
      std::string_view before = input.line(line);
      std::string_view after = optimized(line);
      if (before != after) ++verification.rewrites;
      if (!proved) continue;
      if (std::optional<std::string> why = proof.line(before, after, line)) {
        verification.unproved.push_back(Unproved{block.number, line, without_line_feed(before),
                                                 without_line_feed(after), std::move(*why)});
        proved = false;
      }
    }
  }
  return verification;
}

}  // namespace blocos
