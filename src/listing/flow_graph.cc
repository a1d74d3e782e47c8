// Building the flow graph's DOT text from the blocks and their jumps.
#include "flow_graph.h"

#include <algorithm>

namespace blocos {

namespace {

// Whether control never falls through `line`: its first word after any
// labels is "goto".
bool is_unconditional_jump(std::string_view line) {
  std::size_t start = 0;
  for (;;) {
    std::optional<Token> word = token_scan(line, start, kBlankSet);
    if (!word) return false;
    std::string_view text = word->in(line);
    if (text == "goto" || text == "goto\n") return true;
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 != text.size()) return false;
    start = word->next;
  }
}

// The last line of a block's lines, or nothing for no line.
std::string_view last_line(std::string_view lines) {
  if (lines.size() < 2) return lines;
  std::size_t before = lines.rfind('\n', lines.size() - 2);
  return before == std::string_view::npos ? lines : lines.substr(before + 1);
}

// Lines as DOT shows them inside a left-aligned label. Only the last line of
// a program can lack its line feed, so a block's lines are escaped as one.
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

FlowGraph::FlowGraph(const Program& programa, const LeaderList& raiz)
    : jumps_(find_jump_targets(programa)) {
  first_lines_.push_back(1);
  for (const bloco_basico& leader : raiz.leaders()) first_lines_.push_back(leader.linha);
  block_starts_.reserve(first_lines_.size());
}

void FlowGraph::add_line(std::string_view texto) {
  ++line_count_;
  while (block_starts_.size() < first_lines_.size() &&
         first_lines_[block_starts_.size()] <= line_count_) {
    block_starts_.push_back(text_.size());
  }
  text_.append(texto);
}

std::string_view FlowGraph::block_text(std::size_t block) const {
  auto start = [&](std::size_t b) {
    return b - 1 < block_starts_.size() ? block_starts_[b - 1] : text_.size();
  };
  std::size_t begin = start(block);
  return std::string_view(text_).substr(begin, start(block + 1) - begin);
}

std::size_t FlowGraph::block_of(std::size_t linha) const {
  auto after = std::upper_bound(first_lines_.begin(), first_lines_.end(), linha);
  return static_cast<std::size_t>(after - first_lines_.begin());
}

std::vector<std::size_t> FlowGraph::successors(std::size_t block) const {
  std::vector<std::size_t> next;
  std::size_t first = first_lines_[block - 1];
  std::size_t end = block < first_lines_.size() ? first_lines_[block] : line_count_ + 1;
  std::string_view last = last_line(block_text(block));
  if (block < first_lines_.size() && (end == first || !is_unconditional_jump(last))) {
    next.push_back(block + 1);
  }
  if (end > first) {
    auto jump = std::lower_bound(jumps_.begin(), jumps_.end(), end - 1,
                                 [](const JumpTarget& j, std::size_t linha) { return j.linha < linha; });
    if (jump != jumps_.end() && jump->linha == end - 1 && jump->target != 0) {
      std::size_t target = block_of(jump->target);
      if (std::find(next.begin(), next.end(), target) == next.end()) next.push_back(target);
    }
  }
  return next;
}

std::string FlowGraph::dot() const {
  std::string out = "digraph blocos {\n  node [shape=box, fontname=\"monospace\"];\n";
  for (std::size_t block = 1; block <= first_lines_.size(); ++block) {
    out += "  b" + std::to_string(block) + " [label=\"BLOCO BASICO " + std::to_string(block) +
           "\\l\\l";
    append_escaped(out, block_text(block));
    out += "\"];\n";
  }
  for (std::size_t block = 1; block <= first_lines_.size(); ++block) {
    for (std::size_t next : successors(block)) {
      out += "  b" + std::to_string(block) + " -> b" + std::to_string(next) + ";\n";
    }
  }
  out += "}\n";
  return out;
}

}  // namespace blocos
