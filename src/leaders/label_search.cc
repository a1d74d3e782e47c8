// One read of the program finds every label: an Aho-Corasick automaton over
// the distinct labels gives the lines that contain them, and a table of the
// label names, asked for each leading label of each line, the lines that
// carry them.
#include "label_search.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/mman.h>

#include <algorithm>
#include <numeric>
#include <optional>

#include "labels.h"
#include "text/parallel_runs.h"
#include "text/token_scan.h"

namespace blocos {

namespace {

constexpr std::uint32_t kRoot = 0;
constexpr std::uint32_t kNone = UINT32_MAX;

// Makes `array` `size` long, of `value`, asking first that it be held in
// huge pages: the automaton is read at random, a state a byte of the
// program, and once it outgrows the caches each read also misses the
// translation of its page, unless the pages are few. Only a hint: where it
// is not taken, the array works the same.
template <typename T>
void assign_in_huge_pages(std::vector<T>& array, std::size_t size, T value) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  array.clear();
  array.reserve(size);
  auto begin = reinterpret_cast<std::uintptr_t>(array.data());
  std::uintptr_t end = (begin + size * sizeof(T)) & ~(kHugePage - 1);
  begin = (begin + kHugePage - 1) & ~(kHugePage - 1);
  if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  array.assign(size, value);
}

// Values for a few of many states, set in increasing order of state: a bit
// a state tells which have one, and a count every 64 states finds it, so a
// state without a value costs a fraction of a byte.
class SparseValues {
 public:
  void set(std::uint32_t state, std::uint32_t value) {
    std::size_t word = state / 64;
    while (bits_.size() <= word) {
      before_.push_back(static_cast<std::uint32_t>(values_.size()));
      bits_.push_back(0);
    }
    bits_[word] |= std::uint64_t{1} << (state % 64);
    values_.push_back(value);
  }
  std::uint32_t get(std::uint32_t state, std::uint32_t none) const {
    std::size_t word = state / 64;
    if (word >= bits_.size()) return none;
    std::uint64_t bit = std::uint64_t{1} << (state % 64);
    if ((bits_[word] & bit) == 0) return none;
    return values_[before_[word] + static_cast<std::uint32_t>(__builtin_popcountll(bits_[word] & (bit - 1)))];
  }

 private:
  std::vector<std::uint64_t> bits_;
  std::vector<std::uint32_t> before_;  // values in the words before each
  std::vector<std::uint32_t> values_;
};

}  // namespace

// The automaton of the labels: a state for every prefix of a label,
// numbered breadth first so that the children of a state sit side by side,
// sorted by byte, and a state's children are the states from its first
// child up to the next state's first child. It is built from the labels in
// sorted order, where the labels that share a prefix stand together, so
// nothing is looked up while it is built and no state is made only to be
// thrown away.
class LabelIndex::Automaton {
 public:
  explicit Automaton(const TextIds& labels) {
    build(labels);
    link();
  }

  std::uint32_t child(std::uint32_t state, unsigned char byte) const {
    if (state == kRoot) return root_next_[byte];
    for (std::uint32_t c = first_child_[state]; c < first_child_[state + 1]; ++c) {
      if (bytes_[c] == byte) return c;
    }
    return kRoot;
  }
  std::uint32_t step(std::uint32_t state, unsigned char byte) const {
    for (;;) {
      std::uint32_t next = child(state, byte);
      if (next != kRoot || state == kRoot) return next;
      state = fail_[state];
    }
  }
  // The label that ends at `state`, if any, and the states down the chain
  // of labels that are suffixes of it.
  std::uint32_t label(std::uint32_t state) const { return labels_.get(state, kNone); }
  std::uint32_t first_match(std::uint32_t state) const {
    return label(state) != kNone ? state : next_match(state);
  }
  std::uint32_t next_match(std::uint32_t state) const { return outputs_.get(state, kRoot); }

 private:
  std::uint32_t state_count() const { return static_cast<std::uint32_t>(bytes_.size()); }

  // The labels in sorted order: by their first eight bytes read as one
  // number, and by their whole texts only where those are the same.
  static std::vector<std::uint32_t> sorted(const TextIds& labels) {
    struct Keyed {
      std::uint64_t head;
      std::uint32_t label;
    };
    std::vector<Keyed> keyed(labels.size());
    for (std::uint32_t id = 0; id < labels.size(); ++id) {
      std::string_view text = labels.text(id);
      std::uint64_t head = 0;
      for (std::size_t i = 0; i < 8; ++i) {
        head = head << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
      }
      keyed[id] = Keyed{head, id};
    }
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
      if (a.head != b.head) return a.head < b.head;
      return labels.text(a.label) < labels.text(b.label);
    });
    std::vector<std::uint32_t> order(labels.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = keyed[i].label;
    return order;
  }

  // In sorted order, each label makes the states of its prefixes longer
  // than the prefix it shares with the label before it, and every state of
  // a depth is made after those of the same depth that sort before it. So
  // once the states of each depth are counted, each label's new states get
  // their numbers from a cursor per depth, and the state it shares at a
  // depth is the last one numbered there. Each label is read twice, in
  // order, whatever the depth.
  void build(const TextIds& labels) {
    std::vector<std::uint32_t> order = sorted(labels);
    std::vector<std::uint32_t> shared(order.size());  // with the label before
    std::vector<std::uint32_t> cursor{1};             // by depth: states, then numbers
    std::string_view before;
    for (std::size_t i = 0; i < order.size(); ++i) {
      std::string_view text = labels.text(order[i]);
      std::size_t common = 0;
      while (common < before.size() && common < text.size() && before[common] == text[common]) {
        ++common;
      }
      shared[i] = static_cast<std::uint32_t>(common);
      if (cursor.size() <= text.size()) cursor.resize(text.size() + 1, 0);
      for (std::size_t depth = common + 1; depth <= text.size(); ++depth) ++cursor[depth];
      before = text;
    }
    std::uint32_t states = 0;
    for (std::uint32_t& at_depth : cursor) {
      std::uint32_t count = at_depth;
      at_depth = states;
      states += count;
    }
    assign_in_huge_pages(bytes_, states, static_cast<unsigned char>(0));
    assign_in_huge_pages(first_child_, states + 1, 0u);  // children counts first
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ends;  // state, label
    ends.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      std::string_view text = labels.text(order[i]);
      if (text.empty()) continue;
      std::uint32_t parent = shared[i] == 0 ? kRoot : cursor[shared[i]] - 1;
      for (std::size_t depth = shared[i] + 1; depth <= text.size(); ++depth) {
        std::uint32_t state = cursor[depth]++;
        bytes_[state] = static_cast<unsigned char>(text[depth - 1]);
        ++first_child_[parent];
        parent = state;
      }
      ends.emplace_back(parent, order[i]);
    }
    std::uint32_t first = 1;
    for (std::uint32_t& children : first_child_) {
      std::uint32_t count = children;
      children = first;
      first += count;
    }
    first_child_[states] = states;
    std::sort(ends.begin(), ends.end());
    for (const auto& [state, label] : ends) labels_.set(state, label);
  }

  // Fail and output links; breadth-first numbers put every state's fail
  // chain before it.
  void link() {
    root_next_.fill(kRoot);
    for (std::uint32_t c = first_child_[kRoot]; c < first_child_[kRoot + 1]; ++c) {
      root_next_[bytes_[c]] = c;
    }
    assign_in_huge_pages(fail_, state_count(), kRoot);
    for (std::uint32_t state = 0; state < state_count(); ++state) {
      for (std::uint32_t c = first_child_[state]; c < first_child_[state + 1]; ++c) {
        std::uint32_t fail = state == kRoot ? kRoot : step(fail_[state], bytes_[c]);
        fail_[c] = fail;
        std::uint32_t output = first_match(fail);
        if (output != kRoot) outputs_.set(c, output);
      }
    }
  }

  std::vector<std::uint32_t> first_child_;  // by state, and one past the last
  std::vector<unsigned char> bytes_;        // the byte that leads to each state
  SparseValues labels_;                     // the label that ends at a state
  std::vector<std::uint32_t> fail_;
  SparseValues outputs_;                    // a state's nearest proper suffix that is a label
  std::array<std::uint32_t, 256> root_next_;
};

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
  find_containing(programa, Automaton(labels_), ranges);
  find_carrying(programa, ranges);
  // What was found is kept by number; the tables of texts are done with,
  // and the pages the automaton and the tables held go back to the system
  // rather than stay with the process as free room it may never reuse.
  labels_ = TextIds();
  names_ = TextIds();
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

// The first two lines of lines `range` that contain each label, in line
// order, each given to `report` with the label's number.
template <typename Report>
void LabelIndex::containing_in(const Program& programa, const Automaton& automaton,
                               std::pair<std::size_t, std::size_t> range,
                               const Report& report) const {
  std::vector<std::size_t> seen_on(labels_.size(), 0);  // last line reported
  std::vector<std::uint8_t> times(labels_.size(), 0);   // lines reported
  std::size_t unfinished = labels_.size();
  for (std::size_t linha = range.first; linha <= range.second && unfinished > 0; ++linha) {
    std::string_view line = programa.line(linha);
    std::uint32_t state = kRoot;
    for (std::size_t i = 0; i < line.size(); ++i) {
      state = automaton.step(state, static_cast<unsigned char>(line[i]));
      // A label already seen on this line had its suffixes seen with it.
      for (std::uint32_t match = automaton.first_match(state); match != kRoot;
           match = automaton.next_match(match)) {
        std::uint32_t id = automaton.label(match);
        if (seen_on[id] == linha) break;
        seen_on[id] = linha;
        if (times[id] == 2) continue;
        report(id, Occurrence{linha, i + 1 - labels_.text(id).size()});
        if (++times[id] == 2) --unfinished;
      }
    }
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

// Each range is read by a thread of its own, which keeps what it finds; the
// ranges' findings, taken in order, fill the first two slots of each label.
void LabelIndex::find_containing(const Program& programa, const Automaton& automaton,
                                 const Ranges& ranges) {
  auto keep = [this](std::uint32_t id, Occurrence where) {
    std::array<Occurrence, 2>& found = found_[id];
    (found[0].linha == 0 ? found[0] : found[1]) = where;
  };
  if (ranges.size() == 1) {
    containing_in(programa, automaton, ranges[0], keep);
    return;
  }
  std::vector<std::vector<Found>> parts(ranges.size());
  run_parts(ranges.size(), [&](std::size_t part) {
    containing_in(programa, automaton, ranges[part], [&](std::uint32_t id, Occurrence where) {
      parts[part].push_back(Found{id, where});
    });
  });
  for (std::vector<Found>& part : parts) {
    for (const Found& found : part) {
      if (found_[found.id][1].linha == 0) keep(found.id, found.where);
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
