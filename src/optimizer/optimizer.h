// The optimizer: cuts the program into its basic blocks and removes repeated
// expressions inside each block.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "leaders/leader_list.h"
#include "text/program.h"

namespace blocos {

// Receives each line of the optimized program, in order, with its number;
// the text is valid only during the call.
using LineVisitor = std::function<void(std::size_t linha, std::string_view texto)>;

class BlockPass;
class LinesAhead;
class StatementsAhead;
class ValueNumberingPass;

// Cuts the program into blocks at the leaders' line numbers and optimizes
// each block with `parser` (the per-block pass, not a syntax parser), giving
// every line to `visit` once its text is final.
void optimize(const Program& programa, const LeaderList& raiz, BlockPass& parser,
              const LineVisitor& visit);
void optimize(const Program& programa, const LeaderList& raiz, ValueNumberingPass& parser,
              const LineVisitor& visit);

// The same over lines `first` to `last` only, a run of whole blocks (line
// `first` is 1 or a leader's, line `last` the program's last or the one
// before a leader's), with `parser` starting afresh: runs of blocks are
// independent, so each can have a pass, and a thread, of its own. Only the
// lines whose text the pass changed (a text that is not a view of the
// line's own) are given to `visit`.
void optimize_lines(const Program& programa, const LeaderList& raiz, std::size_t first,
                    std::size_t last, BlockPass& parser, const LineVisitor& visit);
void optimize_lines(const Program& programa, const LeaderList& raiz, std::size_t first,
                    std::size_t last, ValueNumberingPass& parser, const LineVisitor& visit);
// The same with each line taken prepared from `ahead`, which prepares lines
// `first` to `last` for `parser` ahead of it; with `told` kProgress, the
// lines given to `visit` are also, rewritten or not, every kProgressLines-th
// line of the run and its last: what follows the pass learns how far it
// has come, with no call for each line.
enum class LinesTold { kRewritten, kProgress };
inline constexpr std::size_t kProgressLines = std::size_t{1} << 10;
void optimize_lines(const Program& programa, const LeaderList& raiz, std::size_t first,
                    std::size_t last, BlockPass& parser, LinesAhead& ahead,
                    const LineVisitor& visit, LinesTold told = LinesTold::kRewritten);
void optimize_lines(const Program& programa, const LeaderList& raiz, std::size_t first,
                    std::size_t last, ValueNumberingPass& parser, StatementsAhead& ahead,
                    const LineVisitor& visit, LinesTold told = LinesTold::kRewritten);

}  // namespace blocos
