// Block splitting: the pass starts afresh at each leader's line.
#include "optimizer.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "optimizer/cse_pass.h"
#include "optimizer/lines_ahead.h"
#include "optimizer/value_numbering.h"
#include "text/prefetch.h"

namespace blocos {

namespace {

// `feed(linha, line)` gives line `linha`, whose text is `line`, to the pass,
// and its text after it. `visit` is told of every line, or with
// `changed_only` of those whose text is no longer the line's own: most lines
// keep theirs, and a call through `visit` for each of them would be spent.
// With `progress` it is also told every kProgressLines-th line and the last.
// The common-subexpression pass is told how long each block is before it
// starts, and everything left for its log once the last line is taken.
template <typename Pass, typename Feed>
void optimize_fed(const Program& programa, const LeaderList& raiz, std::size_t first,
                  std::size_t last, Pass& parser, const Feed& feed, const LineVisitor& visit,
                  bool changed_only, bool progress = false) {
  auto nobb = std::lower_bound(  // the next leader
      raiz.leaders().begin(), raiz.leaders().end(), first,
      [](const bloco_basico& leader, std::size_t linha) { return leader.linha < linha; });
  auto begin_block = [&](std::size_t linha) {
    if constexpr (std::is_same_v<Pass, BlockPass>) {
      std::size_t end = nobb != raiz.leaders().end() ? std::min(nobb->linha, last + 1) : last + 1;
      parser.begin_block(end - linha);
    }
  };
  if (first <= last && (nobb == raiz.leaders().end() || nobb->linha != first)) begin_block(first);
  for (std::size_t linha = first; linha <= last; ++linha) {
    if (nobb != raiz.leaders().end() && nobb->linha == linha) {
      parser.end_block();
      ++nobb;
      begin_block(linha);
    }
    const std::string_view line = programa.line(linha);
    const std::string_view text = feed(linha, line);
    if (!changed_only || text.data() != line.data() ||
        (progress && ((linha + 1 - first) % kProgressLines == 0 || linha == last))) {
      visit(linha, text);
    }
  }
  // The last block's log waits for no next block to end it.
  if constexpr (std::is_same_v<Pass, BlockPass>) parser.tell_log();
}

template <typename Pass>
void optimize_with(const Program& programa, const LeaderList& raiz, std::size_t first,
                   std::size_t last, Pass& parser, const LineVisitor& visit, bool changed_only) {
  optimize_fed(
      programa, raiz, first, last, parser,
      [&](std::size_t linha, std::string_view line) { return parser.line(line, linha); }, visit,
      changed_only);
}

}  // namespace

void optimize(const Program& programa, const LeaderList& raiz, BlockPass& parser,
              const LineVisitor& visit) {
  optimize_with(programa, raiz, 1, programa.line_count(), parser, visit, false);
}

void optimize(const Program& programa, const LeaderList& raiz, ValueNumberingPass& parser,
              const LineVisitor& visit) {
  optimize_with(programa, raiz, 1, programa.line_count(), parser, visit, false);
}

void optimize_lines(const Program& programa, const LeaderList& raiz, std::size_t first,
                    std::size_t last, BlockPass& parser, const LineVisitor& visit) {
  optimize_with(programa, raiz, first, last, parser, visit, true);
}

void optimize_lines(const Program& programa, const LeaderList& raiz, std::size_t first,
                    std::size_t last, ValueNumberingPass& parser, const LineVisitor& visit) {
  optimize_with(programa, raiz, first, last, parser, visit, true);
}

void optimize_lines(const Program& programa, const LeaderList& raiz, std::size_t first,
                    std::size_t last, BlockPass& parser, LinesAhead& ahead,
                    const LineVisitor& visit, LinesTold told) {
  optimize_fed(
      programa, raiz, first, last, parser,
      [&](std::size_t linha, std::string_view line) {
        return parser.line(line, ahead.prepared(linha), linha);
      },
      visit, true, told == LinesTold::kProgress);
}

// What a line some lines ahead looks up is fetched while the pass takes
// the lines before it, each step once the one before is in: the line as
// prepared on another thread, its names' slots, their states, its expression's slot, its value, its holder's
// state. The steps of the last few lines are kept in a ring.
void optimize_lines(const Program& programa, const LeaderList& raiz, std::size_t first,
                    std::size_t last, ValueNumberingPass& parser, StatementsAhead& ahead,
                    const LineVisitor& visit, LinesTold told) {
  constexpr std::size_t kLinesAhead = 32;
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
      programa, raiz, first, last, parser,
      [&](std::size_t linha, std::string_view line) {
        const PreparedStatement& prepared = ahead.prepared(linha);
        ahead.prefetch(linha + kLinesAhead);
        if (const PreparedStatement* later = ahead.in_chunk(linha + kSlotsAhead)) {
          parser.prefetch_names(*later);
        }
        if (const PreparedStatement* later = ahead.in_chunk(linha + kStatesAhead)) {
          parser.prefetch_states(*later);
        }
        const PreparedStatement* later = ahead.in_chunk(linha + kExpressionsAhead);
        if (later != nullptr) {
          parser.prefetch_expression(*later, step(linha + kExpressionsAhead));
        } else {
          step(linha + kExpressionsAhead) = ValueNumberingPass::Ahead{};
        }
        // Another thread read the line's text: a rewrite copies it here.
        if (later != nullptr) prefetch_to_read(programa.line(linha + kExpressionsAhead).data());
        parser.prefetch_value(step(linha + kValuesAhead));
        parser.prefetch_holder(step(linha + kHoldersAhead));
        return parser.line(line, prepared, step(linha), linha);
      },
      visit, true, told == LinesTold::kProgress);
}

}  // namespace blocos
