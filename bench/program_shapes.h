// The two shapes of program the benchmark runs the tool on, each the same
// for the same seed and line count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace blocos_bench {

// One basic block: three-address code with no jump anywhere.
std::string straight_line_program(std::uint32_t seed, int lines);

// A jump every few lines, to labels L1, L2, ... (about one label per ten
// lines, at most 99999), each carried by exactly one line; some jumps go back
// to a label already passed, the others forward to one still to come.
std::string jump_program(std::uint32_t seed, int lines);

// One basic block in single-assignment form: every line assigns a new
// temporary from the inputs a..z and earlier temporaries, which no line
// assigns again, so every expression lives to the end of the block and
// repeats of it are found however far apart.
std::string single_assignment_program(std::uint32_t seed, int lines);

// The shape called `name`: "block", "jumps", "fresh", or one of the
// hostile shapes "chain", "collide", "distinct", "longlabel", "empty",
// "labels", "prefix" and "labelled" (hostile_shapes.h); none for another.
using ShapeFunction = std::string (*)(std::uint32_t seed, int lines);
ShapeFunction shape_named(std::string_view name);

}  // namespace blocos_bench
