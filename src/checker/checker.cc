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
  std::vector<std::string_view> after;  // the block's optimized lines
  for (const Block& block : blocks) {
    ++verification.blocks;
    // Lines after the last rewrite are the same in both programs, and so is
    // a block without rewrites: they need no proof.
    after.clear();
    std::uint32_t last_rewrite = 0;
    for (std::uint32_t line = block.first_line; line <= block.last_line; ++line) {
      after.push_back(optimized(line));
      if (input.line(line) == after.back()) continue;
      ++verification.rewrites;
      last_rewrite = line;
    }
    if (last_rewrite == 0) continue;
    proof.start_block();
    for (std::uint32_t line = block.first_line; line <= last_rewrite; ++line) {
      std::string_view before = input.line(line);
      std::string_view output = after[line - block.first_line];
      if (std::optional<Reason> why = proof.line(before, output, line)) {
        verification.unproved.push_back(Unproved{block.number, line, without_line_feed(before),
                                                 without_line_feed(output), std::move(*why)});
        break;
      }
    }
  }
  return verification;
}

}  // namespace blocos
