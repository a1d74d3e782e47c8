// The search for jumps: each range of lines is searched for "goto" and
// numbers its labels in a table of its own, so the threads share nothing;
// the index then numbers each range's distinct labels, range by range.
#include "jump_search.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "text/huge_pages.h"
#include "leaders/label_table.h"
#include "leaders/labels.h"
#include "text/parallel_runs.h"

namespace blocos {

namespace {

// The least text a thread searches for jumps: below it, starting the
// thread costs more than the search it shares.
constexpr std::size_t kBytesPerPart = std::size_t{1} << 20;

// What a range of lines holds: its jumps, with their labels numbered in
// `labels`, and the labels' texts when they are asked for.
struct RangeJumps {
  HugeArray<Jump> jumps;
  std::vector<std::string_view> texts;
  LabelTable labels;
};

// Jumps found but not yet numbered: once the labels outgrow the caches,
// each label's lookup misses, so the slots of several are asked for before
// the first of them is looked up.
class JumpsToNumber {
 public:
  JumpsToNumber(RangeJumps& found, bool with_texts) : found_(found), with_texts_(with_texts) {}

  // Adds a jump to `found`, or keeps it until a few more are waiting.
  void add(std::size_t linha, std::string_view label) {
    std::size_t hash = label.empty() ? 0 : found_.labels.hash_of(label);
    if (!label.empty()) found_.labels.prefetch(hash);
    waiting_[count_++] = Waiting{linha, label, hash};
    if (count_ == kAhead) number();
  }
  // Adds the jumps still waiting.
  void number() {
    for (std::size_t k = 0; k < count_; ++k) {
      const Waiting& jump = waiting_[k];
      found_.jumps.push_back(Jump{
          jump.linha, jump.label.empty() ? kNoLabel : found_.labels.id(jump.label, jump.hash)});
      if (with_texts_) found_.texts.push_back(jump.label);
    }
    count_ = 0;
  }

 private:
  static constexpr std::size_t kAhead = 16;
  struct Waiting {
    std::size_t linha;
    std::string_view label;
    std::size_t hash;
  };

  RangeJumps& found_;
  bool with_texts_;
  Waiting waiting_[kAhead];
  std::size_t count_ = 0;
};

constexpr std::string_view kGoto = "goto";

// The lines of lines `range` that contain "goto", found by searching the
// range's text; each is then the line reached by walking on from the last,
// as the lines between are few beside the bytes searched. A jump without a
// label (an empty one) is searched for nowhere.
RangeJumps jumps_in(const Program& programa, std::pair<std::size_t, std::size_t> range,
                    bool with_texts) {
  RangeJumps found;
  if (range.first > range.second) return found;
  std::string_view text = programa.lines(range.first, range.second + 1);
  std::size_t at = text.find(kGoto);
  if (at == std::string_view::npos) return found;
  // A line holds one jump at most: room for one a line is asked for at
  // once, in huge pages, and the pages no jump reaches are never touched.
  // The jumps then never move as they are found, nor fault a small page
  // at a time. A range with no jump asks for none.
  const std::size_t most = range.second + 1 - range.first;
  found.jumps.reserve(most);
  if (with_texts) found.texts.reserve(most);
  JumpsToNumber jumps(found, with_texts);
  std::size_t linha = range.first;
  std::string_view line = programa.line(linha);
  while (at != std::string_view::npos) {
    while (line.data() + line.size() <= text.data() + at) line = programa.line(++linha);
    std::size_t line_start = static_cast<std::size_t>(line.data() - text.data());
    jumps.add(linha, jump_label(line, at - line_start).value_or(std::string_view()));
    at = text.find(kGoto, line_start + line.size());
  }
  jumps.number();
  return found;
}

// The index's numbers for each range's labels, given range by range; the
// first range's keep theirs, and the others are numbered by the index.
std::vector<std::vector<std::uint32_t>> number_labels(std::vector<RangeJumps>& found,
                                                      LabelIndex& index) {
  std::vector<std::vector<std::uint32_t>> numbers(found.size());
  numbers[0].resize(found[0].labels.size());
  for (std::uint32_t id = 0; id < numbers[0].size(); ++id) numbers[0][id] = id;
  index.add_all(std::move(found[0].labels));
  for (std::size_t part = 1; part < found.size(); ++part) {
    for (std::string_view label : found[part].labels.texts()) {
      numbers[part].push_back(index.add(label));
    }
  }
  return numbers;
}

}  // namespace

HugeArray<Jump> find_jumps(const Program& programa, unsigned jobs, LabelIndex& index,
                           std::vector<JumpTarget>* texts) {
  std::size_t parts = std::clamp<std::size_t>(programa.text().size() / kBytesPerPart, 1, jobs);
  std::vector<std::pair<std::size_t, std::size_t>> ranges =
      line_ranges(programa.line_count(), parts);
  std::vector<RangeJumps> found(ranges.size());
  run_parts(ranges.size(), [&](std::size_t part) {
    found[part] = jumps_in(programa, ranges[part], texts != nullptr);
  });
  const std::vector<std::vector<std::uint32_t>> numbers = number_labels(found, index);
  if (ranges.size() == 1) {
    // The one range's labels kept their numbers: its jumps are the program's.
    if (texts) {
      texts->reserve(found[0].jumps.size());
      for (std::size_t k = 0; k < found[0].jumps.size(); ++k) {
        texts->push_back(JumpTarget{found[0].jumps[k].linha, 0, found[0].texts[k]});
      }
    }
    return std::move(found[0].jumps);
  }
  std::vector<std::size_t> first(ranges.size() + 1, 0);  // of each range's jumps
  for (std::size_t part = 0; part < ranges.size(); ++part) {
    first[part + 1] = first[part] + found[part].jumps.size();
  }
  // Filled at once by the threads: in huge pages, the few faults take less
  // than the writes.
  HugeArray<Jump> jumps;
  fill_in_huge_pages(jumps, first.back(), Jump{0, kNoLabel});
  if (texts) fill_in_huge_pages(*texts, first.back(), JumpTarget{0, 0, {}});
  run_parts(ranges.size(), [&](std::size_t part) {
    for (std::size_t k = 0; k < found[part].jumps.size(); ++k) {
      Jump jump = found[part].jumps[k];
      if (jump.label != kNoLabel) jump.label = numbers[part][jump.label];
      jumps[first[part] + k] = jump;
      if (texts) (*texts)[first[part] + k] = JumpTarget{jump.linha, 0, found[part].texts[k]};
    }
    found[part] = RangeJumps();
  });
  return jumps;
}

}  // namespace blocos
