// Block splitting and the optimized program's output.
#include "optimizer.h"

namespace blocos {

namespace {

// Optimizes one finished block and writes it out.
void parser(TextWriter& arquivo2, std::vector<std::string>& raiz_lista) {
  eliminate_common_subexpressions(raiz_lista);
  for (const std::string& line : raiz_lista) arquivo2.write(line);
}

}  // namespace

void otmizador(const Program& programa, const LeaderList& raiz,
               TextWriter& saida) {
  std::vector<std::string> raiz_lista;
  auto nobb = raiz.leaders().begin();
  for (std::size_t linha = 1; linha <= programa.line_count(); ++linha) {
    if (nobb != raiz.leaders().end() && nobb->linha == linha) {
      parser(saida, raiz_lista);
      raiz_lista.clear();
      ++nobb;
    }
    raiz_lista.emplace_back(programa.line(linha));
  }
  parser(saida, raiz_lista);
}

}  // namespace blocos
