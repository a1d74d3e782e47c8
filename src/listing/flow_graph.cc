// Building the flow graph's DOT text from the analysis's blocks and edges.
#include "flow_graph.h"

namespace blocos {

namespace {

// A line as DOT shows it inside a left-aligned label.
void append_escaped(std::string& out, std::string_view line) {
  for (char c : line) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\l"; break;
      case '\t': out += "    "; break;
      default:
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    }
  }
  if (!line.empty() && line.back() != '\n') out += "\\l";
}

}  // namespace

std::string flow_graph_dot(const Analysis& analysis) {
  std::string out = "digraph blocos {\n  node [shape=box, fontname=\"monospace\"];\n";
  for (const Block& block : analysis.blocks) {
    out += "  b" + std::to_string(block.number) + " [label=\"BLOCO BASICO " +
           std::to_string(block.number) + "\\l\\l";
    for (std::size_t linha = block.first_line; linha <= block.last_line; ++linha) {
      append_escaped(out, analysis.optimized_line(linha));
    }
    out += "\"];\n";
  }
  for (const Edge& edge : analysis.edges) {
    out += "  b" + std::to_string(edge.from) + " -> b" + std::to_string(edge.to) + ";\n";
  }
  out += "}\n";
  return out;
}

}  // namespace blocos
