// Writing the explanation: the level that ran, then one paragraph per
// block, its items aligned.
//
// Level 1: repeated expressions found by their text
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
//
// At level 2 a rewrite's reason is a value: the expression the line
// computes is the one an earlier line computed, and the holder has held
// that value since some line:
//     line 5  `z = b + a` becomes `z = y`:
//             `b+a` is `a+b` from line 2, held by `y` since line 3
#include "explain/explanation.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>

#include "explain/output_buffer.h"
#include "explain/utf8.h"
#include "language/messages.h"
#include "optimizer/line_fields.h"
#include "optimizer/statement.h"
#include "text/parted_writing.h"

namespace blocos {

namespace {

// The messages, looked up once for the whole explanation.
struct Words {
  const char* level_text = translate("Level 1: repeated expressions found by their text");
  const char* level_values = translate("Level 2: repeated values found by value numbering");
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
  const char* value_held = translate("`{1}` is held by `{2}` since line {3}");
  const char* value_held_from = translate("`{1}` from line {2} is held by `{3}` since line {4}");
  const char* value_is = translate("`{1}` is `{2}`, held by `{3}` since line {4}");
  const char* value_is_from =
      translate("`{1}` is `{2}` from line {3}, held by `{4}` since line {5}");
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
  if (fields.unary) return *fields.op + std::string(operand_name(*fields.first));
  return std::string(operand_name(*fields.first)) + *fields.op +
         std::string(operand_name(*fields.second));
}

// The expression a plain assignment computes, as level 2 reads it, without
// blanks: "a+b" for "y := a + b;", "-a" for "y = - a"; empty for a copy or
// any other line.
std::string value_expression_of(std::string_view line) {
  Statement statement = read_statement(line);
  if (statement.kind != StatementKind::kPlain || statement.op == '=') return "";
  if (statement.op == '~') return "-" + std::string(statement.first);
  return std::string(statement.first) + statement.op + std::string(statement.second);
}

// The entries of a list that belong to one block: [begin, end).
struct Range {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool empty() const { return begin == end; }
};

// The lines one piece of the explanation covers, unless told otherwise: a
// piece tells what happens at its lines, in order. Pieces four times as
// long, a few MiB each, held by every thread that makes them ahead, took
// half again the memory of the run without them, for no time gained.
constexpr std::size_t kLinesPerPiece = std::size_t{1} << 12;

// A block, each reason it starts, what changes at each of its lines and
// where control goes from it: the first two belong to the block's first
// line, each change to its line, and the last to the block's last line, or
// to its first when it has none. A piece of the explanation is what belongs
// to a range of lines, so the pieces are made apart and written in order.
class Explainer {
 public:
  Explainer(const Program& program, const Analysis& analysis, std::size_t lines_per_piece,
            unsigned jobs)
      : program_(program), analysis_(analysis), lines_per_piece_(lines_per_piece), jobs_(jobs) {
    const auto& ends = analysis.ends;
    auto by_line = [&](const ExpressionEnd& a, const ExpressionEnd& b) { return a.line < b.line; };
    if (std::is_sorted(ends.begin(), ends.end(), by_line)) return;
    ends_by_line_.resize(ends.size());
    std::iota(ends_by_line_.begin(), ends_by_line_.end(), 0u);
    std::stable_sort(ends_by_line_.begin(), ends_by_line_.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return by_line(ends[a], ends[b]); });
  }

  void write(ByteSink& sink) const;

 private:
  class Piece;

  // The i-th end in line order.
  const ExpressionEnd& end_at(std::size_t i) const {
    return analysis_.ends[ends_by_line_.empty() ? i : ends_by_line_[i]];
  }

  const Program& program_;
  const Analysis& analysis_;
  const std::size_t lines_per_piece_;
  const unsigned jobs_;
  const Words words_;
  std::vector<std::uint32_t> ends_by_line_;  // indexes of the ends, by line, when not in order
};

// What belongs to lines first_ to last_.
class Explainer::Piece {
 public:
  Piece(const Explainer& explainer, std::size_t first, std::size_t last)
      : program_(explainer.program_),
        analysis_(explainer.analysis_),
        words_(explainer.words_),
        explainer_(explainer),
        first_(first),
        last_(last) {}

  std::string text() {
    const auto& blocks = analysis_.blocks;
    // The blocks whose last line, or first when they have none, is in the
    // piece or after it.
    auto belongs_after = [](const Block& block, std::size_t line) {
      return std::max(block.first_line, block.last_line) < line;
    };
    std::size_t index = static_cast<std::size_t>(
        std::lower_bound(blocks.begin(), blocks.end(), first_, belongs_after) - blocks.begin());
    if (index < blocks.size()) start_cursors(blocks[index]);
    for (; index < blocks.size() && blocks[index].first_line <= last_; ++index) {
      write_block(index);
    }
    return std::move(out_);
  }

 private:
  bool in_piece(std::size_t line) const { return line >= first_ && line <= last_; }

  // Lists walked in line order from the first entry of the block that
  // `block` is, or of the piece when the block starts before it.
  void start_cursors(const Block& block) {
    auto from = static_cast<std::uint32_t>(std::max<std::size_t>(first_, block.first_line));
    next_rewrite_ = rewrite_at_or_after(from);
    next_end_ = end_at_or_after(from);
    next_edge_ = static_cast<std::size_t>(
        std::lower_bound(analysis_.edges.begin(), analysis_.edges.end(), block.number,
                         [](const Edge& edge, std::uint32_t b) { return edge.from < b; }) -
        analysis_.edges.begin());
  }

  std::size_t rewrite_at_or_after(std::uint32_t line) const {
    const auto& rewrites = analysis_.rewrites;
    return static_cast<std::size_t>(
        std::lower_bound(rewrites.begin(), rewrites.end(), line,
                         [](const Rewrite& r, std::uint32_t l) { return r.line < l; }) -
        rewrites.begin());
  }
  std::size_t end_at_or_after(std::uint32_t line) const {
    std::size_t low = 0;
    std::size_t high = analysis_.ends.size();
    while (low < high) {
      std::size_t middle = low + (high - low) / 2;
      if (explainer_.end_at(middle).line < line) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return low;
  }

  void write_block(std::size_t index) {
    const Block& block = analysis_.blocks[index];
    if (block.first_line >= first_) {
      if (index > 0) out_ += '\n';
      write_header(block);
      write_causes(index);
    }
    write_changes(block);
    if (in_piece(std::max(block.first_line, block.last_line))) write_successors(index);
  }

  void write_header(const Block& block) {
    if (block.last_line < block.first_line) {
      append_filled(out_, words_.no_lines, {number(block.number)});
    } else if (block.last_line == block.first_line) {
      append_filled(out_, words_.one_line, {number(block.number), number(block.first_line)});
    } else {
      append_filled(out_, words_.lines,
                    {number(block.number), number(block.first_line), number(block.last_line)});
    }
    out_ += '\n';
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
        case CauseKind::kAfterJump: item(words_.after_jump, {jump_line}); break;
        case CauseKind::kJumpTarget: item(words_.jump_target, {label, jump_line}); break;
        case CauseKind::kLabelLine: item(words_.label_line, {label, jump_line}); break;
      }
    }
  }

  // The entries from `next` on whose lines lie in [first, last], `line(i)`
  // giving entry i's line; moves `next` past them.
  template <typename Line>
  static Range take(std::size_t& next, std::size_t count, std::size_t first, std::size_t last,
                    Line line) {
    while (next < count && line(next) < first) ++next;
    Range range{next, next};
    while (range.end < count && line(range.end) <= last) ++range.end;
    next = range.end;
    return range;
  }

  // The rewrites and ends of the block's lines in the piece, by line; at
  // one line the rewrites come first, since the line's assignment happens
  // after them. Every line's label takes the width of the longest, the
  // block's last line's, and the heading goes before the block's first.
  void write_changes(const Block& block) {
    if (block.last_line < block.first_line) return;
    const auto& rewrites = analysis_.rewrites;
    auto rewrite_line = [&](std::size_t i) { return rewrites[i].line; };
    auto end_line = [&](std::size_t i) { return explainer_.end_at(i).line; };
    std::size_t from = std::max<std::size_t>(first_, block.first_line);
    std::size_t to = std::min<std::size_t>(last_, block.last_line);
    Range rewritten = take(next_rewrite_, rewrites.size(), from, to, rewrite_line);
    Range ended = take(next_end_, analysis_.ends.size(), from, to, end_line);
    if (rewritten.empty() && ended.empty()) return;
    if (block.first_line >= first_ || first_change_in_piece(block)) heading(words_.what);
    std::size_t width = columns(fill(words_.line, {number(last_change(block, rewritten, ended))}));
    while (!rewritten.empty() || !ended.empty()) {
      if (!rewritten.empty() &&
          (ended.empty() || rewrites[rewritten.begin].line <= end_line(ended.begin))) {
        write_rewrite(rewrites[rewritten.begin++], width);
      } else {
        write_end(explainer_.end_at(ended.begin++), width);
      }
    }
  }

  // Whether the block, which starts before the piece, has no change before it.
  bool first_change_in_piece(const Block& block) const {
    std::size_t rewrite = rewrite_at_or_after(block.first_line);
    std::size_t end = end_at_or_after(block.first_line);
    bool rewrite_before = rewrite < analysis_.rewrites.size() &&
                          analysis_.rewrites[rewrite].line < first_;
    bool end_before = end < analysis_.ends.size() && explainer_.end_at(end).line < first_;
    return !rewrite_before && !end_before;
  }

  // The line of the block's last change, which `rewritten` and `ended`
  // hold unless the block goes on past the piece.
  std::uint32_t last_change(const Block& block, Range rewritten, Range ended) const {
    if (block.last_line > last_) {
      rewritten.end = rewrite_at_or_after(block.last_line + 1);
      ended.end = end_at_or_after(block.last_line + 1);
    }
    std::uint32_t last = 0;
    if (rewritten.end > rewritten.begin) last = analysis_.rewrites[rewritten.end - 1].line;
    if (ended.end > ended.begin) last = std::max(last, explainer_.end_at(ended.end - 1).line);
    return last;
  }

  void write_rewrite(const Rewrite& rewrite, std::size_t width) {
    line_item(rewrite.line, width, words_.becomes,
              {visible(rewrite.before), visible(rewrite.after)});
    out_ += kItemIndent;
    out_.append(width + 2, ' ');
    out_ += analysis_.level == Level::kValues ? value_reason(rewrite) : text_reason(rewrite);
    out_ += '\n';
  }

  std::string text_reason(const Rewrite& rewrite) const {
    std::string expression = expression_of(rewrite.before);
    std::string holder = visible(rewrite.holder);
    std::string reused = number(rewrite.reuses_line);
    return expression.empty() ? fill(words_.reuses_holder, {holder, reused})
                              : fill(words_.reuses, {visible(expression), holder, reused});
  }

  // The line's expression, the one of the line that first computed its
  // value when the two are written differently, and since when the holder
  // has held that value, when not since that line.
  std::string value_reason(const Rewrite& rewrite) const {
    std::string expression = value_expression_of(rewrite.before);
    if (expression.empty() || rewrite.reuses_line == 0 ||
        rewrite.reuses_line > program_.line_count()) {
      return text_reason(rewrite);
    }
    std::string first = value_expression_of(without_feed(program_.line(rewrite.reuses_line)));
    std::string holder = visible(rewrite.holder);
    std::string computed = number(rewrite.reuses_line);
    std::string since = number(rewrite.held_since);
    bool held_from_start = rewrite.held_since == rewrite.reuses_line;
    if (first.empty() || first == expression) {
      return held_from_start
                 ? fill(words_.value_held, {visible(expression), holder, since})
                 : fill(words_.value_held_from, {visible(expression), computed, holder, since});
    }
    return held_from_start
               ? fill(words_.value_is, {visible(expression), visible(first), holder, since})
               : fill(words_.value_is_from,
                      {visible(expression), visible(first), computed, holder, since});
  }

  void write_end(const ExpressionEnd& end, std::size_t width) {
    std::string expression = visible(expression_of(final_text(end.recorded_line)));
    const char* pattern = end.role == EndRole::kOperand ? words_.ends_operand : words_.ends_holder;
    line_item(end.line, width, pattern,
              {visible(end.variable), expression, number(end.recorded_line)});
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

  // "line N", padded to `width` columns, then `pattern` filled with `values`.
  void line_item(std::uint32_t line, std::size_t width, std::string_view pattern,
                 std::initializer_list<std::string_view> values) {
    out_ += kItemIndent;
    std::size_t label_at = out_.size();
    append_filled(out_, words_.line, {number(line)});
    std::size_t label_columns = columns(std::string_view(out_).substr(label_at));
    out_.append(width - label_columns + 2, ' ');
    append_filled(out_, pattern, values);
    out_ += '\n';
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
        item(words_.falls_through, {number(edge.to)});
      } else {
        item(words_.jumps, {number(edge.to), visible(edge.label), number(edge.jump_line)});
      }
    }
    if (!any) item(index + 1 == analysis_.blocks.size() ? words_.program_ends : words_.nowhere);
  }

  void heading(std::string_view text) { out_.append(kHeadingIndent).append(text) += '\n'; }
  void item(std::string_view text) { out_.append(kItemIndent).append(text) += '\n'; }
  void item(std::string_view pattern, std::initializer_list<std::string_view> values) {
    out_ += kItemIndent;
    append_filled(out_, pattern, values);
    out_ += '\n';
  }

  const Program& program_;
  const Analysis& analysis_;
  const Words& words_;
  const Explainer& explainer_;
  const std::size_t first_;
  const std::size_t last_;
  std::string out_;
  std::size_t next_rewrite_ = 0;
  std::size_t next_end_ = 0;
  std::size_t next_edge_ = 0;
};

void Explainer::write(ByteSink& sink) const {
  OutputBuffer out(sink);
  out.text() += analysis_.level == Level::kValues ? words_.level_values : words_.level_text;
  out.text() += "\n\n";
  std::size_t pieces = std::max<std::size_t>(
      1, (analysis_.line_count + lines_per_piece_ - 1) / lines_per_piece_);
  write_parted({PartedBytes{&out, pieces, [&](std::size_t piece) {
                 std::size_t first = piece * lines_per_piece_ + 1;
                 std::size_t last = piece + 1 == pieces ? SIZE_MAX : first + lines_per_piece_ - 1;
                 return Piece(*this, first, last).text();
               }}},
               std::min(jobs_, kMostPieceMakers));
}

}  // namespace

void write_explanation(const Program& program, const Analysis& analysis, ByteSink& out,
                       unsigned jobs) {
  write_explanation_in_pieces(program, analysis, out, kLinesPerPiece, jobs);
}

void write_explanation_in_pieces(const Program& program, const Analysis& analysis,
                                 ByteSink& out, std::size_t lines_per_piece, unsigned jobs) {
  Explainer(program, analysis, std::max<std::size_t>(1, lines_per_piece), jobs).write(out);
}

}  // namespace blocos
