#include "listing/otmizador.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "text/parallel_runs.h"
#include "text/string_sink.h"

namespace blocos {
namespace {

std::string written(const std::function<void(TextWriter&)>& write) {
  StringSink sink;
  {
    TextWriter writer(sink);
    write(writer);
  }
  return sink.bytes();
}

// Cut into ranges of lines, each written on its own, the optimized program
// is the same: rewritten lines first and last in a range, and between them.
TEST(Otmizador, IsTheSameWrittenRangeAfterRangeOfLines) {
  const std::vector<std::string> programs = {
      "",
      "x=a+b\ny=a+b\nz=a+b",
      "x=a+b\ny=a+b\ngoto L1\nw=1\nL1: z=a+b\nv=a+b\nu=1\nt=a+b\n",
      "  x := a + b;\r\n  y := a + b;\r\n  b := 1;\r\n  c := a + b;\r\n",
  };
  for (const std::string& text : programs) {
    const Program program(text);
    const Analysis analysis = analyse(program);
    const std::string whole =
        written([&](TextWriter& writer) { otmizador(program, analysis, writer); });
    for (std::size_t parts = 1; parts <= program.line_count() + 1; ++parts) {
      std::string out;
      for (const auto& [first, last] : line_ranges(program.line_count(), parts)) {
        out += written([&](TextWriter& writer) {
          write_optimized_lines(program, analysis, first, last, writer);
        });
      }
      EXPECT_EQ(out, whole) << text << ", " << parts << " parts";
    }
  }
  const Program program("x=a+b\ny=a+b\n");
  EXPECT_EQ(written([&](TextWriter& w) { otmizador(program, analyse(program), w); }),
            "x=a+b\r\ny= x\r\n");  // the rewrite the test above cuts through
}

}  // namespace
}  // namespace blocos
