// The ring of prepared chunks, and the threads that fill it. A line
// prepared is the same whoever prepares it, so what the pass reads is the
// same for any number of threads, none included.
#include "optimizer/lines_ahead.h"

#include <algorithm>
#include <system_error>

namespace blocos {

LinesAhead::LinesAhead(const Program& program, std::size_t first, std::size_t last,
                       const LinePreparer& preparer, unsigned threads, std::size_t chunk_lines)
    : program_(program),
      preparer_(preparer),
      first_(first),
      last_(last),
      chunk_lines_(std::max<std::size_t>(chunk_lines, 1)),
      chunks_(last >= first ? (last - first) / chunk_lines_ + 1 : 0) {
  // A thread that would find no chunk left to take is not started.
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, chunks_ > 0 ? chunks_ - 1 : 0));
  const std::size_t slots = std::min<std::size_t>(threads * kSlotsPerThread + 1, chunks_);
  const std::size_t slot_lines = std::min(chunk_lines_, last >= first ? last - first + 1 : 0);
  slots_.assign(slots, std::vector<PreparedLine>(slot_lines));
  slot_chunk_.assign(slots, kNoChunk);
  try {
    for (unsigned t = 0; t < threads; ++t) threads_.emplace_back([this] { prepare_chunks(); });
  } catch (const std::system_error&) {
    // Fewer threads: the pass prepares the chunks they leave.
  } catch (...) {
    stop();
    throw;
  }
}

LinesAhead::~LinesAhead() { stop(); }

void LinesAhead::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  room_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

// Entering a chunk frees the one before it; a chunk no thread has taken yet
// the pass prepares itself rather than wait for one.
void LinesAhead::enter_chunk_of(std::size_t line) {
  const std::size_t chunk = (line - first_) / chunk_lines_;
  const std::size_t slot = chunk % slots_.size();
  bool mine = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    freed_chunks_ = chunk;
    room_.notify_one();
    if (next_chunk_ == chunk) {
      ++next_chunk_;
      mine = true;
    } else {
      prepared_.wait(lock, [&] { return slot_chunk_[slot] == chunk; });
    }
  }
  if (mine) prepare_chunk(chunk);
  start_ = first_ + chunk * chunk_lines_;
  end_ = std::min(start_ + chunk_lines_, last_ + 1);
  slot_ = slots_[slot].data();
}

void LinesAhead::prepare_chunks() {
  for (;;) {
    std::size_t chunk = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      room_.wait(lock, [&] {
        return stopping_ || next_chunk_ == chunks_ ||
               next_chunk_ < freed_chunks_ + slots_.size();
      });
      if (stopping_ || next_chunk_ == chunks_) return;
      chunk = next_chunk_++;
    }
    prepare_chunk(chunk);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slot_chunk_[chunk % slots_.size()] = chunk;
    }
    prepared_.notify_one();
  }
}

void LinesAhead::prepare_chunk(std::size_t chunk) {
  const std::size_t start = first_ + chunk * chunk_lines_;
  const std::size_t end = std::min(start + chunk_lines_, last_ + 1);
  PreparedLine* lines = slots_[chunk % slots_.size()].data();
  for (std::size_t line = start; line < end; ++line) {
    preparer_.prepare(program_.line(line), lines[line - start]);
  }
}

}  // namespace blocos
