// Writing the analysis as JSON: nlohmann's json builds and serializes each
// value (every string's escaping is its); only the punctuation between the
// elements of the three long arrays is written here, so that a program of a
// million lines never becomes a million-node tree.
#include "explain/analysis_json.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "explain/output_buffer.h"
#include "explain/utf8.h"

namespace blocos {

namespace {

using Json = nlohmann::ordered_json;

// Sets `object`'s text fields from `texts`: as they are when every one of
// them is UTF-8, else all as Latin-1 with "latin1": true.
void put_texts(Json& object,
               std::initializer_list<std::pair<const char*, std::string_view>> texts) {
  bool utf8 = std::all_of(texts.begin(), texts.end(),
                          [](const auto& text) { return is_utf8(text.second); });
  for (const auto& [key, text] : texts) {
    object[key] = utf8 ? std::string(text) : latin1_to_utf8(text);
  }
  if (!utf8) object["latin1"] = true;
}

const char* cause_kind(CauseKind kind) {
  switch (kind) {
    case CauseKind::kAfterJump: return "after_jump";
    case CauseKind::kJumpTarget: return "jump_target";
    case CauseKind::kLabelLine: return "label_line";
  }
  return "";
}

Json cause_json(const LeaderCause& cause) {
  Json json = {{"kind", cause_kind(cause.kind)}, {"jump_line", cause.jump_line}};
  if (cause.kind != CauseKind::kAfterJump) put_texts(json, {{"label", cause.label}});
  return json;
}

Json successor_json(const Edge& edge) {
  if (edge.kind == EdgeKind::kFallthrough) return {{"block", edge.to}, {"kind", "fallthrough"}};
  Json json = {{"block", edge.to}, {"kind", "jump"}, {"jump_line", edge.jump_line}};
  put_texts(json, {{"label", edge.label}});
  return json;
}

// Block n + 1 starts at leader n; block 1 has no cause of its own.
Json block_json(const Analysis& analysis, std::size_t index, std::size_t& next_edge) {
  const Block& block = analysis.blocks[index];
  Json causes = Json::array();
  if (index > 0 && index <= analysis.leader_causes.size()) {
    const Leader& leader = analysis.leader_causes[index - 1];
    for (std::uint32_t i = 0; i < leader.cause_count; ++i) {
      causes.push_back(cause_json(analysis.causes[leader.first_cause + i]));
    }
  }
  Json successors = Json::array();
  const auto& edges = analysis.edges;
  while (next_edge < edges.size() && edges[next_edge].from < block.number) ++next_edge;
  for (; next_edge < edges.size() && edges[next_edge].from == block.number; ++next_edge) {
    successors.push_back(successor_json(edges[next_edge]));
  }
  return {{"number", block.number},
          {"first_line", block.first_line},
          {"last_line", block.last_line},
          {"causes", std::move(causes)},
          {"successors", std::move(successors)}};
}

Json rewrite_json(const Rewrite& rewrite) {
  Json json = {{"line", rewrite.line}};
  put_texts(json, {{"before", rewrite.before}, {"after", rewrite.after}, {"holder", rewrite.holder}});
  json["reuses_line"] = rewrite.reuses_line;
  return json;
}

Json end_json(const ExpressionEnd& end) {
  Json json = {{"line", end.line}, {"recorded_line", end.recorded_line}};
  put_texts(json, {{"variable", end.variable}});
  json["role"] = end.role == EndRole::kOperand ? "operand" : "holder";
  return json;
}

// Writes `"key": [` then each element on a line of its own, then `]`.
template <typename Items, typename ToJson>
void write_array(OutputBuffer& out, const char* key, const Items& items, ToJson to_json) {
  std::string& text = out.text();
  text += ",\n\"";
  text += key;
  text += "\": [";
  for (std::size_t i = 0; i < items.size(); ++i) {
    text += i == 0 ? "\n" : ",\n";
    text += to_json(i).dump();
    out.done_appending();
  }
  text += "]";
}

}  // namespace

void write_analysis_json(const Analysis& analysis, const JsonHeader& header, ByteSink& sink) {
  OutputBuffer out(sink);
  Json head = {{"format", "blocos-analysis"}, {"version", kAnalysisFormatVersion},
               {"level", header.level}};
  put_texts(head, {{"program", header.program}});
  head["lines"] = analysis.line_count;
  std::string head_text = head.dump();
  head_text.pop_back();  // the arrays follow inside the same object
  out.text() += head_text;
  std::size_t next_edge = 0;
  write_array(out, "blocks", analysis.blocks,
              [&](std::size_t i) { return block_json(analysis, i, next_edge); });
  write_array(out, "rewrites", analysis.rewrites,
              [&](std::size_t i) { return rewrite_json(analysis.rewrites[i]); });
  write_array(out, "ends", analysis.ends,
              [&](std::size_t i) { return end_json(analysis.ends[i]); });
  out.text() += "}\n";
}

}  // namespace blocos
