// The optimized program: every line as the analysis left it, in order.
// `otmizador` (so spelt) writes it; the pass that optimizes
// is BlockPass (doc/glossary.md).
#pragma once

#include "analysis/analysis.h"
#include "text/program.h"
#include "text/text_writer.h"

namespace blocos {

void otmizador(const Program& programa, const Analysis& analysis, TextWriter& saida);

}  // namespace blocos
