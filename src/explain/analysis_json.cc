// Writing the analysis as JSON, streamed: each element is appended as text
// the moment it is met, so that a program of a million lines never becomes
// a million-node tree. The keys come in one order, the texts' escapes are
// the fewest (json_text.h), and there is no blank but the line feeds between
// batches. A long array is still written in chunks on several threads, and
// the chunks in order.
#include "explain/analysis_json.h"

#include <algorithm>

#include "explain/json_text.h"
#include "explain/output_buffer.h"
#include "explain/utf8.h"
#include "text/parted_writing.h"

namespace blocos {

namespace {

bool all_utf8(std::initializer_list<std::string_view> texts) {
  return std::all_of(texts.begin(), texts.end(),
                     [](std::string_view text) { return is_utf8(text); });
}

// `,"key":value` or, for the first field, `"key":value`.
void number_field(std::string& out, const char* key, std::uint64_t value, bool first = false) {
  if (!first) out += ',';
  append_json_key(out, key);
  append_json_number(out, value);
}
void text_field(std::string& out, const char* key, std::string_view text, bool latin1) {
  out += ',';
  append_json_key(out, key);
  append_json_string(out, text, latin1);
}
// A text that never needs an escape.
void word_field(std::string& out, const char* key, const char* word) {
  out += ',';
  append_json_key(out, key);
  out += '"';
  out += word;
  out += '"';
}
// The key "latin1": true when `latin1`, after the texts it speaks of.
void latin1_field(std::string& out, bool latin1) {
  if (latin1) out += ",\"latin1\":true";
}

const char* cause_kind(CauseKind kind) {
  switch (kind) {
    case CauseKind::kAfterJump: return "after_jump";
    case CauseKind::kJumpTarget: return "jump_target";
    case CauseKind::kLabelLine: return "label_line";
  }
  return "";
}

void append_cause(std::string& out, const LeaderCause& cause) {
  bool labeled = cause.kind != CauseKind::kAfterJump;
  bool latin1 = labeled && !is_utf8(cause.label);
  out += "{\"kind\":\"";
  out += cause_kind(cause.kind);
  out += '"';
  number_field(out, "jump_line", cause.jump_line);
  if (labeled) text_field(out, "label", cause.label, latin1);
  latin1_field(out, latin1);
  out += '}';
}

void append_successor(std::string& out, const Edge& edge) {
  bool jump = edge.kind == EdgeKind::kJump;
  bool latin1 = jump && !is_utf8(edge.label);
  out += '{';
  number_field(out, "block", edge.to, true);
  word_field(out, "kind", jump ? "jump" : "fallthrough");
  if (jump) {
    number_field(out, "jump_line", edge.jump_line);
    text_field(out, "label", edge.label, latin1);
  }
  latin1_field(out, latin1);
  out += '}';
}

// `[` the elements `append(out, i)` for i in [0, count), `]`.
template <typename Append>
void append_list(std::string& out, std::size_t count, Append append) {
  out += '[';
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += ',';
    append(out, i);
  }
  out += ']';
}

// Appends the elements of the three arrays.
class Elements {
 public:
  explicit Elements(const Analysis& analysis) : analysis_(analysis) {}

  // Block n + 1 starts at leader n; block 1 has no cause of its own.
  void append_block(std::string& out, std::size_t index) const {
    const Block& block = analysis_.blocks[index];
    out += '{';
    number_field(out, "number", block.number, true);
    number_field(out, "first_line", block.first_line);
    number_field(out, "last_line", block.last_line);
    const Leader* leader = index > 0 && index <= analysis_.leader_causes.size()
                               ? &analysis_.leader_causes[index - 1]
                               : nullptr;
    out += ",\"causes\":";
    append_list(out, leader ? leader->cause_count : 0, [&](std::string& text, std::size_t i) {
      append_cause(text, analysis_.causes[leader->first_cause + i]);
    });
    const auto& edges = analysis_.edges;
    auto from = [](const Edge& edge, std::uint32_t block) { return edge.from < block; };
    auto first = std::lower_bound(edges.begin(), edges.end(), block.number, from);
    auto last = std::lower_bound(first, edges.end(), block.number + 1, from);
    out += ",\"successors\":";
    append_list(out, static_cast<std::size_t>(last - first),
                [&](std::string& text, std::size_t i) { append_successor(text, first[i]); });
    out += '}';
  }

  void append_rewrite(std::string& out, std::size_t index) const {
    const Rewrite& rewrite = analysis_.rewrites[index];
    bool latin1 = !all_utf8({rewrite.before, rewrite.after, rewrite.holder});
    out += '{';
    number_field(out, "line", rewrite.line, true);
    text_field(out, "before", rewrite.before, latin1);
    text_field(out, "after", rewrite.after, latin1);
    text_field(out, "holder", rewrite.holder, latin1);
    number_field(out, "reuses_line", rewrite.reuses_line);
    if (rewrite.held_since != 0) number_field(out, "held_since", rewrite.held_since);
    latin1_field(out, latin1);
    out += '}';
  }

  void append_end(std::string& out, std::size_t index) const {
    const ExpressionEnd& end = analysis_.ends[index];
    bool latin1 = !is_utf8(end.variable);
    out += '{';
    number_field(out, "line", end.line, true);
    number_field(out, "recorded_line", end.recorded_line);
    text_field(out, "variable", end.variable, latin1);
    word_field(out, "role", end.role == EndRole::kOperand ? "operand" : "holder");
    latin1_field(out, latin1);
    out += '}';
  }

 private:
  const Analysis& analysis_;
};

// How many elements go on one line, and how many one thread writes before
// it hands its text over.
constexpr std::size_t kBatch = 64;
constexpr std::size_t kChunk = 64 * kBatch;

// The elements [first, first + count) that `append(out, i)` appends, a
// batch to a line, each line after the first element's preceded by ",".
template <typename Append>
std::string serialized(std::size_t first, std::size_t count, const Append& append) {
  std::string text;
  for (std::size_t i = first; i < first + count; ++i) {
    if (i % kBatch == 0) {
      text += i == 0 ? "\n" : ",\n";
    } else {
      text += ',';
    }
    append(text, i);
  }
  return text;
}

// Writes `,"key": [`, the elements that `append(out, i)` appends, in chunks
// made on up to `jobs` threads, then `]`.
template <typename Append>
void write_array(OutputBuffer& out, const char* key, std::size_t count, unsigned jobs,
                 const Append& append) {
  out.text() += ",\n\"";
  out.text() += key;
  out.text() += "\": [";
  std::size_t chunks = (count + kChunk - 1) / kChunk;
  if (chunks > 0) {
    write_parted({PartedBytes{&out, chunks, [&](std::size_t chunk) {
                   std::size_t first = chunk * kChunk;
                   return serialized(first, std::min(kChunk, count - first), append);
                 }}},
                 std::min(jobs, kMostPieceMakers));
  }
  out.text() += "]";
}

}  // namespace

void write_analysis_json(const Analysis& analysis, const JsonHeader& header, ByteSink& sink,
                         unsigned jobs) {
  OutputBuffer out(sink);
  bool latin1 = !is_utf8(header.program);
  std::string& head = out.text();
  head += "{\"format\":\"blocos-analysis\"";
  number_field(head, "version", kAnalysisFormatVersion);
  number_field(head, "level", static_cast<int>(analysis.level));
  text_field(head, "program", header.program, latin1);
  latin1_field(head, latin1);
  number_field(head, "lines", analysis.line_count);
  Elements elements(analysis);
  write_array(out, "blocks", analysis.blocks.size(), jobs,
              [&](std::string& text, std::size_t i) { elements.append_block(text, i); });
  write_array(out, "rewrites", analysis.rewrites.size(), jobs,
              [&](std::string& text, std::size_t i) { elements.append_rewrite(text, i); });
  write_array(out, "ends", analysis.ends.size(), jobs,
              [&](std::string& text, std::size_t i) { elements.append_end(text, i); });
  out.text() += "}\n";
}

}  // namespace blocos
