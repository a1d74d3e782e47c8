// Writing the analysis as JSON. nlohmann's json holds and serializes every
// value, and escapes every string; only the punctuation between batches of
// the three long arrays is written here, so that a program of a million
// lines never becomes a million-node tree. The elements of a batch are kept
// from one batch to the next with their keys and their strings' storage,
// and only their values change: building every element anew would cost
// several times the run itself in allocations. Even so the serializer costs
// about as much as the run, so a long array is serialized in chunks on
// several threads, and the chunks are written in order.
#include "explain/analysis_json.h"

#include <algorithm>
#include <deque>
#include <future>
#include <thread>

#include <nlohmann/json.hpp>

#include "explain/output_buffer.h"
#include "explain/utf8.h"

namespace blocos {

namespace {

// Keeps the keys in the order they are made, the order a reader expects.
using Json = nlohmann::ordered_json;

bool all_utf8(std::initializer_list<std::string_view> texts) {
  return std::all_of(texts.begin(), texts.end(),
                     [](std::string_view text) { return is_utf8(text); });
}

// The string value `slot`, made a string if it is not one yet; its
// storage stays from one entry to the next.
std::string& text_of(Json& slot) {
  if (!slot.is_string()) slot = std::string();
  return slot.get_ref<std::string&>();
}

// Sets the string `slot` to `text`, reusing its storage; as Latin-1 when
// the entry it belongs to is.
void set_text(Json& slot, std::string_view text, bool latin1) {
  std::string& value = text_of(slot);
  value.clear();
  if (latin1) {
    append_latin1_as_utf8(value, text);
  } else {
    value.append(text);
  }
}

// Gives `object` the key "latin1": true when `latin1`, and no such key
// otherwise. It comes after the texts it speaks of.
void set_latin1(Json& object, bool latin1) {
  if (latin1) {
    object["latin1"] = true;
  } else if (object.contains("latin1")) {
    object.erase("latin1");
  }
}

// The string field `key` of `object`, or none when `present` is false.
void set_optional_text(Json& object, const char* key, bool present, std::string_view text,
                       bool latin1) {
  if (present) {
    set_text(object[key], text, latin1);
  } else if (object.contains(key)) {
    object.erase(key);
  }
}

const char* cause_kind(CauseKind kind) {
  switch (kind) {
    case CauseKind::kAfterJump: return "after_jump";
    case CauseKind::kJumpTarget: return "jump_target";
    case CauseKind::kLabelLine: return "label_line";
  }
  return "";
}

// Makes `slot` the cause `cause`, keeping what it can of the cause it was:
// the keys it has in common and their strings' storage.
void set_cause(Json& slot, const LeaderCause& cause) {
  bool labeled = cause.kind != CauseKind::kAfterJump;
  bool latin1 = labeled && !is_utf8(cause.label);
  text_of(slot["kind"]) = cause_kind(cause.kind);
  slot["jump_line"] = cause.jump_line;
  set_optional_text(slot, "label", labeled, cause.label, latin1);
  set_latin1(slot, latin1);
}

void set_successor(Json& slot, const Edge& edge) {
  bool jump = edge.kind == EdgeKind::kJump;
  bool latin1 = jump && !is_utf8(edge.label);
  slot["block"] = edge.to;
  text_of(slot["kind"]) = jump ? "jump" : "fallthrough";
  if (jump) {
    slot["jump_line"] = edge.jump_line;
  } else if (slot.contains("jump_line")) {
    slot.erase("jump_line");
  }
  set_optional_text(slot, "label", jump, edge.label, latin1);
  set_latin1(slot, latin1);
}

// Makes `list` an array of `count` elements, each set by `set(slot, i)`.
template <typename Set>
void set_list(Json& list, std::size_t count, Set set) {
  if (!list.is_array()) list = Json::array();
  while (list.size() > count) list.erase(list.size() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    if (i == list.size()) list.push_back(Json::object());
    set(list[i], i);
  }
}

// Sets the elements of the three arrays in place.
class Elements {
 public:
  explicit Elements(const Analysis& analysis) : analysis_(analysis) {}

  // Block n + 1 starts at leader n; block 1 has no cause of its own.
  void set_block(Json& slot, std::size_t index) const {
    const Block& block = analysis_.blocks[index];
    slot["number"] = block.number;
    slot["first_line"] = block.first_line;
    slot["last_line"] = block.last_line;
    const Leader* leader = index > 0 && index <= analysis_.leader_causes.size()
                               ? &analysis_.leader_causes[index - 1]
                               : nullptr;
    set_list(slot["causes"], leader ? leader->cause_count : 0, [&](Json& cause, std::size_t i) {
      set_cause(cause, analysis_.causes[leader->first_cause + i]);
    });
    const auto& edges = analysis_.edges;
    auto from = [](const Edge& edge, std::uint32_t block) { return edge.from < block; };
    auto first = std::lower_bound(edges.begin(), edges.end(), block.number, from);
    auto last = std::lower_bound(first, edges.end(), block.number + 1, from);
    set_list(slot["successors"], static_cast<std::size_t>(last - first),
             [&](Json& successor, std::size_t i) { set_successor(successor, first[i]); });
  }

  void set_rewrite(Json& slot, std::size_t index) const {
    const Rewrite& rewrite = analysis_.rewrites[index];
    bool latin1 = !all_utf8({rewrite.before, rewrite.after, rewrite.holder});
    slot["line"] = rewrite.line;
    set_text(slot["before"], rewrite.before, latin1);
    set_text(slot["after"], rewrite.after, latin1);
    set_text(slot["holder"], rewrite.holder, latin1);
    slot["reuses_line"] = rewrite.reuses_line;
    set_latin1(slot, latin1);
  }

  void set_end(Json& slot, std::size_t index) const {
    const ExpressionEnd& end = analysis_.ends[index];
    bool latin1 = !is_utf8(end.variable);
    slot["line"] = end.line;
    slot["recorded_line"] = end.recorded_line;
    set_text(slot["variable"], end.variable, latin1);
    text_of(slot["role"]) = end.role == EndRole::kOperand ? "operand" : "holder";
    set_latin1(slot, latin1);
  }

 private:
  const Analysis& analysis_;
};

// How many elements are serialized at once, on one line: a call of the
// serializer costs about as much as a few elements, so one call for each
// element would double the time the JSON takes.
constexpr std::size_t kBatch = 64;
// How many elements one worker serializes before it hands its text over,
// and how many workers at most: each holds its chunk's text until it is
// written, and more than eight gain little.
constexpr std::size_t kChunk = 64 * kBatch;
constexpr unsigned kMostWorkers = 8;

// The elements [first, first + count) set by `set(slot, i)`, a batch to a
// line, each line after the first element's preceded by ",".
template <typename Set>
std::string serialized(std::size_t first, std::size_t count, const Set& set) {
  std::string text;
  Json batch;
  for (std::size_t start = first; start < first + count; start += kBatch) {
    set_list(batch, std::min(kBatch, first + count - start),
             [&](Json& slot, std::size_t i) { set(slot, start + i); });
    std::string elements = batch.dump();
    text += start == 0 ? "\n" : ",\n";
    text.append(elements, 1, elements.size() - 2);  // without the batch's brackets
  }
  return text;
}

// Writes `,"key": [`, the elements set by `set(slot, i)`, then `]`. The
// serializer is most of the JSON's cost, about as much as the whole run on
// a program of a million lines, so chunks of a long array are serialized on
// several threads at once, and written in order as they come.
template <typename Set>
void write_array(OutputBuffer& out, const char* key, std::size_t count, const Set& set) {
  out.text() += ",\n\"";
  out.text() += key;
  out.text() += "\": [";
  std::size_t workers = std::clamp(std::thread::hardware_concurrency(), 1u, kMostWorkers);
  std::deque<std::future<std::string>> chunks;
  auto write_oldest = [&] {
    out.text() += chunks.front().get();
    chunks.pop_front();
    out.done_appending();
  };
  // An array of one chunk, as most are, is serialized here when written.
  auto policy = count > kChunk ? std::launch::async : std::launch::deferred;
  for (std::size_t first = 0; first < count; first += kChunk) {
    if (chunks.size() == workers) write_oldest();
    chunks.push_back(std::async(policy, [first, count, &set] {
      return serialized(first, std::min(kChunk, count - first), set);
    }));
  }
  while (!chunks.empty()) write_oldest();
  out.text() += "]";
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
              [&](Json& slot, std::size_t i) { elements.set_block(slot, i); });
  write_array(out, "rewrites", analysis.rewrites.size(),
              [&](Json& slot, std::size_t i) { elements.set_rewrite(slot, i); });
  write_array(out, "ends", analysis.ends.size(),
              [&](Json& slot, std::size_t i) { elements.set_end(slot, i); });
  out.text() += "}\n";
}

}  // namespace blocos
