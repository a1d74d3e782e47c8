// One read of the program finds every label: an Aho-Corasick automaton over
// the distinct labels gives the lines that contain them, and a table of the
// label names, asked for each leading label of each line, the lines that
// carry them.
#include "label_search.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <optional>

#include "labels.h"
#include "text/parallel_runs.h"

namespace blocos {

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;

// The numbers of `labels` in sorted order of their texts: by their first
// eight bytes read as one number, and by their whole texts only where those
// are the same.
std::vector<std::uint32_t> sorted(const std::vector<std::string_view>& labels) {
  struct Keyed {
    std::uint64_t head;
    std::uint32_t label;
  };
  std::vector<Keyed> keyed(labels.size());
  for (std::uint32_t id = 0; id < labels.size(); ++id) keyed[id] = Keyed{text_head(labels[id]), id};
  std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
    if (a.head != b.head) return a.head < b.head;
    return labels[a.label] < labels[b.label];
  });
  std::vector<std::uint32_t> order(labels.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = keyed[i].label;
  return order;
}

}  // namespace

std::uint32_t LabelIndex::add(std::string_view label) {
  std::uint32_t id = labels_.id(label);
  if (id < name_of_.size()) return id;
  std::string_view name = label_name(label);
  name_of_.push_back(name.empty() ? kNone : names_.id(name));
  return id;
}

void LabelIndex::find(const Program& programa, unsigned jobs) {
  if (labels_.size() == 0) return;
  found_.resize(labels_.size());
  carriers_.resize(names_.size());
  // Each part keeps a few bytes a label besides what it finds: a program
  // with many labels for its size is read in fewer parts, or in one.
  std::size_t parts = std::min<std::size_t>(
      jobs, programa.text().size() / (kPartBytesPerLabel * labels_.size()));
  Ranges ranges = line_ranges(programa.line_count(), std::max<std::size_t>(parts, 1));
  find_containing(programa, ranges);
  find_carrying(programa, ranges);
  // What was found is kept by number; the tables of texts are done with,
  // and the pages the automaton and the tables held go back to the system
  // rather than stay with the process as free room it may never reuse.
  labels_ = LabelTable();
  names_ = LabelTable();
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

const std::array<Occurrence, 2>& LabelIndex::containing(std::uint32_t label) const {
  return found_[label];
}

Occurrence LabelIndex::carrying(std::uint32_t label) const {
  std::uint32_t name = name_of_[label];
  return name == kNone ? Occurrence{} : carriers_[name];
}

namespace {

// A set of label numbers, a bit each, small enough to stay in the caches
// while the automaton's states do not.
class LabelBits {
 public:
  explicit LabelBits(std::size_t labels) : words_((labels + 63) / 64, 0) {}
  bool has(std::uint32_t label) const { return (words_[label / 64] >> (label % 64)) & 1; }
  void set(std::uint32_t label) { words_[label / 64] |= std::uint64_t{1} << (label % 64); }
  void reset(std::uint32_t label) { words_[label / 64] &= ~(std::uint64_t{1} << (label % 64)); }

 private:
  std::vector<std::uint64_t> words_;
};

}  // namespace

// The first two lines of lines `range` that contain each label, in line
// order, each given to `report` with the label's number, whether it is its
// first line or its second, and where its first occurrence on the line ends.
template <typename Report>
void LabelIndex::containing_in(const Program& programa, const LabelAutomaton& automaton,
                               std::pair<std::size_t, std::size_t> range,
                               const Report& report) const {
  LabelBits on_line(labels_.size());  // seen on the line being read
  std::vector<std::uint32_t> seen;    // those, to forget after the line
  LabelBits once(labels_.size());     // reported on one line, or on two:
  LabelBits twice(labels_.size());
  // Labels reported twice, and so are all those that end them: once most
  // are, the walk down the labels that end where the read is stops at once.
  LabelBits spent(labels_.size());
  std::size_t unfinished = labels_.size();
  for (std::size_t linha = range.first; linha <= range.second && unfinished > 0; ++linha) {
    std::string_view line = programa.line(linha);
    std::uint32_t state = LabelAutomaton::kStart;
    for (std::size_t i = 0; i < line.size(); ++i) {
      state = automaton.step(state, static_cast<unsigned char>(line[i]));
      std::uint32_t longest = automaton.longest_label(state);
      bool all_twice = true;
      for (std::uint32_t id = longest; id != kNone && !spent.has(id); id = automaton.next_label(id)) {
        // A label already seen on this line had the labels that end it
        // seen with it.
        if (on_line.has(id)) {
          all_twice = false;
          break;
        }
        on_line.set(id);
        seen.push_back(id);
        if (twice.has(id)) continue;
        all_twice = false;
        report(id, once.has(id), Occurrence{linha, i + 1});
        if (!once.has(id)) {
          once.set(id);
        } else {
          twice.set(id);
          --unfinished;
        }
      }
      if (all_twice && longest != kNone) spent.set(longest);
    }
    for (std::uint32_t id : seen) on_line.reset(id);
    seen.clear();
  }
}

// The first line of lines `range` that carries each name, in line order,
// each given to `report` with the name's number.
template <typename Report>
void LabelIndex::carrying_in(const Program& programa, std::pair<std::size_t, std::size_t> range,
                             const Report& report) const {
  std::vector<bool> carried(names_.size(), false);
  for (std::size_t linha = range.first; linha <= range.second; ++linha) {
    std::string_view line = programa.line(linha);
    for (std::optional<LeadingLabel> label = leading_label(line); label;
         label = leading_label(line, label->after)) {
      std::optional<std::uint32_t> name = names_.find(line.substr(label->begin, label->size));
      if (name && !carried[*name]) {
        carried[*name] = true;
        report(*name, Occurrence{linha, label->begin});
      }
    }
  }
}

void LabelIndex::find_containing(const Program& programa, const Ranges& ranges) {
  const LabelAutomaton automaton(labels_.texts(), sorted(labels_.texts()));
  // Which slot is told, so that keeping an occurrence only writes.
  auto keep = [this](std::uint32_t id, bool second, Occurrence where) {
    found_[id][second ? 1 : 0] = where;
  };
  if (ranges.size() == 1) {
    containing_in(programa, automaton, ranges[0], keep);
  } else {
    containing_in_parts(programa, automaton, ranges, keep);
  }
  // Occurrences were kept by where they end, which the automaton knows
  // without the label's length; each label's text is read once here.
  for (std::uint32_t id = 0; id < found_.size(); ++id) {
    for (Occurrence& found : found_[id]) {
      if (found.linha != 0) found.at -= labels_.text(id).size();
    }
  }
}

// Each range is read by a thread of its own, which keeps what it finds; the
// ranges' findings, taken in order, give `keep` the first two lines of each
// label.
template <typename Keep>
void LabelIndex::containing_in_parts(const Program& programa, const LabelAutomaton& automaton,
                                     const Ranges& ranges, const Keep& keep) {
  std::vector<std::vector<Found>> parts(ranges.size());
  run_parts(ranges.size(), [&](std::size_t part) {
    containing_in(programa, automaton, ranges[part],
                  [&](std::uint32_t id, bool, Occurrence where) {
                    parts[part].push_back(Found{id, where});
                  });
  });
  for (std::vector<Found>& part : parts) {
    for (const Found& found : part) {
      std::array<Occurrence, 2>& slots = found_[found.id];
      if (slots[1].linha == 0) keep(found.id, slots[0].linha != 0, found.where);
    }
    part = {};
  }
}

void LabelIndex::find_carrying(const Program& programa,
                               const Ranges& ranges) {
  if (carriers_.empty()) return;
  auto keep = [this](std::uint32_t name, Occurrence where) {
    if (carriers_[name].linha == 0) carriers_[name] = where;
  };
  if (ranges.size() == 1) {
    carrying_in(programa, ranges[0], keep);
    return;
  }
  std::vector<std::vector<Found>> parts(ranges.size());
  run_parts(ranges.size(), [&](std::size_t part) {
    carrying_in(programa, ranges[part], [&](std::uint32_t name, Occurrence where) {
      parts[part].push_back(Found{name, where});
    });
  });
  for (std::vector<Found>& part : parts) {
    for (const Found& found : part) keep(found.id, found.where);
    part = {};
  }
}

}  // namespace blocos
