// Writing the analysis as JSON. nlohmann's json holds and serializes every
// value, and escapes every string; only the punctuation between the elements
// of the three long arrays is written here, so that a program of a million
// lines never becomes a million-node tree. Each kind of element is kept from
// one entry to the next with its keys and its strings' storage, and only its
// values change: building every element anew would cost several times the
// run itself in allocations.
#include "explain/analysis_json.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "explain/output_buffer.h"
#include "explain/utf8.h"

namespace blocos {

namespace {

// Keeps the keys in the order they are made, the order a reader expects.
using Json = nlohmann::ordered_json;

bool all_utf8(std::initializer_list<std::string_view> texts) {
  return std::all_of(texts.begin(), texts.end(), [](std::string_view text) { return is_utf8(text); });
}

// Sets the string `slot` to `text`, reusing its storage; as Latin-1 when
// the entry it belongs to is.
void set_text(Json& slot, std::string_view text, bool latin1) {
  std::string& value = slot.get_ref<std::string&>();
  value.clear();
  if (latin1) {
    append_latin1_as_utf8(value, text);
  } else {
    value.append(text);
  }
}

// `shape` with "latin1": true added when the entry's texts are Latin-1.
Json with_latin1(Json shape, bool latin1) {
  if (latin1) shape["latin1"] = true;
  return shape;
}

const char* cause_kind(CauseKind kind) {
  switch (kind) {
    case CauseKind::kAfterJump: return "after_jump";
    case CauseKind::kJumpTarget: return "jump_target";
    case CauseKind::kLabelLine: return "label_line";
  }
  return "";
}

// Makes `slot` the cause `cause`. Each shape of a cause has its own number
// of keys, so the number tells whether `slot` has the shape already.
void set_cause(Json& slot, const LeaderCause& cause) {
  bool labeled = cause.kind != CauseKind::kAfterJump;
  bool latin1 = labeled && !is_utf8(cause.label);
  std::size_t keys = labeled ? 3 + latin1 : 2;
  if (!slot.is_object() || slot.size() != keys) {
    Json shape = {{"kind", ""}, {"jump_line", 0}};
    if (labeled) shape["label"] = "";
    slot = with_latin1(std::move(shape), latin1);
  }
  slot["kind"].get_ref<std::string&>() = cause_kind(cause.kind);
  slot["jump_line"] = cause.jump_line;
  if (labeled) set_text(slot["label"], cause.label, latin1);
}

void set_successor(Json& slot, const Edge& edge) {
  bool jump = edge.kind == EdgeKind::kJump;
  bool latin1 = jump && !is_utf8(edge.label);
  std::size_t keys = jump ? 4 + latin1 : 2;
  if (!slot.is_object() || slot.size() != keys) {
    Json shape = {{"block", 0}, {"kind", jump ? "jump" : "fallthrough"}};
    if (jump) {
      shape["jump_line"] = 0;
      shape["label"] = "";
    }
    slot = with_latin1(std::move(shape), latin1);
  }
  slot["block"] = edge.to;
  if (jump) {
    slot["jump_line"] = edge.jump_line;
    set_text(slot["label"], edge.label, latin1);
  }
}

// Makes `list` hold `count` elements, each set by `set(slot, i)`.
template <typename Set>
void set_list(Json& list, std::size_t count, Set set) {
  while (list.size() > count) list.erase(list.size() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    if (i == list.size()) list.push_back(Json());
    set(list[i], i);
  }
}

// The elements of the three arrays, each kept from one entry to the next.
class Elements {
 public:
  explicit Elements(const Analysis& analysis) : analysis_(analysis) {}

  // Block n + 1 starts at leader n; block 1 has no cause of its own.
  const Json& block(std::size_t index) {
    const Block& block = analysis_.blocks[index];
    block_["number"] = block.number;
    block_["first_line"] = block.first_line;
    block_["last_line"] = block.last_line;
    const Leader* leader = index > 0 && index <= analysis_.leader_causes.size()
                               ? &analysis_.leader_causes[index - 1]
                               : nullptr;
    set_list(block_["causes"], leader ? leader->cause_count : 0, [&](Json& slot, std::size_t i) {
      set_cause(slot, analysis_.causes[leader->first_cause + i]);
    });
    const auto& edges = analysis_.edges;
    while (next_edge_ < edges.size() && edges[next_edge_].from < block.number) ++next_edge_;
    std::size_t first_edge = next_edge_;
    while (next_edge_ < edges.size() && edges[next_edge_].from == block.number) ++next_edge_;
    set_list(block_["successors"], next_edge_ - first_edge, [&](Json& slot, std::size_t i) {
      set_successor(slot, edges[first_edge + i]);
    });
    return block_;
  }

  const Json& rewrite(std::size_t index) {
    const Rewrite& rewrite = analysis_.rewrites[index];
    bool latin1 = !all_utf8({rewrite.before, rewrite.after, rewrite.holder});
    Json& entry = latin1 ? rewrite_latin1_ : rewrite_;
    entry["line"] = rewrite.line;
    set_text(entry["before"], rewrite.before, latin1);
    set_text(entry["after"], rewrite.after, latin1);
    set_text(entry["holder"], rewrite.holder, latin1);
    entry["reuses_line"] = rewrite.reuses_line;
    return entry;
  }

  const Json& end(std::size_t index) {
    const ExpressionEnd& end = analysis_.ends[index];
    bool latin1 = !is_utf8(end.variable);
    Json& entry = latin1 ? end_latin1_ : end_;
    entry["line"] = end.line;
    entry["recorded_line"] = end.recorded_line;
    set_text(entry["variable"], end.variable, latin1);
    entry["role"].get_ref<std::string&>() = end.role == EndRole::kOperand ? "operand" : "holder";
    return entry;
  }

 private:
  static Json rewrite_shape(bool latin1) {
    return with_latin1({{"line", 0}, {"before", ""}, {"after", ""}, {"holder", ""},
                        {"reuses_line", 0}},
                       latin1);
  }
  static Json end_shape(bool latin1) {
    return with_latin1({{"line", 0}, {"recorded_line", 0}, {"variable", ""}, {"role", ""}},
                       latin1);
  }

  const Analysis& analysis_;
  std::size_t next_edge_ = 0;
  Json block_ = {{"number", 0}, {"first_line", 0}, {"last_line", 0},
                 {"causes", Json::array()}, {"successors", Json::array()}};
  Json rewrite_ = rewrite_shape(false);
  Json rewrite_latin1_ = rewrite_shape(true);
  Json end_ = end_shape(false);
  Json end_latin1_ = end_shape(true);
};

// Writes `,"key": [` then each element on a line of its own, then `]`.
template <typename Element>
void write_array(OutputBuffer& out, const char* key, std::size_t count, Element element) {
  std::string& text = out.text();
  text += ",\n\"";
  text += key;
  text += "\": [";
  for (std::size_t i = 0; i < count; ++i) {
    text += i == 0 ? "\n" : ",\n";
    text += element(i).dump();
    out.done_appending();
  }
  text += "]";
}

}  // namespace

void write_analysis_json(const Analysis& analysis, const JsonHeader& header, ByteSink& sink) {
  OutputBuffer out(sink);
  bool latin1 = !is_utf8(header.program);
  Json head = {{"format", "blocos-analysis"}, {"version", kAnalysisFormatVersion},
               {"level", header.level}, {"program", ""}};
  set_text(head["program"], header.program, latin1);
  if (latin1) head["latin1"] = true;
  head["lines"] = analysis.line_count;
  std::string head_text = head.dump();
  head_text.pop_back();  // the arrays follow inside the same object
  out.text() += head_text;
  Elements elements(analysis);
  write_array(out, "blocks", analysis.blocks.size(),
              [&](std::size_t i) -> const Json& { return elements.block(i); });
  write_array(out, "rewrites", analysis.rewrites.size(),
              [&](std::size_t i) -> const Json& { return elements.rewrite(i); });
  write_array(out, "ends", analysis.ends.size(),
              [&](std::size_t i) -> const Json& { return elements.end(i); });
  out.text() += "}\n";
}

}  // namespace blocos
