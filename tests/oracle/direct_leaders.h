// The direct form of leader detection, written as plainly as the rules
// read: one re-read of the program per jump. Slow, and kept only so that the
// tool's own detection can be checked and timed against it.
#pragma once

#include "leaders/leader_list.h"
#include "text/program.h"

namespace blocos::oracle {

LeaderList cria_blocos_basicos(const Program& programa);

}  // namespace blocos::oracle
