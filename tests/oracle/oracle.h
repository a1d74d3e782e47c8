// The direct forms of leader detection and of the common-subexpression
// pass, written as plainly as the rules read: one re-read of the program per
// jump, one scan of the rest of the block per recorded expression. Slow, and
// kept only so that the tool's own passes can be checked against them.
#pragma once

#include <string>
#include <vector>

#include "leaders/leaders.h"
#include "text/program.h"

namespace blocos::oracle {

LeaderList cria_blocos_basicos(const Program& programa);

// The pass over one block (`lista`: its line texts in order), in place.
void eliminate_common_subexpressions(std::vector<std::string>& lista);

// The optimized program, cut into blocks at the leaders' line numbers.
std::string optimized_text(const Program& programa, const LeaderList& raiz);

}  // namespace blocos::oracle
