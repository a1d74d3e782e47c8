// The control-flow graph of the basic blocks, as Graphviz DOT text: a node
// for each block, showing its lines as optimized, and an edge for each way
// control can leave it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "leaders/leaders.h"
#include "text/text.h"

namespace blocos {

class FlowGraph {
 public:
  FlowGraph(const Program& programa, const LeaderList& raiz);

  // Takes the optimized text of the next line, in program order.
  void add_line(std::string_view texto);

  std::string dot() const;

 private:
  std::size_t block_of(std::size_t linha) const;
  std::vector<std::size_t> successors(std::size_t block) const;

  // The optimized lines of block `block`, one text.
  std::string_view block_text(std::size_t block) const;

  std::vector<std::size_t> first_lines_;  // of each block; block 1 starts at 1
  std::vector<JumpTarget> jumps_;         // in line order
  // The optimized lines, one after another, and where each block's lines
  // start in that text: a copy of the output, with nothing kept a line.
  std::string text_;
  std::vector<std::size_t> block_starts_;
  std::size_t line_count_ = 0;
};

}  // namespace blocos
