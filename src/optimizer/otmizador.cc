// Block splitting and the optimized program's output.
#include "optimizer.h"

#include "optimizer/cse_pass.h"
#include "optimizer/value_numbering.h"

namespace blocos {

namespace {

// Leaders and lines are walked together, so leaders must come in rising line order without
// repeats: one that is passed unmatched stops every later cut.
template <typename Pass>
void optimize_with(const Program& programa, const LeaderList& raiz, const LineVisitor& visit) {
  Pass parser;
  auto nobb = raiz.leaders().begin();
  for (std::size_t linha = 1; linha <= programa.line_count(); ++linha) {
    if (nobb != raiz.leaders().end() && nobb->linha == linha) {
      // Cutting before the line is read makes the leader's own line the first of the new block.
      parser.end_block();
      ++nobb;
    }
    // The text may lie in the pass's storage, which end_block reuses, so visit must not keep the
    // view.
    visit(linha, parser.line(programa.line(linha), linha));
  }
}

}  // namespace

void optimize(const Program& programa, const LeaderList& raiz, const LineVisitor& visit,
              Level level) {
  if (level == Level::kValues) {
    optimize_with<ValueNumberingPass>(programa, raiz, visit);
  } else {
    optimize_with<BlockPass>(programa, raiz, visit);
  }
}

void otmizador(const Program& programa, const LeaderList& raiz, TextWriter& saida) {
  optimize(programa, raiz, [&](std::size_t, std::string_view texto) { saida.write(texto); });
}

}  // namespace blocos
