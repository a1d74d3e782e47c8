// Writes the optimized program from the analysis's rewritten lines.
#include "listing/otmizador.h"

namespace blocos {

// Runs of unchanged lines go out whole, as the program holds them.
void otmizador(const Program& programa, const Analysis& analysis, TextWriter& saida) {
  std::size_t copied = 1;  // the first line not yet written
  for (const Analysis::RewrittenLine& rewritten : analysis.rewritten_lines()) {
    saida.write(programa.lines(copied, rewritten.line));
    saida.write(rewritten.text);
    copied = rewritten.line + 1;
  }
  saida.write(programa.lines(copied, programa.line_count() + 1));
}

}  // namespace blocos
