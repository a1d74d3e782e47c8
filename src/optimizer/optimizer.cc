// Block splitting: the pass starts afresh at each leader's line.
#include "optimizer.h"

#include "optimizer/cse_pass.h"

namespace blocos {

void optimize(const Program& programa, const LeaderList& raiz, BlockPass& parser,
              const LineVisitor& visit) {
  auto nobb = raiz.leaders().begin();  // the next leader
  for (std::size_t linha = 1; linha <= programa.line_count(); ++linha) {
    if (nobb != raiz.leaders().end() && nobb->linha == linha) {
      parser.end_block();
      ++nobb;
    }
    visit(linha, parser.line(programa.line(linha), linha));
  }
}

}  // namespace blocos
