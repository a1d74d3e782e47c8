// The optimized program: every line as the analysis left it, in order.
// `otmizador` (so spelt) writes it; the pass that optimizes
// is BlockPass (doc/glossary.md).
#pragma once

#include <cstddef>

#include "analysis/analysis.h"
#include "text/program.h"
#include "text/text_writer.h"

namespace blocos {

void otmizador(const Program& programa, const Analysis& analysis, TextWriter& saida);

// The part of the optimized program that lines first..last give: line ranges
// that follow each other from line 1 to the last give it, part after part.
void write_optimized_lines(const Program& programa, const Analysis& analysis, std::size_t first,
                           std::size_t last, TextWriter& saida);

}  // namespace blocos
