// Block splitting: the pass starts afresh at each leader's line.
#include "optimizer.h"

#include "optimizer/cse_pass.h"
#include "optimizer/value_numbering.h"

namespace blocos {

namespace {

template <typename Pass>
void optimize_with(const Program& programa, const LeaderList& raiz, Pass& parser,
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

}  // namespace

void optimize(const Program& programa, const LeaderList& raiz, BlockPass& parser,
              const LineVisitor& visit) {
  optimize_with(programa, raiz, parser, visit);
}

void optimize(const Program& programa, const LeaderList& raiz, ValueNumberingPass& parser,
              const LineVisitor& visit) {
  optimize_with(programa, raiz, parser, visit);
}

}  // namespace blocos
