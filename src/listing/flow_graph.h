// The control-flow graph of the basic blocks, as Graphviz DOT text: a node
// for each block, showing its lines as optimized, and an edge for each way
// control can leave it.
#pragma once

#include <string>

#include "analysis/analysis.h"

namespace blocos {

// Needs the analysis's edges (AnalysisOptions::edges).
std::string flow_graph_dot(const Analysis& analysis);

}  // namespace blocos
