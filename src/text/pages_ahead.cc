// Faulting in the pages ahead of a filler, on a thread of their own.
#include "text/pages_ahead.h"

#include <algorithm>
#include <system_error>

#include "text/huge_pages.h"

namespace blocos {

PagesAhead::PagesAhead(std::size_t arrays) : arrays_(arrays) {}

PagesAhead::~PagesAhead() { stop(); }

void PagesAhead::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  called_.notify_one();
  if (thread_.joinable()) thread_.join();
  for (Array& array : arrays_) array.next_call = kNever;
}

void PagesAhead::release_past(std::size_t index, std::size_t used) {
  Array& array = arrays_[index];
  if (array.done > used) give_back_pages(array.begin + used, array.done - used);
  array.done = std::min(array.done, used);
}

void PagesAhead::follow(std::size_t index, const void* begin, std::size_t bytes) {
  Array& array = arrays_[index];
  std::lock_guard<std::mutex> lock(mutex_);
  array.begin = static_cast<const char*>(begin);
  array.bytes = bytes;
  array.next_call = 0;
  array.wanted = 0;
  array.done = 0;
}

void PagesAhead::call(std::size_t index, std::size_t used) {
  Array& array = arrays_[index];
  array.next_call = used + kStepBytes;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    array.wanted = std::min(array.bytes, used + kLeadBytes);
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { fault_in(); });
      } catch (const std::system_error&) {
        // No thread to be had: the filler faults its own pages, as without.
        for (Array& each : arrays_) each.next_call = kNever;
        return;
      }
    }
  }
  called_.notify_one();
}

// Faults in each array up to where it is wanted, a step at a time, so that
// the owner's stop waits for one step at most.
void PagesAhead::fault_in() {
  std::unique_lock<std::mutex> lock(mutex_);
  auto behind = [this] {
    return std::any_of(arrays_.begin(), arrays_.end(),
                       [](const Array& array) { return array.done < array.wanted; });
  };
  while (true) {
    called_.wait(lock, [&] { return stopping_ || behind(); });
    if (stopping_) return;
    for (Array& array : arrays_) {
      if (array.done >= array.wanted) continue;
      const std::size_t from = array.done;
      const std::size_t to = std::min(array.wanted, from + kStepBytes);
      const char* begin = array.begin;
      lock.unlock();
      const bool faulted = map_for_writing(begin + from, to - from);
      lock.lock();
      // Refused: the rest of the array is left to its filler.
      array.done = faulted ? std::max(array.done, to) : array.bytes;
      if (!faulted) array.wanted = array.bytes;
      if (stopping_) return;
    }
  }
}

}  // namespace blocos
