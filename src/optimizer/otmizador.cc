// Block splitting and the optimized program's output.
#include "optimizer.h"

#include "optimizer/cse_pass.h"

namespace blocos {

void optimize(const Program& programa, const LeaderList& raiz, const LineVisitor& visit) {
  BlockPass parser;
  auto nobb = raiz.leaders().begin();
  for (std::size_t linha = 1; linha <= programa.line_count(); ++linha) {
    if (nobb != raiz.leaders().end() && nobb->linha == linha) {
      parser.end_block();
      ++nobb;
    }
    visit(linha, parser.line(programa.line(linha), linha));
  }
}

void otmizador(const Program& programa, const LeaderList& raiz, TextWriter& saida) {
  optimize(programa, raiz, [&](std::size_t, std::string_view texto) { saida.write(texto); });
}

}  // namespace blocos
