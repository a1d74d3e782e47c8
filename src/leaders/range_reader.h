// Reading a range of lines once with the labels' automaton, for both
// questions the leader search asks of each line: which labels the line
// contains (the first two lines of each label), and which label name it
// carries among its leading labels (the first line of each name). A leading
// label ends where the automaton's read of the line is, so the name it
// carries is one of the texts that end there: no table is looked up for it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "leaders/label_automaton.h"
#include "leaders/label_search.h"
#include "leaders/labels.h"
#include "leaders/text_bits.h"
#include "text/program.h"

namespace blocos {

// The texts the automaton was built from, by number: each is a jump's label,
// a label's name, or both.
struct SearchedTexts {
  const std::vector<std::string_view>& texts;
  const TextBits& labels;
  const TextBits& names;
  std::size_t label_count;
  std::size_t name_count;
};

// `Report` takes contained(text, second, where), with where the line and
// the end of the text's first occurrence on it, and second whether it is the
// text's second line; and carried(text, where), with where the line and the
// start of the leading label. Each is told in line order.
template <typename Report>
class RangeReader {
 public:
  RangeReader(const LabelAutomaton& automaton, const SearchedTexts& searched, Report& report)
      : automaton_(automaton),
        searched_(searched),
        report_(report),
        on_line_(searched.texts.size()),
        once_(searched.texts.size()),
        twice_(searched.texts.size()),
        spent_(searched.texts.size()),
        carried_(searched.texts.size()),
        uncontained_(searched.label_count),
        uncarried_(searched.name_count) {}

  // Reads lines `range`, stopping once every label was found twice and
  // every name carried. A line with no byte that begins a label contains
  // none and carries no name: the search for such a byte runs over the
  // range's text at once, and only the lines it stops on are walked, as
  // `walk` says.
  void read(const Program& programa, std::pair<std::size_t, std::size_t> range,
            LineWalk walk = LineWalk::kBySize) {
    if (range.first > range.second) return;
    if (walk == LineWalk::kBySize) {
      walk = automaton_.state_bytes() <= kFewStateBytes ? LineWalk::kAlone : LineWalk::kInLanes;
    }
    if (walk == LineWalk::kAlone) {
      read_line_by_line(programa, range);
    } else {
      read_in_lanes(programa, range);
    }
  }

 private:
  // An automaton this small is mostly found in the caches as it is walked:
  // a line walked alone, byte after byte, costs less than the turns of the
  // lanes, which pay off only once most steps wait on memory.
  static constexpr std::size_t kFewStateBytes = std::size_t{2} << 20;

  // The leading labels of a line, read only when a label the walk found
  // ends where a leading label's word could: at a blank or a ":".
  struct Leading {
    bool read = false;
    std::optional<LeadingLabel> next;  // the next one to take
  };

  // The lines of a range that hold a byte some label begins with, in order:
  // the search for that byte runs over the range's text, not line by line.
  class LinesWithStarts {
   public:
    LinesWithStarts(const LabelAutomaton& automaton, const Program& programa,
                    std::pair<std::size_t, std::size_t> range)
        : automaton_(automaton),
          programa_(programa),
          linha_(range.first),
          line_(programa.line(range.first)),
          end_(programa.line(range.second).data() + programa.line(range.second).size()),
          from_(line_.data()) {}

    // Moves to the next such line after the one it is on; false once there
    // is none left.
    bool next() {
      if (started_) from_ = line_.data() + line_.size();
      started_ = true;
      from_ = automaton_.next_start(from_, end_);
      if (from_ == end_) return false;
      while (from_ >= line_.data() + line_.size()) line_ = programa_.line(++linha_);
      return true;
    }
    std::size_t linha() const { return linha_; }
    std::string_view line() const { return line_; }
    // The line's first byte that begins a label.
    const char* from() const { return from_; }

   private:
    const LabelAutomaton& automaton_;
    const Program& programa_;
    std::size_t linha_;
    std::string_view line_;
    const char* const end_;
    const char* from_;
    bool started_ = false;
  };

  void read_line_by_line(const Program& programa, std::pair<std::size_t, std::size_t> range) {
    LinesWithStarts lines(automaton_, programa, range);
    while ((uncontained_ > 0 || uncarried_ > 0) && lines.next()) {
      read_line(lines.line(), lines.linha(), lines.from());
    }
  }

  // Walks line `linha` from `from`, the first byte of it that begins a
  // label, taking each place a label ends as the walk meets it.
  void read_line(std::string_view line, std::size_t linha, const char* from) {
    const char* const end = line.data() + line.size();
    Leading leading;
    std::uint32_t state = LabelAutomaton::kStart;
    for (const char* at = from;;) {
      if (state == LabelAutomaton::kStart) {
        at = automaton_.next_start(at, end);
        if (at == end) break;
      }
      state = automaton_.step(state, static_cast<unsigned char>(*at++));
      if (automaton_.longest_label(state) != LabelAutomaton::kNoLabel) {
        ended(state, line, linha, static_cast<std::size_t>(at - line.data()), leading);
      }
      if (at == end) break;
    }
    for (std::uint32_t text : seen_) on_line_.reset(text);
    seen_.clear();
  }

  // Where the walk of `line` reached `state`, which some text ends at, at
  // `end`.
  void ended(std::uint32_t state, std::string_view line, std::size_t linha, std::size_t end,
             Leading& leading) {
    contained(state, linha, end);
    if (end == line.size() || !ends_leading_word(line[end])) return;
    if (!leading.read) {
      leading.next = leading_label(line);
      leading.read = true;
    }
    for (std::optional<LeadingLabel>& next = leading.next;
         next && next->begin + next->size <= end; next = leading_label(line, next->after)) {
      if (next->begin + next->size == end) carried(state, *next, linha);
    }
  }

  // Whether a leading label's word may end just before `byte`: its word
  // ends at a blank, a ":" or a "=", and one that a "=" ends leads nothing.
  static bool ends_leading_word(char byte) { return byte == ' ' || byte == '\t' || byte == ':'; }

  // The lanes' read: each turn starts the walks of up to kLanes lines.
  void read_in_lanes(const Program& programa, std::pair<std::size_t, std::size_t> range) {
    LinesWithStarts lines(automaton_, programa, range);
    while (uncontained_ > 0 || uncarried_ > 0) {
      std::size_t count = 0;
      for (; count < kLanes && lines.next(); ++count) {
        start(lanes_[count], lines.line(), lines.from(), lines.linha());
      }
      if (count == 0) return;
      walk(0, count);
      for (std::size_t lane = 0; lane < count; ++lane) {
        for (;;) {
          take(lanes_[lane]);
          if (lanes_[lane].next == lanes_[lane].end && !lanes_[lane].unchecked) break;
          walk(lane, count);
        }
        for (std::uint32_t text : seen_) on_line_.reset(text);
        seen_.clear();
      }
    }
  }

  // Where the read of a line reached a state that some text ends at.
  struct End {
    std::uint32_t state;
    std::size_t end;  // one past the byte read
  };
  // A line being read: how far its walk got, and what it met that was not
  // yet taken.
  struct Lane {
    std::size_t linha;
    const char* begin;
    const char* next;
    const char* end;
    std::uint32_t state;
    bool unchecked;  // whether the labels `state` ends are yet to be looked at
    std::vector<End> ends;
    bool leading_read;                    // once a label ends where one could lead
    std::optional<LeadingLabel> leading;  // the next leading label to take
  };
  // The states are read at random once the labels are many, each step
  // needing the state the last one found: the lines are walked kLanes at a
  // time, a byte of each in turn, and the state a step finds is asked for at
  // once but read only on the line's next turn, so that the waits of all the
  // lines overlap. What each walk meets is then taken line by line, in
  // order; a walk that met kMostEnds waits for its line to be taken, so that
  // a long line of labels holds no more than that.
  static constexpr std::size_t kLanes = 16;
  static constexpr std::size_t kMostEnds = std::size_t{1} << 14;

  // Starts the walk of line `linha` at `from`, the first byte of it that
  // begins a label.
  static void start(Lane& lane, std::string_view line, const char* from, std::size_t linha) {
    lane.linha = linha;
    lane.begin = line.data();
    lane.next = from;
    lane.end = line.data() + line.size();
    lane.state = LabelAutomaton::kStart;
    lane.unchecked = false;
    lane.ends.clear();
    lane.leading_read = false;
  }

  // Walks lanes `from` to `count` until each is read, its last state
  // looked at, or waits; a lane that is done leaves the turns of the others.
  void walk(std::size_t from, std::size_t count) {
    Lane* walking[kLanes];
    std::size_t walkers = 0;
    for (std::size_t lane = from; lane < count; ++lane) {
      Lane& at = lanes_[lane];
      if (at.ends.size() < kMostEnds && (at.next != at.end || at.unchecked))
        walking[walkers++] = &at;
    }
    while (walkers > 0) {
      for (std::size_t turn = 0; turn < walkers;) {
        Lane& at = *walking[turn];
        if ((at.unchecked && !check(at)) || at.next == at.end) {
          walking[turn] = walking[--walkers];
          continue;
        }
        step(at);
        ++turn;
      }
    }
  }

  // Reads one byte of `lane`'s line, after passing those that leave the
  // read at the start with one test each.
  void step(Lane& lane) {
    if (lane.state == LabelAutomaton::kStart) {
      lane.next = automaton_.next_start(lane.next, lane.end);
      if (lane.next == lane.end) return;
    }
    lane.state = automaton_.step(lane.state, static_cast<unsigned char>(*lane.next++));
    automaton_.prefetch_state(lane.state);
    lane.unchecked = true;
  }

  // Keeps where the last step ended a label, if it did; what take() will
  // read of that label is asked for now. Whether the walk may go on: it
  // waits once it met kMostEnds.
  bool check(Lane& lane) {
    lane.unchecked = false;
    std::uint32_t longest = automaton_.longest_label(lane.state);
    if (longest == LabelAutomaton::kNoLabel) return true;
    automaton_.prefetch_label(longest);
    lane.ends.push_back(End{lane.state, static_cast<std::size_t>(lane.next - lane.begin)});
    return lane.ends.size() < kMostEnds;
  }

  // What the walk of the lane's line met so far: where no text ends, the
  // line contains no label and a leading label that ends there carries no
  // name.
  void take(Lane& lane) {
    const std::size_t linha = lane.linha;
    if (lane.ends.empty()) return;
    std::string_view line(lane.begin, static_cast<std::size_t>(lane.end - lane.begin));
    for (const End& at : lane.ends) {
      contained(at.state, linha, at.end);
      if (at.end == line.size() || !ends_leading_word(line[at.end])) continue;
      if (!lane.leading_read) {
        lane.leading = leading_label(line);
        lane.leading_read = true;
      }
      for (std::optional<LeadingLabel>& leading = lane.leading;
           leading && leading->begin + leading->size <= at.end;
           leading = leading_label(line, leading->after)) {
        if (leading->begin + leading->size == at.end) carried(at.state, *leading, linha);
      }
    }
    lane.ends.clear();
  }

  // The labels that end at `end`, where the read reached `state`, from the
  // longest. A label already seen on this line had the labels that end it
  // seen with it; and one spent, reported twice with all that end it, ends
  // the walk: once most labels are, the walk stops at once.
  void contained(std::uint32_t state, std::size_t linha, std::size_t end) {
    std::uint32_t longest = automaton_.longest_label(state);
    if (longest == LabelAutomaton::kNoLabel || spent_.has(longest)) return;
    bool all_twice = true;
    for (std::uint32_t text = longest; text != LabelAutomaton::kNoLabel && !spent_.has(text);
         text = automaton_.next_label(text)) {
      if (on_line_.has(text)) {
        all_twice = false;
        break;
      }
      on_line_.set(text);
      seen_.push_back(text);
      if (twice_.has(text) || !searched_.labels.has(text)) continue;
      all_twice = false;
      report_.contained(text, once_.has(text), Occurrence{linha, end});
      if (!once_.has(text)) {
        once_.set(text);
      } else {
        twice_.set(text);
        --uncontained_;
      }
    }
    if (all_twice) spent_.set(longest);
  }

  // The texts that end where `leading` does come from the longest; the one
  // as long as it is its word, if any.
  void carried(std::uint32_t state, const LeadingLabel& leading, std::size_t linha) {
    std::uint32_t text = automaton_.longest_label(state);
    while (text != LabelAutomaton::kNoLabel && length(text) > leading.size) {
      text = automaton_.next_label(text);
    }
    if (text == LabelAutomaton::kNoLabel || length(text) != leading.size) return;
    if (!searched_.names.has(text) || carried_.has(text)) return;
    carried_.set(text);
    --uncarried_;
    report_.carried(text, Occurrence{linha, leading.begin});
  }

  std::size_t length(std::uint32_t text) const {
    std::uint32_t length = automaton_.label_length(text);
    return length != LabelAutomaton::kLongLabel ? length : searched_.texts[text].size();
  }

  const LabelAutomaton& automaton_;
  const SearchedTexts& searched_;
  Report& report_;
  TextBits on_line_;                 // texts seen on the line being read
  std::vector<std::uint32_t> seen_;  // those, to forget after the line
  TextBits once_;                    // labels reported on one line, or on two
  TextBits twice_;
  TextBits spent_;
  TextBits carried_;  // names reported
  std::size_t uncontained_;
  std::size_t uncarried_;
  Lane lanes_[kLanes];
};

}  // namespace blocos
