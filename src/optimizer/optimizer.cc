// Block splitting: the pass starts afresh at each leader's line.
#include "optimizer.h"

#include <algorithm>
#include <array>

#include "optimizer/cse_pass.h"
#include "optimizer/lines_ahead.h"
#include "optimizer/value_numbering.h"
#include "text/prefetch.h"

namespace blocos {

namespace {

// `feed(linha)` gives line `linha` to the pass, and its text after it.
template <typename Pass, typename Feed>
void optimize_fed(const LeaderList& raiz, std::size_t first, std::size_t last, Pass& parser,
                  const Feed& feed, const LineVisitor& visit) {
  auto nobb = std::lower_bound(  // the next leader
      raiz.leaders().begin(), raiz.leaders().end(), first,
      [](const bloco_basico& leader, std::size_t linha) { return leader.linha < linha; });
  for (std::size_t linha = first; linha <= last; ++linha) {
    if (nobb != raiz.leaders().end() && nobb->linha == linha) {
      parser.end_block();
      ++nobb;
    }
    visit(linha, feed(linha));
  }
}

template <typename Pass>
void optimize_with(const Program& programa, const LeaderList& raiz, std::size_t first,
                   std::size_t last, Pass& parser, const LineVisitor& visit) {
  optimize_fed(
      raiz, first, last, parser,
      [&](std::size_t linha) { return parser.line(programa.line(linha), linha); }, visit);
}

}  // namespace

void optimize(const Program& programa, const LeaderList& raiz, BlockPass& parser,
              const LineVisitor& visit) {
  optimize_with(programa, raiz, 1, programa.line_count(), parser, visit);
}

void optimize(const Program& programa, const LeaderList& raiz, ValueNumberingPass& parser,
              const LineVisitor& visit) {
  optimize_with(programa, raiz, 1, programa.line_count(), parser, visit);
}

void optimize_lines(const Program& programa, const LeaderList& raiz, std::size_t first,
                    std::size_t last, BlockPass& parser, const LineVisitor& visit) {
  optimize_with(programa, raiz, first, last, parser, visit);
}

void optimize_lines(const Program& programa, const LeaderList& raiz, std::size_t first,
                    std::size_t last, ValueNumberingPass& parser, const LineVisitor& visit) {
  optimize_with(programa, raiz, first, last, parser, visit);
}

void optimize_lines(const Program& programa, const LeaderList& raiz, std::size_t first,
                    std::size_t last, BlockPass& parser, LinesAhead& ahead,
                    const LineVisitor& visit) {
  optimize_fed(
      raiz, first, last, parser,
      [&](std::size_t linha) {
        return parser.line(programa.line(linha), ahead.prepared(linha), linha);
      },
      visit);
}

// What a line some lines ahead looks up is fetched while the pass takes
// the lines before it, each step once the one before is in: its names'
// slots, their states, its expression's slot, its value, its holder's
// state. The steps of the last few lines are kept in a ring.
void optimize_lines(const Program& programa, const LeaderList& raiz, std::size_t first,
                    std::size_t last, ValueNumberingPass& parser, StatementsAhead& ahead,
                    const LineVisitor& visit) {
  constexpr std::size_t kSlotsAhead = 16;
  constexpr std::size_t kStatesAhead = 8;
  constexpr std::size_t kExpressionsAhead = 4;
  constexpr std::size_t kValuesAhead = 2;
  constexpr std::size_t kHoldersAhead = 1;
  std::array<ValueNumberingPass::Ahead, 8> steps{};
  auto step = [&steps](std::size_t linha) -> ValueNumberingPass::Ahead& {
    return steps[linha % steps.size()];
  };
  optimize_fed(
      raiz, first, last, parser,
      [&](std::size_t linha) {
        const PreparedStatement& prepared = ahead.prepared(linha);
        if (const PreparedStatement* later = ahead.in_chunk(linha + kSlotsAhead)) {
          parser.prefetch_names(*later);
        }
        if (const PreparedStatement* later = ahead.in_chunk(linha + kStatesAhead)) {
          parser.prefetch_states(*later);
        }
        const PreparedStatement* later = ahead.in_chunk(linha + kExpressionsAhead);
        step(linha + kExpressionsAhead) =
            later != nullptr ? parser.prefetch_expression(*later) : ValueNumberingPass::Ahead{};
        // Another thread read the line's text: a rewrite copies it here.
        if (later != nullptr) prefetch_to_read(programa.line(linha + kExpressionsAhead).data());
        parser.prefetch_value(step(linha + kValuesAhead));
        parser.prefetch_holder(step(linha + kHoldersAhead));
        return parser.line(programa.line(linha), prepared, linha);
      },
      visit);
}

}  // namespace blocos
