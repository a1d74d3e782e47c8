// The tool's own passes as the playground page's WebAssembly module. The
// page hands over a program's bytes and gets back the two files the tool
// writes, byte for byte (CR LF and all), the flow graph's DOT text, and what
// the page marks: where each block starts and ends, and the lines the
// optimizer rewrote.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <string_view>

#include "leaders/leaders.h"
#include "listing/flow_graph.h"
#include "listing/listing.h"
#include "optimizer/optimizer.h"
#include "text/text.h"

namespace blocos {
namespace {

using emscripten::val;

// A copy of `bytes` as a Uint8Array that outlives the module's memory.
val byte_array(std::string_view bytes) {
  return val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(
          bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
}

val text_of(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return byte_array(text);
}

// Block k (from 1) runs from the line after block k-1 up to the line before
// leader k-1; block 1 from line 1.
val blocks_of(const Program& program, const LeaderList& leaders) {
  val blocks = val::array();
  std::size_t first = 1;
  for (const bloco_basico& leader : leaders.leaders()) {
    val block = val::object();
    block.set("first", first);
    block.set("last", leader.linha - 1);
    block.set("causes", val::array());
    blocks.call<void>("push", block);
    first = leader.linha;
  }
  val block = val::object();
  block.set("first", first);
  block.set("last", program.line_count());
  block.set("causes", val::array());
  blocks.call<void>("push", block);
  return blocks;
}

val run_passes(const std::string& bytes) {
  const Program program(bytes);
  const LeaderList leaders = cria_blocos_basicos(program);
  FlowGraph graph(program, leaders);
  StringSink optimized;
  val rewrites = val::array();
  {
    TextWriter out(optimized);
    optimize(program, leaders, [&](std::size_t line, std::string_view text) {
      out.write(text);
      graph.add_line(text);
      if (text == program.line(line)) return;
      val rewrite = val::object();
      rewrite.set("line", line);
      rewrite.set("before", text_of(program.line(line)));
      rewrite.set("after", text_of(text));
      rewrites.call<void>("push", rewrite);
    });
  }
  StringSink listing;
  {
    TextWriter out(listing);
    cria_arquivo_bloco_basico(program, leaders, out);
  }
  val result = val::object();
  result.set("lineCount", program.line_count());
  result.set("listing", byte_array(listing.bytes()));
  result.set("optimized", byte_array(optimized.bytes()));
  result.set("dot", byte_array(graph.dot()));
  result.set("blocks", blocks_of(program, leaders));
  result.set("rewrites", rewrites);
  return result;
}

}  // namespace
}  // namespace blocos

EMSCRIPTEN_BINDINGS(blocos) {
  emscripten::function("runPasses", &blocos::run_passes);
}
