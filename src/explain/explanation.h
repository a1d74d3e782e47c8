// The explanation for people (--explicar): for each block, in order, its
// lines, every reason it starts, what changes inside it and why, and where
// control goes from it. Written in the user's language, aligned to be read
// in a terminal; lines of the program are shown with their control bytes
// made visible.
#pragma once

#include <cstddef>

#include "analysis/analysis.h"
#include "text/program.h"
#include "text/text_writer.h"

namespace blocos {

// Writes the explanation of `analysis`, made from `program` with its
// reasons kept, to `out`, each line ending in a line feed.
void write_explanation(const Program& program, const Analysis& analysis, ByteSink& out);

// The same, made in pieces of `lines_per_piece` lines each: the text is the
// same for every size.
void write_explanation(const Program& program, const Analysis& analysis, ByteSink& out,
                       std::size_t lines_per_piece);

}  // namespace blocos
