// The input program as the passes read it: the reading rule that turns the
// input's bytes into numbered lines.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "text/byte_buffer.h"
#include "text/text_writer.h"
#include "text/unset_allocator.h"

namespace blocos {

// The input program as the reading rule sees it: carriage returns dropped
// wherever they stand, everything from the first Ctrl-Z on ignored, and the
// rest cut after each line feed. A line keeps its line feed; the last line may
// have none. Lines are numbered from 1.
class Program {
 public:
  Program() = default;
  // Reads `bytes` by the rule, the work cut into `parts` ranges of bytes
  // that as many threads do at once (fewer for fewer bytes). The program is
  // the same for every number of parts.
  explicit Program(ByteBuffer bytes, std::size_t parts = 1);
  // The same on a copy of `bytes`.
  explicit Program(std::string_view bytes, std::size_t parts = 1);

  std::size_t line_count() const { return starts_.size() - 1; }
  // Asked for every line by every pass: the line's bounds are the text's,
  // so no check of them is made.
  std::string_view line(std::size_t number) const {
    return std::string_view(text_.data() + starts_[number - 1],
                            starts_[number] - starts_[number - 1]);
  }
  // Lines `first` up to but not including `last`, as one text.
  std::string_view lines(std::size_t first, std::size_t last) const {
    return text_.view().substr(starts_[first - 1],
                                          starts_[last - 1] - starts_[first - 1]);
  }
  // The same lines, as a writer takes them.
  LineRun line_run(std::size_t first, std::size_t last) const {
    return LineRun{text_.view(), starts_.data() + first - 1, last - first};
  }
  // The number of the line that holds the byte at `position` of text().
  std::size_t line_holding(std::size_t position) const {
    return static_cast<std::size_t>(
        std::upper_bound(starts_.begin(), starts_.end(), position) - starts_.begin());
  }
  // Every byte the reading rule kept, in order.
  std::string_view text() const { return text_.view(); }

 private:
  struct Range;
  void read_range(Range& range);
  void close_gaps(std::vector<Range>& ranges);
  void find_starts(const std::vector<Range>& ranges);

  ByteBuffer text_;
  // The start of each line, then the end.
  std::vector<std::size_t, HugeUnsetAllocator<std::size_t>> starts_{0};
};

}  // namespace blocos
