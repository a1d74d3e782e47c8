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

class LinesAhead : public PreparedAhead<PreparedLine> {
 public:
  // A prepared line is about 200 bytes: chunks of this many lines keep the
  // ring at a few MiB, small beside a program long enough to be prepared
  // ahead, and they measure as fast as chunks of 64 K.
  static constexpr std::size_t kChunkLines = 1 << 11;

  // Prepares lines `first` to `last` of `program` with `preparer` on up to
  // `threads` threads besides the caller's, `chunk_lines` lines a chunk.
  LinesAhead(const Program& program, std::size_t first, std::size_t last,
             const LinePreparer& preparer, unsigned threads,
             std::size_t chunk_lines = kChunkLines)
      : PreparedAhead(
            first, last,
            [&program, preparer](std::size_t from, std::size_t end, PreparedLine* lines) {
              for (std::size_t line = from; line < end; ++line) {
                preparer.prepare(program.line(line), lines[line - from]);
              }
            },
            threads, chunk_lines) {}
};

class StatementsAhead : public PreparedAhead<PreparedStatement> {
 public:
  // A prepared statement is about 150 bytes.
  static constexpr std::size_t kChunkLines = 1 << 11;

  StatementsAhead(const Program& program, std::size_t first, std::size_t last,
                  const StatementPreparer& preparer, unsigned threads,
                  std::size_t chunk_lines = kChunkLines)
      : PreparedAhead(
            first, last,
            [&program, preparer](std::size_t from, std::size_t end, PreparedStatement* lines) {
              for (std::size_t line = from; line < end; ++line) {
                preparer.prepare(program.line(line), lines[line - from]);
              }
            },
            threads, chunk_lines) {}
};

}  // namespace blocos
