// The threads that make the parts of texts, and the order they hand them on in.
#include "text/parted_writing.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "text/parallel_runs.h"

namespace blocos {

namespace {

// The parts of every text, as tasks the threads take in turn. A thread that
// has made the part its text's sink waits for hands it, and any that follow
// it made meanwhile, on; a thread that finds another already handing that
// text's parts on leaves its part to it.
class PartedWriting {
 public:
  PartedWriting(const std::vector<PartedText>& texts, unsigned jobs);
  std::size_t tasks() const { return tasks_.size(); }
  // One thread's share: takes tasks while there are any, and stops all the
  // threads if a part or a sink throws.
  void work();

 private:
  struct Task {
    std::size_t text;
    std::size_t part;
    bool made = false;
    bool handed = false;
    ByteBuffer bytes;  // once made, until handed on
  };

  void take_and_make();
  void hand_on(std::unique_lock<std::mutex>& lock, std::size_t text);
  ByteBuffer spare_bytes();

  const std::vector<PartedText>& texts_;
  const std::size_t window_;  // tasks taken but not yet handed on, at most
  std::vector<Task> tasks_;
  std::vector<std::vector<std::size_t>> task_of_;  // by text, then part

  std::mutex mutex_;
  std::condition_variable room_;  // a task was handed on, or all stop
  std::size_t next_task_ = 0;     // the next one to take
  std::size_t unhanded_ = 0;      // the first not yet handed on
  std::vector<std::size_t> next_part_;  // by text: the next to hand on
  std::vector<bool> handing_;           // by text: a thread hands its parts on
  std::vector<ByteBuffer> spare_;       // memory of parts handed on, to reuse
  bool stopped_ = false;
};

PartedWriting::PartedWriting(const std::vector<PartedText>& texts, unsigned jobs)
    : texts_(texts),
      window_(2 * static_cast<std::size_t>(jobs)),
      task_of_(texts.size()),
      next_part_(texts.size(), 0),
      handing_(texts.size(), false) {
  std::size_t most = 0;
  for (const PartedText& text : texts) most = std::max(most, text.parts);
  for (std::size_t part = 0; part < most; ++part) {
    for (std::size_t text = 0; text < texts.size(); ++text) {
      if (part >= texts[text].parts) continue;
      task_of_[text].push_back(tasks_.size());
      tasks_.push_back(Task{text, part, false, false, ByteBuffer()});
    }
  }
}

void PartedWriting::work() {
  try {
    take_and_make();
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    room_.notify_all();
    throw;
  }
}

void PartedWriting::take_and_make() {
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] {
      return stopped_ || next_task_ == tasks_.size() || next_task_ < unhanded_ + window_;
    });
    if (stopped_ || next_task_ == tasks_.size()) return;
    Task& task = tasks_[next_task_++];
    ByteBuffer bytes = spare_bytes();
    lock.unlock();
    {
      TextWriter writer(bytes);
      texts_[task.text].produce(task.part, writer);
    }
    lock.lock();
    task.bytes = std::move(bytes);
    task.made = true;
    hand_on(lock, task.text);
  }
}

// Hands the text's parts on in order for as long as the next one is made.
void PartedWriting::hand_on(std::unique_lock<std::mutex>& lock, std::size_t text) {
  if (handing_[text]) return;
  handing_[text] = true;
  while (next_part_[text] < texts_[text].parts) {
    Task& next = tasks_[task_of_[text][next_part_[text]]];
    if (!next.made) break;
    ByteBuffer bytes = std::move(next.bytes);
    lock.unlock();
    texts_[text].sink->write(bytes.view());
    lock.lock();
    next.handed = true;
    ++next_part_[text];
    spare_.push_back(std::move(bytes));
    while (unhanded_ < tasks_.size() && tasks_[unhanded_].handed) ++unhanded_;
    room_.notify_all();
  }
  handing_[text] = false;
}

ByteBuffer PartedWriting::spare_bytes() {
  if (spare_.empty()) return {};
  ByteBuffer bytes = std::move(spare_.back());
  spare_.pop_back();
  bytes.resize(0);
  return bytes;
}

}  // namespace

void write_parted(const std::vector<PartedText>& texts, unsigned jobs) {
  PartedWriting writing(texts, jobs);
  std::size_t threads = std::min<std::size_t>(jobs, writing.tasks());
  if (threads <= 1) {
    for (const PartedText& text : texts) {
      TextWriter writer(*text.sink);
      for (std::size_t part = 0; part < text.parts; ++part) text.produce(part, writer);
    }
    return;
  }
  run_parts(threads, [&](std::size_t) { writing.work(); });
}

}  // namespace blocos
