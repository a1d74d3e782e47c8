// The threads that make the parts of texts, and the order they hand them on in.
#include "text/parted_writing.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "text/parallel_runs.h"

namespace blocos {

namespace {

// How a part of each kind of text is made, and the memory it is kept in
// until it is handed on.
struct InTextMode {
  using Text = PartedText;
  using Bytes = ByteBuffer;
  static void make(const PartedText& text, std::size_t part, ByteBuffer& bytes) {
    TextWriter writer(bytes);
    text.produce(part, writer);
  }
  static std::string_view view(const ByteBuffer& bytes) { return bytes.view(); }
  static void empty(ByteBuffer& bytes) { bytes.resize(0); }
  // A writer fills the memory of a part handed on as it is.
  static constexpr bool kReusesMemory = true;
  // Parts a thread may have made that wait to be handed on: small ones,
  // whose memory is used again.
  static constexpr std::size_t kWaitingPerThread = 2;
};

struct AsMade {
  using Text = PartedBytes;
  using Bytes = std::string;
  static void make(const PartedBytes& text, std::size_t part, std::string& bytes) {
    bytes = text.make(part);
  }
  static std::string_view view(const std::string& bytes) { return bytes; }
  static void empty(std::string& bytes) { bytes.clear(); }
  // A part comes made in memory of its own.
  static constexpr bool kReusesMemory = false;
  // Such parts are the large pieces of an explaining output, each in fresh
  // memory: one a thread keeps the threads busy.
  static constexpr std::size_t kWaitingPerThread = 1;
};

// The parts of every text, as tasks the threads take in turn. A thread that
// has made the part its text's sink waits for hands it, and any that follow
// it made meanwhile, on; a thread that finds another already handing that
// text's parts on leaves its part to it.
template <typename Kind>
class PartedWriting {
  using Text = typename Kind::Text;
  using Bytes = typename Kind::Bytes;

 public:
  PartedWriting(const std::vector<Text>& texts, unsigned jobs);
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
    Bytes bytes;  // once made, until handed on
  };

  void take_and_make();
  void hand_on(std::unique_lock<std::mutex>& lock, std::size_t text);
  Bytes spare_bytes();

  const std::vector<Text>& texts_;
  const std::size_t window_;  // tasks taken but not yet handed on, at most
  std::vector<Task> tasks_;
  std::vector<std::vector<std::size_t>> task_of_;  // by text, then part

  std::mutex mutex_;
  std::condition_variable room_;  // a task was handed on, or all stop
  std::size_t next_task_ = 0;     // the next one to take
  std::size_t unhanded_ = 0;      // the first not yet handed on
  std::vector<std::size_t> next_part_;  // by text: the next to hand on
  std::vector<bool> handing_;           // by text: a thread hands its parts on
  std::vector<Bytes> spare_;       // memory of parts handed on, to reuse
  bool stopped_ = false;
};

template <typename Kind>
PartedWriting<Kind>::PartedWriting(const std::vector<Text>& texts, unsigned jobs)
    : texts_(texts),
      window_(Kind::kWaitingPerThread * static_cast<std::size_t>(jobs)),
      task_of_(texts.size()),
      next_part_(texts.size(), 0),
      handing_(texts.size(), false) {
  std::size_t most = 0;
  for (const Text& text : texts) most = std::max(most, text.parts);
  for (std::size_t part = 0; part < most; ++part) {
    for (std::size_t text = 0; text < texts.size(); ++text) {
      if (part >= texts[text].parts) continue;
      task_of_[text].push_back(tasks_.size());
      tasks_.push_back(Task{text, part, false, false, Bytes()});
    }
  }
}

template <typename Kind>
void PartedWriting<Kind>::work() {
  try {
    take_and_make();
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    room_.notify_all();
    throw;
  }
}

template <typename Kind>
void PartedWriting<Kind>::take_and_make() {
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] {
      return stopped_ || next_task_ == tasks_.size() || next_task_ < unhanded_ + window_;
    });
    if (stopped_ || next_task_ == tasks_.size()) return;
    Task& task = tasks_[next_task_++];
    Bytes bytes = spare_bytes();
    lock.unlock();
    Kind::make(texts_[task.text], task.part, bytes);
    lock.lock();
    task.bytes = std::move(bytes);
    task.made = true;
    hand_on(lock, task.text);
  }
}

// Hands the text's parts on in order for as long as the next one is made.
template <typename Kind>
void PartedWriting<Kind>::hand_on(std::unique_lock<std::mutex>& lock, std::size_t text) {
  if (handing_[text]) return;
  handing_[text] = true;
  while (next_part_[text] < texts_[text].parts) {
    Task& next = tasks_[task_of_[text][next_part_[text]]];
    if (!next.made) break;
    Bytes bytes = std::move(next.bytes);
    lock.unlock();
    texts_[text].sink->write(Kind::view(bytes));
    lock.lock();
    next.handed = true;
    ++next_part_[text];
    if (Kind::kReusesMemory) spare_.push_back(std::move(bytes));
    while (unhanded_ < tasks_.size() && tasks_[unhanded_].handed) ++unhanded_;
    room_.notify_all();
  }
  handing_[text] = false;
}

template <typename Kind>
typename Kind::Bytes PartedWriting<Kind>::spare_bytes() {
  if (spare_.empty()) return {};
  Bytes bytes = std::move(spare_.back());
  spare_.pop_back();
  Kind::empty(bytes);
  return bytes;
}

// Writes the texts on threads and gives true, or gives false when one
// thread is all they take.
template <typename Kind>
bool written_on_threads(const std::vector<typename Kind::Text>& texts, unsigned jobs) {
  PartedWriting<Kind> writing(texts, jobs);
  std::size_t threads = std::min<std::size_t>(jobs, writing.tasks());
  if (threads <= 1) return false;
  run_parts(threads, [&](std::size_t) { writing.work(); });
  return true;
}

}  // namespace

void write_parted(const std::vector<PartedText>& texts, unsigned jobs) {
  if (written_on_threads<InTextMode>(texts, jobs)) return;
  for (const PartedText& text : texts) {
    TextWriter writer(*text.sink);
    for (std::size_t part = 0; part < text.parts; ++part) text.produce(part, writer);
  }
}

void write_parted(const std::vector<PartedBytes>& texts, unsigned jobs) {
  if (written_on_threads<AsMade>(texts, jobs)) return;
  for (const PartedBytes& text : texts) {
    for (std::size_t part = 0; part < text.parts; ++part) text.sink->write(text.make(part));
  }
}

}  // namespace blocos
