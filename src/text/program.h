// The input program as the passes read it: the reading rule that turns the
// input's bytes into numbered lines.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace blocos {

// The input program as the reading rule sees it: carriage returns dropped
// wherever they stand, everything from the first Ctrl-Z on ignored, and the
// rest cut after each line feed. A line keeps its line feed; the last line may
// have none. Lines are numbered from 1.
class Program {
 public:
  Program() = default;
  explicit Program(std::string bytes);

  std::size_t line_count() const { return starts_.size() - 1; }
  std::string_view line(std::size_t number) const {
    return std::string_view(text_).substr(
        starts_[number - 1], starts_[number] - starts_[number - 1]);
  }
  // Lines `first` up to but not including `last`, as one text.
  std::string_view lines(std::size_t first, std::size_t last) const {
    return std::string_view(text_).substr(starts_[first - 1],
                                          starts_[last - 1] - starts_[first - 1]);
  }
  // The number of the line that holds the byte at `position` of text().
  std::size_t line_holding(std::size_t position) const {
    return static_cast<std::size_t>(
        std::upper_bound(starts_.begin(), starts_.end(), position) - starts_.begin());
  }
  // Every byte the reading rule kept, in order.
  std::string_view text() const { return text_; }

 private:
  std::string text_;
  std::vector<std::size_t> starts_{0};  // start of each line, then the end
};

}  // namespace blocos
