// The tool's own passes as the playground page's WebAssembly module. The
// page makes a Run from a program's bytes and reads from it the two files
// the tool writes, byte for byte (CR LF and all), the flow graph's DOT text,
// the blocks and the rewritten lines it marks, and, for the line a student
// picks, why its block starts there, what its rewrite reused and which
// recorded expressions it ended. Texts go out as bytes (Uint8Array): the
// page decodes them as it decodes the program.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "listing/flow_graph.h"
#include "listing/listing.h"
#include "listing/otmizador.h"
#include "text/program.h"
#include "text/string_sink.h"
#include "text/text_writer.h"

namespace blocos {
namespace {

using emscripten::val;

// A copy of `bytes` as a Uint8Array that outlives the module's memory.
val byte_array(std::string_view bytes) {
  return val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(
          bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
}

val number_array(const std::vector<std::uint32_t>& numbers) {
  return val::global("Uint32Array").new_(emscripten::typed_memory_view(numbers.size(), numbers.data()));
}

const char* cause_name(CauseKind kind) {
  switch (kind) {
    case CauseKind::kAfterJump: return "afterJump";
    case CauseKind::kJumpTarget: return "jumpTarget";
    case CauseKind::kLabelLine: return "labelLine";
  }
  return "";
}

// The entries of `entries` that belong to line `line`, each made into a
// JavaScript object by `make`.
template <typename Entry, typename Make>
val at_line(const std::vector<Entry>& entries, std::uint32_t line, Make make) {
  val list = val::array();
  for (const Entry& entry : entries) {
    if (entry.line == line) list.call<void>("push", make(entry));
  }
  return list;
}

template <typename Render>
std::string rendered(Render render) {
  StringSink sink;
  {
    TextWriter out(sink);
    render(out);
  }
  return sink.bytes();
}

// One program and everything the page reads about it. The analysis views
// the program, so both live here until the page deletes the run.
class Run {
 public:
  explicit Run(const std::string& bytes)
      : program_(bytes), analysis_(analyse(program_, AnalysisOptions{true, true})) {}

  std::size_t line_count() const { return analysis_.line_count; }

  val listing() const {
    return byte_array(rendered([&](TextWriter& out) { cria_arquivo_bloco_basico(program_, analysis_.blocks, out); }));
  }
  val optimized() const {
    return byte_array(rendered([&](TextWriter& out) { otmizador(program_, analysis_, out); }));
  }
  val dot() const { return byte_array(flow_graph_dot(analysis_)); }

  // Each block's first and last line, one pair after another.
  val blocks() const {
    std::vector<std::uint32_t> lines;
    lines.reserve(2 * analysis_.blocks.size());
    for (const Block& block : analysis_.blocks) {
      lines.push_back(block.first_line);
      lines.push_back(block.last_line);
    }
    return number_array(lines);
  }

  val rewritten_lines() const {
    std::vector<std::uint32_t> lines;
    for (const Rewrite& rewrite : analysis_.rewrites) {
      if (lines.empty() || lines.back() != rewrite.line) lines.push_back(rewrite.line);
    }
    return number_array(lines);
  }

  // Why block `number` starts where it does; block 1 simply starts the
  // program, and block k > 1 starts at leader k - 1.
  val causes(std::uint32_t number) const {
    val list = val::array();
    if (number < 2 || number - 2 >= analysis_.leader_causes.size()) return list;
    const Leader& leader = analysis_.leader_causes[number - 2];
    for (std::uint32_t i = 0; i < leader.cause_count; ++i) {
      const LeaderCause& cause = analysis_.causes[leader.first_cause + i];
      val item = val::object();
      item.set("kind", cause_name(cause.kind));
      item.set("jumpLine", cause.jump_line);
      item.set("label", byte_array(cause.label));
      list.call<void>("push", item);
    }
    return list;
  }

  // The steps by which line `line` was rewritten, in order.
  val rewrites(std::uint32_t line) const {
    return at_line(analysis_.rewrites, line, [](const Rewrite& rewrite) {
      val item = val::object();
      item.set("before", byte_array(rewrite.before));
      item.set("after", byte_array(rewrite.after));
      item.set("holder", byte_array(rewrite.holder));
      item.set("reusesLine", rewrite.reuses_line);
      return item;
    });
  }

  // The recorded expressions that line `line` ended by its assignment.
  val ends(std::uint32_t line) const {
    return at_line(analysis_.ends, line, [](const ExpressionEnd& end) {
      val item = val::object();
      item.set("recordedLine", end.recorded_line);
      item.set("variable", byte_array(end.variable));
      item.set("role", end.role == EndRole::kHolder ? "holder" : "operand");
      return item;
    });
  }

 private:
  const Program program_;
  const Analysis analysis_;
};

}  // namespace
}  // namespace blocos

EMSCRIPTEN_BINDINGS(blocos) {
  using blocos::Run;
  emscripten::class_<Run>("Run")
      .constructor<const std::string&>()
      .function("lineCount", &Run::line_count)
      .function("listing", &Run::listing)
      .function("optimized", &Run::optimized)
      .function("dot", &Run::dot)
      .function("blocks", &Run::blocks)
      .function("rewrittenLines", &Run::rewritten_lines)
      .function("causes", &Run::causes)
      .function("rewrites", &Run::rewrites)
      .function("ends", &Run::ends);
}
