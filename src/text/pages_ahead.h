// Pages of arrays that one thread fills from the front, faulted in a little
// ahead of where it writes by a thread of their own. The first write to a
// page not yet touched waits while the system clears it, a huge page two
// megabytes at once; a long run that keeps a result a line fills tens of
// megabytes that way, and on this kind of machine clearing them took a
// quarter of the pass's time while other cores sat idle. The pages are
// only asked for (Linux's MADV_POPULATE_WRITE), never written: the filler's
// bytes are never touched, and where the system does not have it the
// arrays fill as they did.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace blocos {

class PagesAhead {
 public:
  // How far ahead of the filler's last write its pages are faulted in, and
  // how much it fills between two calls to the thread.
  static constexpr std::size_t kLeadBytes = std::size_t{2} << 20;
  static constexpr std::size_t kStepBytes = std::size_t{1} << 20;

  // Follows `arrays` arrays, numbered from 0, none of them given yet.
  explicit PagesAhead(std::size_t arrays);
  PagesAhead(const PagesAhead&) = delete;
  PagesAhead& operator=(const PagesAhead&) = delete;
  // Stops, as stop() does.
  ~PagesAhead();

  // Array `index` is `bytes` long from `begin`, with none of it written yet.
  void follow(std::size_t index, const void* begin, std::size_t bytes);

  // The filler has written the first `used` bytes of array `index`. Cheap
  // until it has filled another step.
  void reached(std::size_t index, std::size_t used) {
    if (used >= arrays_[index].next_call) call(index, used);
  }

  // Waits for the page being faulted in, if one is, and faults in no more.
  void stop();
  // Once stopped: the filler is done with array `index`, at `used` bytes,
  // and the pages faulted in past them go back to the system, so that
  // what the lead took is not held while the arrays are read.
  void release_past(std::size_t index, std::size_t used);

 private:
  static constexpr std::size_t kNever = static_cast<std::size_t>(-1);  // no call owed
  // All but `next_call`, the filler's alone, are read and written under
  // the mutex.
  struct Array {
    const char* begin = nullptr;
    std::size_t bytes = 0;
    std::size_t next_call = kNever;
    std::size_t wanted = 0;  // to be faulted in up to here
    std::size_t done = 0;    // faulted in up to here
  };

  void call(std::size_t index, std::size_t used);
  void fault_in();

  std::vector<Array> arrays_;
  std::mutex mutex_;
  std::condition_variable called_;
  bool stopping_ = false;
  std::thread thread_;  // started at the first call
};

}  // namespace blocos
