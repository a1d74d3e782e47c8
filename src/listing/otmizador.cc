// Writes the optimized program from the analysis's rewritten lines.
#include "listing/otmizador.h"

#include <algorithm>

namespace blocos {

void otmizador(const Program& programa, const Analysis& analysis, TextWriter& saida) {
  write_optimized_lines(programa, analysis, 1, programa.line_count(), saida);
}

// Runs of unchanged lines go out whole, as the program holds them.
void write_optimized_lines(const Program& programa, const Analysis& analysis, std::size_t first,
                           std::size_t last, TextWriter& saida) {
  const std::vector<Analysis::RewrittenLine>& rewritten = analysis.rewritten_lines();
  auto next = std::lower_bound(
      rewritten.begin(), rewritten.end(), first,
      [](const Analysis::RewrittenLine& line, std::size_t number) { return line.line < number; });
  std::size_t copied = first;  // the first line not yet written
  for (; next != rewritten.end() && next->line <= last; ++next) {
    saida.write(programa.line_run(copied, next->line));
    saida.write_line(next->text);
    copied = next->line + 1;
  }
  saida.write(programa.line_run(copied, last + 1));
}

}  // namespace blocos
