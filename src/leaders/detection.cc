// Leader detection: each jump makes its target and the line after it
// leaders. The targets of all jumps are found together (LabelIndex), so the
// cost does not grow with the number of jumps.
#include <algorithm>
#include <array>
#include <utility>

#include "detection.h"
#include "first_marks.h"
#include "jump_search.h"
#include "text/huge_pages.h"
#include "text/parallel_runs.h"
#include "text/prefetch.h"

namespace blocos {

namespace {

// The first line other than the jump's own, `linha`, that contains label
// `label`; none (line 0) if there is no such line.
Occurrence first_other_containing(const LabelIndex& index, std::uint32_t label,
                                  std::size_t linha) {
  for (const Occurrence& found : index.containing(label)) {
    if (found.linha != 0 && found.linha != linha) return found;
  }
  return Occurrence{};
}

// A leader one rule makes for a jump: its line (0 for none), where its text
// starts, and why.
struct RuleMark {
  std::size_t linha;
  std::size_t at;
  CauseKind kind;
};
constexpr std::uint64_t kRulesPerJump = 3;
constexpr std::uint64_t kTargetRule = 0;
constexpr std::uint64_t kAfterJumpRule = 2;

// The target leaders of the jump on line `linha` to label `label`: the first
// other line that contains the label, then the line that carries it.
std::array<RuleMark, 2> busca_lider(const LabelIndex& index, std::uint32_t label,
                                    std::size_t linha) {
  Occurrence found = first_other_containing(index, label, linha);
  Occurrence carrier = index.carrying(label);
  return {RuleMark{found.linha, found.at, CauseKind::kJumpTarget},
          RuleMark{carrier.linha, carrier.at, CauseKind::kLabelLine}};
}

// The leaders `jump` makes, in the order its rules make them: its targets,
// then the line after it.
std::array<RuleMark, kRulesPerJump> rule_marks(const LabelIndex& index, const Jump& jump,
                                               std::size_t line_count) {
  std::array<RuleMark, kRulesPerJump> marks{RuleMark{0, 0, CauseKind::kJumpTarget},
                                            RuleMark{0, 0, CauseKind::kLabelLine},
                                            RuleMark{0, 0, CauseKind::kAfterJump}};
  if (jump.label != kNoLabel) {
    std::array<RuleMark, 2> targets = busca_lider(index, jump.label, jump.linha);
    marks[0] = targets[0];
    marks[1] = targets[1];
  }
  if (jump.linha < line_count) marks[kAfterJumpRule].linha = jump.linha + 1;
  return marks;
}

// Every jump of the program, with the index of their labels read.
struct Jumps {
  Jumps(const Program& programa, std::vector<JumpTarget>* texts, unsigned jobs)
      : all(find_jumps(programa, jobs, index, texts)) {
    index.find(programa, jobs);
  }
  LabelIndex index;
  HugeArray<Jump> all;
};

// The least jumps a thread marks the leaders of, and the least lines it
// lists: below them, starting the thread costs more than the work it shares.
constexpr std::size_t kJumpsPerPart = std::size_t{1} << 16;
constexpr std::size_t kLinesPerPart = std::size_t{1} << 18;

std::size_t line_parts(const Program& programa, unsigned jobs) {
  return std::clamp<std::size_t>(programa.line_count() / kLinesPerPart, 1, jobs);
}


// How far ahead of the jump it marks, or the leader it lists, a thread asks
// for what it will read at random: the labels' findings, then the lines'
// marks they lead to.
constexpr std::size_t kAhead = 8;

// Every jump marks the lines its rules make leaders, on up to `jobs` threads.
// A jump's label is asked for 2 kAhead jumps before its marks are made, and
// the lines it marks kAhead jumps before: the marks found then are kept for
// the kAhead jumps until they are made.
FirstMarks mark_leaders(const Program& programa, const Jumps& jumps, unsigned jobs) {
  std::size_t parts = std::clamp<std::size_t>(jumps.all.size() / kJumpsPerPart, 1, jobs);
  FirstMarks marks(programa.line_count(), line_parts(programa, jobs), parts);
  std::vector<std::pair<std::size_t, std::size_t>> ranges = line_ranges(jumps.all.size(), parts);
  auto made_by = [&](std::size_t number) {
    return rule_marks(jumps.index, jumps.all[number - 1], programa.line_count());
  };
  run_parts(ranges.size(), [&](std::size_t part) {
    const std::size_t first = ranges[part].first;
    const std::size_t last = ranges[part].second;
    std::array<std::array<RuleMark, kRulesPerJump>, kAhead> ahead;
    for (std::size_t number = first; number < first + kAhead && number <= last; ++number) {
      ahead[number % kAhead] = made_by(number);
    }
    for (std::size_t number = first; number <= last; ++number) {
      if (number + 2 * kAhead <= last && jumps.all[number + 2 * kAhead - 1].label != kNoLabel) {
        jumps.index.prefetch(jumps.all[number + 2 * kAhead - 1].label);
      }
      std::array<RuleMark, kRulesPerJump>& made = ahead[number % kAhead];
      for (std::uint64_t rule = 0; rule < kRulesPerJump; ++rule) {
        if (made[rule].linha == 0) continue;
        marks.mark(made[rule].linha, (number - 1) * kRulesPerJump + rule + 1);
      }
      if (number + kAhead <= last) {
        made = made_by(number + kAhead);
        for (const RuleMark& later : made) marks.prefetch(later.linha);
      }
    }
  });
  return marks;
}

// A marked line, with the rule that marked it first: the jump whose rule it
// is, or none for the line after a jump, whose text is its whole line. The
// rule is found from its place once, as the line is found.
struct MarkedLine {
  MarkedLine() = default;
  MarkedLine(const Jumps& jumps, std::size_t linha, std::uint64_t place)
      : linha(linha),
        rule((place - 1) % kRulesPerJump),
        jump(rule == kAfterJumpRule ? nullptr : &jumps.all[(place - 1) / kRulesPerJump]) {}
  std::size_t linha = 0;
  std::uint64_t rule = 0;
  const Jump* jump = nullptr;
};

// Where the text starts that the rule of `marked` recorded: a line after a
// jump is recorded whole, with no need to ask the index, and a target only
// reads what its own rule found.
std::size_t text_start(const LabelIndex& index, const MarkedLine& marked) {
  if (marked.jump == nullptr) return 0;
  const Jump& jump = *marked.jump;
  if (marked.rule == kTargetRule) return first_other_containing(index, jump.label, jump.linha).at;
  return index.carrying(jump.label).at;
}

// The marked lines of a range, found by one read of the marks and kept a
// few at a time until they are listed: the jump of each is asked for as it
// is found, 2 kAhead leaders before it is listed.
class MarkedLines {
 public:
  MarkedLines(const Jumps& jumps, const FirstMarks& marks,
              std::pair<std::size_t, std::size_t> range)
      : jumps_(jumps), marks_(marks), linha_(range.first), last_(range.second) {
    while (found_ < kKept && find()) {
    }
  }
  // How many were found, and the one found in place `place` of those, if
  // it was not yet overwritten.
  std::size_t found() const { return found_; }
  const MarkedLine& kept(std::size_t place) const { return kept_[place % kKept]; }
  // Finds the next, in the place of the one found kKept before it.
  bool find() {
    while (linha_ <= last_ && marks_.first(linha_) == FirstMarks::kUnmarked) ++linha_;
    if (linha_ > last_) return false;
    MarkedLine marked(jumps_, linha_, marks_.first(linha_));
    ++linha_;
    if (marked.jump) prefetch_to_read(marked.jump);
    kept_[found_++ % kKept] = marked;
    return true;
  }

 private:
  static constexpr std::size_t kKept = 2 * kAhead;

  const Jumps& jumps_;
  const FirstMarks& marks_;
  std::size_t linha_;
  std::size_t last_;
  std::size_t found_ = 0;
  MarkedLine kept_[kKept];
};

// The leaders of lines `range` from leaders[next] on, in line order. Where a
// leader's text starts is read from its jump and then from its label, both
// at random: the jump is asked for 2 kAhead leaders ahead, and its label
// kAhead leaders ahead.
void list_leaders(const Program& programa, const Jumps& jumps, const FirstMarks& marks,
                  std::pair<std::size_t, std::size_t> range, bloco_basico* next) {
  MarkedLines lines(jumps, marks, range);
  for (std::size_t listed = 0; listed < lines.found(); ++listed) {
    if (listed + kAhead < lines.found()) {
      const Jump* jump = lines.kept(listed + kAhead).jump;
      if (jump && jump->label != kNoLabel) jumps.index.prefetch(jump->label);
    }
    const MarkedLine here = lines.kept(listed);
    *next++ = bloco_basico{programa.line(here.linha).substr(text_start(jumps.index, here)),
                           here.linha};
    lines.find();
  }
}

// The leaders in line order, each with the text of the rule that marked it
// first, listed in ranges of lines on up to `jobs` threads.
LeaderList in_line_order(const Program& programa, const Jumps& jumps, const FirstMarks& marks,
                         unsigned jobs) {
  std::vector<std::pair<std::size_t, std::size_t>> ranges =
      line_ranges(programa.line_count(), line_parts(programa, jobs));
  std::vector<std::size_t> first(ranges.size() + 1, 0);  // of each range's leaders
  if (ranges.size() == 1 && marks.marked_lines()) {
    first[1] = *marks.marked_lines();
  } else {
    run_parts(ranges.size(), [&](std::size_t part) {
      for (std::size_t linha = ranges[part].first; linha <= ranges[part].second; ++linha) {
        if (marks.first(linha) != FirstMarks::kUnmarked) ++first[part + 1];
      }
    });
  }
  for (std::size_t part = 0; part < ranges.size(); ++part) first[part + 1] += first[part];
  LeaderList::Leaders leaders;
  fill_in_huge_pages(leaders, first.back(), bloco_basico{});
  run_parts(ranges.size(), [&](std::size_t part) {
    list_leaders(programa, jumps, marks, ranges[part], leaders.data() + first[part]);
  });
  return LeaderList(std::move(leaders));
}

// Sets each jump's target in `texts`: the line that carries its label, else
// the first other line that contains it, as its rules find them. Gives the
// marks its rules make, in the jumps' order, when `marks`: on up to `jobs`
// threads, each a range of the jumps with marks of its own, joined in order.
HugeArray<LeaderMark> targets_and_marks(const Program& programa, const Jumps& jumps, bool marks,
                                        unsigned jobs, std::vector<JumpTarget>* texts) {
  std::size_t parts = std::clamp<std::size_t>(jumps.all.size() / kJumpsPerPart, 1, jobs);
  std::vector<std::pair<std::size_t, std::size_t>> ranges = line_ranges(jumps.all.size(), parts);
  std::vector<std::vector<LeaderMark>> made_by(ranges.size());
  run_parts(ranges.size(), [&](std::size_t part) {
    std::vector<LeaderMark>& made_here = made_by[part];
    if (marks) made_here.reserve(kRulesPerJump * (ranges[part].second + 1 - ranges[part].first));
    for (std::size_t place = ranges[part].first; place <= ranges[part].second; ++place) {
      auto number = static_cast<std::uint32_t>(place - 1);
      const Jump& jump = jumps.all[number];
      std::array<RuleMark, kRulesPerJump> rules =
          rule_marks(jumps.index, jump, programa.line_count());
      (*texts)[number].target = rules[1].linha != 0 ? rules[1].linha : rules[0].linha;
      if (!marks) continue;
      for (const RuleMark& made : rules) {
        if (made.linha != 0) {
          made_here.push_back(LeaderMark{static_cast<std::uint32_t>(made.linha), number, made.kind});
        }
      }
    }
  });
  // Each range's marks are put in place by a thread of their own.
  std::vector<std::size_t> first(made_by.size() + 1, 0);
  for (std::size_t part = 0; part < made_by.size(); ++part) {
    first[part + 1] = first[part] + made_by[part].size();
  }
  HugeArray<LeaderMark> all(first.back());
  run_parts(made_by.size(), [&](std::size_t part) {
    std::copy(made_by[part].begin(), made_by[part].end(), all.begin() + first[part]);
    std::vector<LeaderMark>().swap(made_by[part]);
  });
  return all;
}

}  // namespace

// Each jump, in line order, marks the first other line that contains its
// label, then the line that carries it, then the line after it; a line
// marked more than once keeps the text of its first mark.
LeaderDetection cria_blocos_basicos(const Program& programa, const DetectionWants& wants) {
  LeaderDetection found;
  bool keep_jumps = wants.jumps || wants.marks;
  Jumps jumps(programa, keep_jumps ? &found.jumps : nullptr, wants.jobs);
  if (jumps.all.empty()) return found;  // every rule is a jump's
  found.raiz =
      in_line_order(programa, jumps, mark_leaders(programa, jumps, wants.jobs), wants.jobs);
  if (!keep_jumps) return found;
  found.marks = targets_and_marks(programa, jumps, wants.marks, wants.jobs, &found.jumps);
  return found;
}

}  // namespace blocos
