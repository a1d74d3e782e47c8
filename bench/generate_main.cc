// blocos_generate SHAPE SIZE [SEED]: writes a benchmark program of SHAPE
// (see program_shapes.h) and SIZE (lines, or the bytes of the long label)
// to standard output.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "program_shapes.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s SHAPE SIZE [SEED]\n", argv[0]);
    return 2;
  }
  blocos_bench::ShapeFunction shape = blocos_bench::shape_named(argv[1]);
  int lines = std::atoi(argv[2]);
  if (!shape || lines < 0) {
    std::fprintf(stderr, "%s: unknown shape or bad line count\n", argv[0]);
    return 2;
  }
  auto seed = static_cast<std::uint32_t>(argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 1);
  std::string text = shape(seed, lines);
  bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}
