// The lines of a run prepared for a pass ahead of it, on threads of their
// own (prepared_ahead.h): for the common-subexpression pass, and for value
// numbering. A line prepared is the same whoever prepares it, so what the
// pass reads is the same for any number of threads, none included.
#pragma once

#include <cstddef>

#include "optimizer/prepared_line.h"
#include "optimizer/prepared_statement.h"
#include "text/prepared_ahead.h"
#include "text/program.h"

namespace blocos {

// The lines `first` to `last` of `program`, each made a `Prepared` by a
// `Preparer` (whose `prepare(text, prepared)` is safe on any thread).
template <typename Prepared, typename Preparer>
class ProgramLinesAhead : public PreparedAhead<Prepared> {
 public:
  // A prepared line or statement is 150 to 200 bytes: chunks of this many
  // lines keep the ring at a few MiB, small beside a program long enough to
  // be prepared ahead, and they measure as fast as chunks of 64 K.
  static constexpr std::size_t kChunkLines = 1 << 11;

  // Prepares the lines with `preparer` on up to `threads` threads besides
  // the caller's, `chunk_lines` lines a chunk.
  ProgramLinesAhead(const Program& program, std::size_t first, std::size_t last,
                    const Preparer& preparer, unsigned threads,
                    std::size_t chunk_lines = kChunkLines)
      : PreparedAhead<Prepared>(
            first, last,
            [&program, preparer](std::size_t from, std::size_t end, Prepared* lines) {
              for (std::size_t line = from; line < end; ++line) {
                preparer.prepare(program.line(line), lines[line - from]);
              }
            },
            threads, chunk_lines) {}
};

class LinesAhead : public ProgramLinesAhead<PreparedLine, LinePreparer> {
 public:
  using ProgramLinesAhead::ProgramLinesAhead;
};

class StatementsAhead : public ProgramLinesAhead<PreparedStatement, StatementPreparer> {
 public:
  using ProgramLinesAhead::ProgramLinesAhead;
};

}  // namespace blocos
