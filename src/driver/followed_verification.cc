// A followed run: the pass hands the run its rewritten lines' texts and
// now and then a line it made, and the run tells its proof how far the
// pass has come every so many lines.
#include "driver/followed_verification.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <system_error>
#include <thread>

#include "optimizer/optimizer.h"
#include "text/unset_allocator.h"

namespace blocos {

class FollowedVerification::Run : public RunFollower {
 public:
  // Starts the proof of `blocks`, lines `first` to `last`.
  Run(const Program& program, std::vector<Block> blocks, std::size_t first, std::size_t last,
      unsigned threads)
      : first_(first), last_(last), made_(first - 1), untold_(first),
        tell_from_(first + kProgressLines - 1), texts_(last - first + 1),
        blocks_(std::move(blocks)) {
    proof_ = std::thread([this, &program, threads] {
      try {
        FollowedLines lines{[this](std::size_t line) { wait(line); },
                            [this](std::size_t line) {
                              const LineText& text = texts_[line - first_];
                              return std::string_view(text.bytes, text.size);
                            }};
        verification_ = verify_following(program, blocks_, lines, threads);
      } catch (...) {
        failure_ = std::current_exception();
      }
    });
  }
  ~Run() override { abandon(); }

  // The threads that wait are woken only once the line the first of them
  // waits for is made: the pass wakes no thread that would wait again.
  void line(std::size_t line, std::string_view text) override {
    std::fill(texts_.begin() + (untold_ - first_), texts_.begin() + (line - first_), kInputText);
    texts_[line - first_] = LineText{text.data(), text.size()};
    untold_ = line + 1;
    // The proof is told how far the pass has come at the pass's progress
    // lines, which it tells whether rewritten or not.
    if (line < tell_from_ && line != last_) return;
    tell_from_ = line + kProgressLines;
    made_.store(line);
    if (line < wanted_.load()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      wanted_.store(kNoLine);  // each thread still waiting asks again
    }
    made_more_.notify_all();
  }

  const std::vector<Block>& blocks() const { return blocks_; }

  // Whether the pass made every line of the run.
  bool made() const { return made_.load() == last_; }

  // The run's verification, once its proof is done.
  Verification verification() {
    proof_.join();
    if (failure_) std::rethrow_exception(failure_);
    return std::move(verification_);
  }

  // Lets the proof go on as if every line was made, those the pass never
  // told keeping the input's text, and waits for it: its verification is
  // not used. The pass has stopped: its lines are set here, before the
  // proof can see abandoned_.
  void abandon() {
    std::fill(texts_.begin() + (untold_ - first_), texts_.end(), kInputText);
    untold_ = last_ + 1;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      abandoned_ = true;
    }
    made_more_.notify_all();
    if (proof_.joinable()) proof_.join();
  }

 private:
  // The line waited for is asked before made_ is read, and the pass reads
  // what is asked after it sets made_: one of them sees the other's.
  void wait(std::size_t line) {
    if (made_.load() >= line) return;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!abandoned_) {
      wanted_.store(std::min(wanted_.load(), line));
      if (made_.load() >= line) return;
      made_more_.wait(lock);
    }
  }

  const std::size_t first_;
  const std::size_t last_;
  static constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

  std::mutex mutex_;  // guards abandoned_, and what is asked of wanted_
  std::condition_variable made_more_;
  std::atomic<std::size_t> made_;  // the last line the proof is told is made
  // The first line a thread waits for, or kNoLine.
  std::atomic<std::size_t> wanted_{kNoLine};
  bool abandoned_ = false;
  // A line's text as the pass made it, no bytes for the input's own. Left
  // unset until then: a table the size of the run, set first, would hold
  // the pass back before its first line, and touch every page of the table
  // a second time.
  struct LineText {
    const char* bytes;
    std::size_t size;
  };
  static constexpr LineText kInputText{nullptr, 0};
  std::size_t untold_;     // the first line the pass has not told
  std::size_t tell_from_;  // the line from which the proof is told again
  HugeArray<LineText> texts_;  // by line from first_
  const std::vector<Block> blocks_;
  Verification verification_;
  std::exception_ptr failure_;
  std::thread proof_;
};

FollowedVerification::FollowedVerification(const Program& program, Level level)
    : program_(program), level_(level) {}

FollowedVerification::~FollowedVerification() {
  for (std::unique_ptr<Run>& run : runs_) run->abandon();
}

// The proof takes one thread. Behind the text pass, which makes lines
// faster than one thread proves them, the run's other threads read its
// lines ahead. Value numbering makes them slowly enough for the proof to
// read its own and keep up: threads reading ahead would only take the
// machine and the cache from the pass, which the whole run waits for.
RunFollower* FollowedVerification::follow(const std::vector<Block>& blocks, std::size_t first,
                                          std::size_t last, unsigned threads) {
  auto starts_before = [](const Block& block, std::size_t line) {
    return block.first_line < line;
  };
  auto from = std::lower_bound(blocks.begin(), blocks.end(), first, starts_before);
  auto to = std::lower_bound(from, blocks.end(), last + 1, starts_before);
  if (from == to) return nullptr;
  std::unique_ptr<Run> run;
  try {
    unsigned readers = level_ == Level::kText ? std::max(1u, threads - 1) : 0;
    run = std::make_unique<Run>(program_, std::vector<Block>(from, to), first, last, readers);
  } catch (const std::system_error&) {
    return nullptr;  // no thread to be had: the run is verified with the rest
  }
  std::lock_guard<std::mutex> lock(mutex_);
  runs_.push_back(std::move(run));
  return runs_.back().get();
}

// The followed runs' blocks are left out of the verification of the rest,
// and their unproved lines put back in block order.
Verification FollowedVerification::verification(const Analysis& analysis, unsigned jobs) {
  std::vector<Verification> parts;
  std::vector<bool> followed(analysis.blocks.size() + 1, false);
  for (std::unique_ptr<Run>& run : runs_) {
    if (!run->made()) continue;
    parts.push_back(run->verification());
    for (const Block& block : run->blocks()) followed[block.number] = true;
  }
  std::vector<Block> rest;
  for (const Block& block : analysis.blocks) {
    if (!followed[block.number]) rest.push_back(block);
  }
  parts.push_back(verify(program_, rest, analysis.rewritten_lines(), jobs));
  Verification all;
  for (Verification& part : parts) {
    all.blocks += part.blocks;
    all.rewrites += part.rewrites;
    all.unproved.insert(all.unproved.end(), std::make_move_iterator(part.unproved.begin()),
                        std::make_move_iterator(part.unproved.end()));
  }
  std::stable_sort(all.unproved.begin(), all.unproved.end(),
                   [](const Unproved& a, const Unproved& b) { return a.block < b.block; });
  return all;
}

}  // namespace blocos
