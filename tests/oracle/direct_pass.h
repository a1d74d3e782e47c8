// The direct form of the common-subexpression pass, written as plainly as
// the rules read: one scan of the rest of the block per recorded expression.
// Slow, and kept only so that the tool's own pass can be checked and timed
// against it.
#pragma once

#include <string>
#include <vector>

#include "leaders/leader_list.h"
#include "text/program.h"

namespace blocos::oracle {

// The pass over one block (`lista`: its line texts in order), in place.
void eliminate_common_subexpressions(std::vector<std::string>& lista);

// The optimized program, cut into blocks at the leaders' line numbers.
std::string optimized_text(const Program& programa, const LeaderList& raiz);

}  // namespace blocos::oracle
