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
// reasons kept, to `out`, each line ending in a line feed; its pieces are
// made on up to `jobs` threads, and it is the same for every `jobs`.
void write_explanation(const Program& program, const Analysis& analysis, ByteSink& out,
                       unsigned jobs = 1);

// The same, made in pieces of `lines_per_piece` lines each: the text is the
// same for every size.
void write_explanation_in_pieces(const Program& program, const Analysis& analysis,
                                 ByteSink& out, std::size_t lines_per_piece, unsigned jobs);

}  // namespace blocos
