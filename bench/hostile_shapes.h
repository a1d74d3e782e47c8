// Programs shaped to attack the tool's time or memory, each of a given size
// (lines, or bytes of a label); the benchmark runs each at two sizes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace blocos_bench {

// z0 *=a*b, z1 *=a*b, ...: line i is rewritten i times, each rewrite taking
// the holder of the line before, so the output grows with the square of
// the input.
std::string chained_rewrites(std::uint32_t seed, int lines);

// Names longer than 16 bytes that differ only in their first 8, with bytes
// 8 to 15 chosen to hash alike under a fixed unseeded multiply-and-fold
// hash: a table keyed by such a hash puts them all in one slot.
std::string colliding_names(std::uint32_t seed, int lines);

// t1=a1+b1, t2=a2+b2, ...: every expression distinct, none ever ended, in
// one block, each line with three names of its own.
std::string distinct_expressions(std::uint32_t seed, int lines);

// One jump to one label of `size` bytes, and the line that carries it.
std::string long_label(std::uint32_t seed, int size);

// `lines` empty lines (drawn as a flow graph).
std::string empty_lines(std::uint32_t seed, int lines);

// Jumps to `lines` / 2 distinct random labels, each carried by the line
// after its jump.
std::string distinct_labels(std::uint32_t seed, int lines);

// Labels that are prefixes of one another, numbered in turn: Lr1, 2, Lr3,
// 4, ... Lr11, 12, ... (so "1" is in "Lr1", "Lr1" in "Lr11" and "Lr111"),
// each carried by one line and jumped to from the line before it by a jump
// to a label drawn from all of them.
std::string prefix_labels(std::uint32_t seed, int lines);

// Every line carries a label of its own, M1: to Mn:, and every fourth line
// jumps to one of them drawn at random; the others are three-address code.
std::string labelled_lines(std::uint32_t seed, int lines);

}  // namespace blocos_bench
