// The optimized program: every line as the analysis left it, in order.
#pragma once

#include "analysis/analysis.h"
#include "text/text.h"

namespace blocos {

void otmizador(const Program& programa, const Analysis& analysis, TextWriter& saida);

}  // namespace blocos
