// The pass over every block of a program, on threads of their own: no
// record outlives its block, so the blocks are cut into runs of about as
// many lines each, each run gets a pass, the threads take the runs in turn,
// and the runs' results, put back in order, are what one pass over the whole
// program gives.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "leaders/leader_list.h"
#include "optimizer/text_arena.h"
#include "text/program.h"

namespace blocos {

// What the pass over the blocks found, in line order.
struct PassResults {
  std::vector<Analysis::RewrittenLine> rewritten;
  // When reasons are kept:
  std::vector<Rewrite> rewrites;
  std::vector<ExpressionEnd> ends;
  TextArena texts;  // what the texts above view, besides the program
};

// The pass of `level` over `blocks`, the blocks of `program` that the
// leaders `raiz` start, on up to `jobs` threads (the calling one among them,
// and never more than there are runs of blocks); keeps the rewrites and the ends
// when `reasons`. The results are the same for every `jobs`. A long run
// that `followers` follows is told its lines as they are made, when threads
// are left to follow it.
PassResults pass_over_blocks(const Program& program, const LeaderList& raiz,
                             const std::vector<Block>& blocks, Level level, bool reasons,
                             unsigned jobs, RunFollowers* followers = nullptr);

// The runs of whole blocks, first and last line, that `parts` threads share:
// at most `parts` of them, in order, covering every line, each about the
// same number of lines.
std::vector<std::pair<std::size_t, std::size_t>> runs_of_blocks(const std::vector<Block>& blocks,
                                                                unsigned parts);

}  // namespace blocos
