// Lines of a run prepared ahead of the one thread that reads them in order,
// on threads of their own: a long block is one pass on one thread, but what
// the pass reads of each line alone can be made anywhere. The lines are
// prepared in chunks, into a ring of a few chunks that the reader frees as
// it leaves them, so the lines held prepared never grow with the program.
// Whatever `Line` is, a slot of the ring is reused chunk after chunk: room a
// prepared line holds is kept for the next line prepared there.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "text/prefetch.h"

namespace blocos {

template <typename Line>
class PreparedAhead {
 public:
  static constexpr std::size_t kSlotsPerThread = 2;

  // Prepares lines [first, end) into `lines`, end - first of them: called
  // on any of the threads, for different chunks at once.
  using Prepare = std::function<void(std::size_t first, std::size_t end, Line* lines)>;

  // Prepares lines `first` to `last` with `prepare` on up to `threads`
  // threads besides the caller's (none if none can be had: the caller then
  // prepares each chunk as it comes to it), `chunk_lines` lines a chunk.
  PreparedAhead(std::size_t first, std::size_t last, Prepare prepare, unsigned threads,
                std::size_t chunk_lines)
      : prepare_(std::move(prepare)),
        first_(first),
        last_(last),
        chunk_lines_(std::max<std::size_t>(chunk_lines, 1)),
        chunks_(last >= first ? (last - first) / chunk_lines_ + 1 : 0) {
    // A thread that would find no chunk left to take is not started.
    threads =
        static_cast<unsigned>(std::min<std::size_t>(threads, chunks_ > 0 ? chunks_ - 1 : 0));
    const std::size_t slots = std::min<std::size_t>(threads * kSlotsPerThread + 1, chunks_);
    slot_lines_ = std::min(chunk_lines_, last >= first ? last - first + 1 : 0);
    slots_.resize(slots);
    slot_chunk_.assign(slots, kNoChunk);
    try {
      for (unsigned t = 0; t < threads; ++t) threads_.emplace_back([this] { prepare_chunks(); });
    } catch (const std::system_error&) {
      // Fewer threads: the reader prepares the chunks they leave.
    } catch (...) {
      stop();
      throw;
    }
  }
  PreparedAhead(const PreparedAhead&) = delete;
  PreparedAhead& operator=(const PreparedAhead&) = delete;
  // Stops the threads once each is done with its chunk.
  ~PreparedAhead() { stop(); }

  // Line `line` prepared, asked for in order from `first`, one line after
  // the other; valid until the next call.
  const Line& prepared(std::size_t line) {
    if (line >= end_) enter_chunk_of(line);
    return slot_[line - start_];
  }
  // Line `line` prepared if it is in the chunk of the line last asked for,
  // for a look ahead of the reader; else none.
  const Line* in_chunk(std::size_t line) const {
    return line >= start_ && line < end_ ? &slot_[line - start_] : nullptr;
  }
  // Starts fetching line `line` if it is in that chunk: the thread that
  // prepared it left it in its own cache, and a look ahead that first
  // reads it there waits as long as for memory.
  void prefetch(std::size_t line) const {
    const Line* later = in_chunk(line);
    if (later == nullptr) return;
    const char* bytes = reinterpret_cast<const char*>(later);
    for (std::size_t at = 0; at < sizeof(Line); at += kCacheLine) {
      prefetch_to_read_later(bytes + at);
    }
  }

 private:
  static constexpr std::size_t kNoChunk = static_cast<std::size_t>(-1);
  static constexpr std::size_t kCacheLine = 64;

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    room_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  // Entering a chunk frees the one before it; a chunk no thread has taken
  // yet the reader prepares itself rather than wait for one.
  void enter_chunk_of(std::size_t line) {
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

  // Takes the chunks not yet taken, while the ring has room for them.
  void prepare_chunks() {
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

  void prepare_chunk(std::size_t chunk) {
    const std::size_t start = first_ + chunk * chunk_lines_;
    const std::size_t end = std::min(start + chunk_lines_, last_ + 1);
    // A slot is made by the first thread to prepare a chunk into it: the
    // threads make theirs at once, and the reader starts on the first
    // chunk without waiting for the whole ring to be made.
    std::vector<Line>& slot = slots_[chunk % slots_.size()];
    if (slot.empty()) slot.resize(slot_lines_);
    prepare_(start, end, slot.data());
  }

  const Prepare prepare_;
  const std::size_t first_;
  const std::size_t last_;
  const std::size_t chunk_lines_;
  const std::size_t chunks_;

  // The ring: chunk c goes to slot c % slots_.size(), each slot made
  // `slot_lines_` long when first used.
  std::size_t slot_lines_ = 0;
  std::vector<std::vector<Line>> slots_;
  std::vector<std::size_t> slot_chunk_;  // the chunk each slot holds prepared

  // The chunk the reader is in: lines start_ up to end_, prepared at slot_.
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  Line* slot_ = nullptr;

  std::mutex mutex_;  // guards what follows, and slot_chunk_
  std::size_t next_chunk_ = 0;    // the first chunk no thread has taken
  std::size_t freed_chunks_ = 0;  // the chunks before this one the reader is done with
  bool stopping_ = false;
  std::condition_variable room_;      // a slot was freed, or the threads stop
  std::condition_variable prepared_;  // a chunk was prepared
  std::vector<std::thread> threads_;
};

}  // namespace blocos
