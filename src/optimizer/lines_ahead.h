// The lines of a run prepared ahead of the pass that reads them, on threads
// of their own: a long block is one pass on one thread, but what the pass
// reads of each line's own text can be made anywhere. The lines are
// prepared in chunks, into a ring of a few chunks that the pass frees as it
// leaves them, so the lines held prepared never grow with the program.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "optimizer/prepared_line.h"
#include "text/program.h"

namespace blocos {

class LinesAhead {
 public:
  // A prepared line is about 200 bytes: chunks of this many lines keep the
  // ring at a few MiB, small beside a program long enough to be prepared
  // ahead, and they measure as fast as chunks of 64 K.
  static constexpr std::size_t kChunkLines = 1 << 11;
  static constexpr std::size_t kSlotsPerThread = 2;

  // Prepares lines `first` to `last` of `program` with `preparer` on up to
  // `threads` threads besides the caller's (none if none can be had: the
  // caller then prepares each chunk as it comes to it), `chunk_lines` lines
  // a chunk.
  LinesAhead(const Program& program, std::size_t first, std::size_t last,
             const LinePreparer& preparer, unsigned threads,
             std::size_t chunk_lines = kChunkLines);
  LinesAhead(const LinesAhead&) = delete;
  LinesAhead& operator=(const LinesAhead&) = delete;
  // Stops the threads once each is done with its chunk.
  ~LinesAhead();

  // Line `line` prepared, asked for in order from `first`, one line after
  // the other; valid until the next call.
  const PreparedLine& prepared(std::size_t line) {
    if (line >= end_) enter_chunk_of(line);
    return slot_[line - start_];
  }

 private:
  static constexpr std::size_t kNoChunk = static_cast<std::size_t>(-1);

  void enter_chunk_of(std::size_t line);
  // Takes the chunks not yet taken, while the ring has room for them.
  void prepare_chunks();
  void prepare_chunk(std::size_t chunk);
  void stop();

  const Program& program_;
  const LinePreparer preparer_;
  const std::size_t first_;
  const std::size_t last_;
  const std::size_t chunk_lines_;
  const std::size_t chunks_;

  // The ring: chunk c goes to slot c % slots_.size().
  std::vector<std::vector<PreparedLine>> slots_;
  std::vector<std::size_t> slot_chunk_;  // the chunk each slot holds prepared

  // The chunk the pass is in: lines start_ up to end_, prepared at slot_.
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  const PreparedLine* slot_ = nullptr;

  std::mutex mutex_;  // guards what follows, and slot_chunk_
  std::size_t next_chunk_ = 0;    // the first chunk no thread has taken
  std::size_t freed_chunks_ = 0;  // the chunks before this one the pass is done with
  bool stopping_ = false;
  std::condition_variable room_;      // a slot was freed, or the threads stop
  std::condition_variable prepared_;  // a chunk was prepared
  std::vector<std::thread> threads_;
};

}  // namespace blocos
