// Writing the explanation: one paragraph per block, its items aligned.
//
// Block 2: lines 3-9
//   why it starts:
//     target of `goto L1` at line 9 (the first other line that contains L1)
//   what changes:
//     line 6  `t3=i*4` becomes `t3= t1`:
//             `i*4` is already in `t1`, computed at line 3
//     line 8  assigns `i`: `i*4` from line 3 is no longer available
//   where it goes:
//     falls through to block 3
#include "explain/explanation.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "explain/output_buffer.h"
#include "explain/utf8.h"
#include "language/messages.h"
#include "optimizer/line_fields.h"

namespace blocos {

namespace {

// The messages, looked up once for the whole explanation.
struct Words {
  const char* lines = translate("Block {1}: lines {2}-{3}");
  const char* one_line = translate("Block {1}: line {2}");
  const char* no_lines = translate("Block {1}: no lines");
  const char* why = translate("why it starts:");
  const char* first_line = translate("line 1, the first line of the program");
  const char* after_jump = translate("after the jump at line {1}");
  const char* jump_target =
      translate("target of `goto {1}` at line {2} (the first other line that contains {1})");
  const char* label_line = translate("carries the label {1} jumped to from line {2}");
  const char* what = translate("what changes:");
  const char* line = translate("line {1}");
  const char* becomes = translate("`{1}` becomes `{2}`:");
  const char* reuses = translate("`{1}` is already in `{2}`, computed at line {3}");
  const char* reuses_holder = translate("`{1}` already holds that value, computed at line {2}");
  const char* ends_operand = translate("assigns `{1}`: `{2}` from line {3} is no longer available");
  const char* ends_holder =
      translate("assigns `{1}`, which held `{2}` from line {3}: it is no longer available");
  const char* where = translate("where it goes:");
  const char* falls_through = translate("falls through to block {1}");
  const char* jumps = translate("jumps to block {1} (`goto {2}` at line {3})");
  const char* program_ends = translate("nowhere: the program ends here");
  const char* nowhere = translate("nowhere");
};

constexpr const char* kHeadingIndent = "  ";
constexpr const char* kItemIndent = "    ";

std::string number(std::uint64_t value) { return std::to_string(value); }

std::string_view without_feed(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

// How many columns a message takes: its characters, not its bytes.
std::size_t columns(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The expression a line computes, as its fields give it, each operand by
// the variable it names: "a+b" for "y := a + b;"; empty when the line has
// no operator or misses an operand.
std::string expression_of(std::string_view line) {
  Fields fields = fields_of(line);
  if (!fields.op || !fields.first || !fields.second) return "";
  return std::string(operand_name(*fields.first)) + *fields.op +
         std::string(operand_name(*fields.second));
}

// The entries of a list that belong to one block: [begin, end).
struct Range {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool empty() const { return begin == end; }
};

class Explainer {
 public:
  Explainer(const Program& program, const Analysis& analysis, ByteSink& sink)
      : program_(program), analysis_(analysis), out_(sink), ends_by_line_(analysis.ends.size()) {
    std::iota(ends_by_line_.begin(), ends_by_line_.end(), 0u);
    std::stable_sort(ends_by_line_.begin(), ends_by_line_.end(),
                     [&](std::uint32_t a, std::uint32_t b) {
                       return analysis.ends[a].line < analysis.ends[b].line;
                     });
  }

  void write() {
    for (std::size_t index = 0; index < analysis_.blocks.size(); ++index) {
      if (index > 0) out_.text() += '\n';
      write_block(index);
      out_.done_appending();
    }
  }

 private:
  void write_block(std::size_t index) {
    const Block& block = analysis_.blocks[index];
    std::string& out = out_.text();
    if (block.last_line < block.first_line) {
      out += fill(words_.no_lines, {number(block.number)});
    } else if (block.last_line == block.first_line) {
      out += fill(words_.one_line, {number(block.number), number(block.first_line)});
    } else {
      out += fill(words_.lines, {number(block.number), number(block.first_line),
                                 number(block.last_line)});
    }
    out += '\n';
    write_causes(index);
    write_changes(block);
    write_successors(index);
  }

  void write_causes(std::size_t index) {
    const Block& block = analysis_.blocks[index];
    if (block.last_line < block.first_line) return;
    heading(words_.why);
    if (index == 0) {
      item(words_.first_line);
      return;
    }
    // Block n + 1 starts at leader n.
    if (index > analysis_.leader_causes.size()) return;
    const Leader& leader = analysis_.leader_causes[index - 1];
    for (std::uint32_t i = 0; i < leader.cause_count; ++i) {
      const LeaderCause& cause = analysis_.causes[leader.first_cause + i];
      std::string label = visible(cause.label);
      std::string jump_line = number(cause.jump_line);
      switch (cause.kind) {
        case CauseKind::kAfterJump: item(fill(words_.after_jump, {jump_line})); break;
        case CauseKind::kJumpTarget: item(fill(words_.jump_target, {label, jump_line})); break;
        case CauseKind::kLabelLine: item(fill(words_.label_line, {label, jump_line})); break;
      }
    }
  }

  // The entries from `next` on whose lines lie in the block, `line(i)`
  // giving entry i's line; moves `next` past them.
  template <typename Line>
  static Range take(std::size_t& next, std::size_t count, const Block& block, Line line) {
    while (next < count && line(next) < block.first_line) ++next;
    Range range{next, next};
    while (range.end < count && line(range.end) <= block.last_line) ++range.end;
    next = range.end;
    return range;
  }

  // The rewrites and ends of the block's lines, by line; at one line the
  // rewrites come first, since the line's assignment happens after them.
  // Every line's label takes the width of the longest, the last line's.
  void write_changes(const Block& block) {
    const auto& rewrites = analysis_.rewrites;
    auto end_line = [&](std::size_t i) { return analysis_.ends[ends_by_line_[i]].line; };
    Range rewritten = take(next_rewrite_, rewrites.size(), block,
                           [&](std::size_t i) { return rewrites[i].line; });
    Range ended = take(next_end_, ends_by_line_.size(), block, end_line);
    if (rewritten.empty() && ended.empty()) return;
    heading(words_.what);
    std::uint32_t last = std::max(rewritten.empty() ? 0 : rewrites[rewritten.end - 1].line,
                                  ended.empty() ? 0 : end_line(ended.end - 1));
    std::size_t width = columns(fill(words_.line, {number(last)}));
    while (!rewritten.empty() || !ended.empty()) {
      if (!rewritten.empty() &&
          (ended.empty() || rewrites[rewritten.begin].line <= end_line(ended.begin))) {
        write_rewrite(rewrites[rewritten.begin++], width);
      } else {
        write_end(analysis_.ends[ends_by_line_[ended.begin++]], width);
      }
      out_.done_appending();
    }
  }

  void write_rewrite(const Rewrite& rewrite, std::size_t width) {
    line_item(rewrite.line, width,
              fill(words_.becomes, {visible(rewrite.before), visible(rewrite.after)}));
    std::string expression = expression_of(rewrite.before);
    std::string holder = visible(rewrite.holder);
    std::string reused = number(rewrite.reuses_line);
    std::string& out = out_.text();
    out += kItemIndent;
    out.append(width + 2, ' ');
    out += expression.empty() ? fill(words_.reuses_holder, {holder, reused})
                              : fill(words_.reuses, {visible(expression), holder, reused});
    out += '\n';
  }

  void write_end(const ExpressionEnd& end, std::size_t width) {
    std::string expression = visible(expression_of(final_text(end.recorded_line)));
    const char* pattern = end.role == EndRole::kOperand ? words_.ends_operand : words_.ends_holder;
    line_item(end.line, width,
              fill(pattern, {visible(end.variable), expression, number(end.recorded_line)}));
  }

  // A line's text once every rewrite of it is done: the text it recorded
  // its expression from, since a line is rewritten only before it records.
  std::string_view final_text(std::uint32_t line) const {
    const auto& rewrites = analysis_.rewrites;
    auto after = std::upper_bound(rewrites.begin(), rewrites.end(), line,
                                  [](std::uint32_t l, const Rewrite& r) { return l < r.line; });
    if (after != rewrites.begin() && (after - 1)->line == line) return (after - 1)->after;
    return without_feed(program_.line(line));
  }

  // "line N", padded to `width` columns, then `text`.
  void line_item(std::uint32_t line, std::size_t width, std::string_view text) {
    std::string label = fill(words_.line, {number(line)});
    std::string& out = out_.text();
    out += kItemIndent;
    out += label;
    out.append(width - columns(label) + 2, ' ');
    out += text;
    out += '\n';
  }

  void write_successors(std::size_t index) {
    const Block& block = analysis_.blocks[index];
    const auto& edges = analysis_.edges;
    heading(words_.where);
    while (next_edge_ < edges.size() && edges[next_edge_].from < block.number) ++next_edge_;
    bool any = false;
    for (; next_edge_ < edges.size() && edges[next_edge_].from == block.number; ++next_edge_) {
      const Edge& edge = edges[next_edge_];
      any = true;
      if (edge.kind == EdgeKind::kFallthrough) {
        item(fill(words_.falls_through, {number(edge.to)}));
      } else {
        item(fill(words_.jumps, {number(edge.to), visible(edge.label), number(edge.jump_line)}));
      }
    }
    if (!any) item(index + 1 == analysis_.blocks.size() ? words_.program_ends : words_.nowhere);
  }

  void heading(std::string_view text) {
    out_.text().append(kHeadingIndent).append(text) += '\n';
  }
  void item(std::string_view text) { out_.text().append(kItemIndent).append(text) += '\n'; }

  const Program& program_;
  const Analysis& analysis_;
  OutputBuffer out_;
  Words words_;
  std::vector<std::uint32_t> ends_by_line_;  // indexes of the ends, by line
  std::size_t next_rewrite_ = 0;
  std::size_t next_end_ = 0;
  std::size_t next_edge_ = 0;
};

}  // namespace

void write_explanation(const Program& program, const Analysis& analysis, ByteSink& out) {
  Explainer(program, analysis, out).write();
}

}  // namespace blocos
