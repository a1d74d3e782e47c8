// One read of the program finds every label: an Aho-Corasick automaton over
// the distinct labels and their names gives, line by line, the labels each
// line contains and the name each of its leading labels is.
#include "label_search.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>

#include "labels.h"
#include "range_reader.h"
#include "text_order.h"
#include "text/huge_pages.h"
#include "text/parallel_runs.h"

namespace blocos {

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;
constexpr std::uint8_t kLabel = 1;
constexpr std::uint8_t kName = 2;

// The texts of `kinds` that are of kind `kind`, and how many.
TextBits of_kind(const std::vector<std::uint8_t>& kinds, std::uint8_t kind) {
  TextBits bits(kinds.size());
  for (std::uint32_t text = 0; text < kinds.size(); ++text) {
    if (kinds[text] & kind) bits.set(text);
  }
  return bits;
}

std::size_t count_of(const std::vector<std::uint8_t>& kinds, std::uint8_t kind) {
  return static_cast<std::size_t>(
      std::count_if(kinds.begin(), kinds.end(), [kind](std::uint8_t of) { return of & kind; }));
}

}  // namespace

std::uint32_t LabelIndex::add_text(std::string_view text) {
  std::uint32_t id = texts_.id(text);
  if (id == kinds_.size()) {
    kinds_.push_back(0);
    name_of_.push_back(kNone);
  }
  return id;
}

std::uint32_t LabelIndex::add(std::string_view label) {
  std::uint32_t id = add_text(label);
  if (kinds_[id] & kLabel) return id;
  add_name(id, label);
  return id;
}

void LabelIndex::add_all(LabelTable&& labels) {
  texts_ = std::move(labels);
  kinds_.assign(texts_.size(), 0);
  name_of_.assign(texts_.size(), kNone);
  const std::uint32_t labels_added = static_cast<std::uint32_t>(texts_.size());
  for (std::uint32_t id = 0; id < labels_added; ++id) add_name(id, texts_.text(id));
}

void LabelIndex::add_name(std::uint32_t id, std::string_view label) {
  kinds_[id] |= kLabel;
  std::string_view name = label_name(label);
  if (name.empty()) return;
  std::uint32_t name_id = name.size() == label.size() ? id : add_text(name);
  kinds_[name_id] |= kName;
  name_of_[id] = name_id;
}

void LabelIndex::find(const Program& programa, unsigned jobs, LineWalk walk) {
  if (texts_.size() == 0) return;
  // Both are kept at random as the read finds labels, and found_ is read at
  // random by the jumps after.
  fill_in_huge_pages(found_, texts_.size(), Findings{});
  fill_in_huge_pages(carriers_, texts_.size(), Occurrence{});
  std::size_t parts = std::min<std::size_t>(jobs, programa.text().size() / part_bytes());
  read(programa, line_ranges(programa.line_count(), std::max<std::size_t>(parts, 1)), walk);
  // Occurrences were kept by where they end, which the automaton knows
  // without the label's length; each label's text is read once here.
  for (std::uint32_t id = 0; id < found_.size(); ++id) {
    for (Occurrence& found : found_[id].containing) {
      if (found.linha != 0) found.at -= texts_.text(id).size();
    }
    if (name_of_[id] != kNone) found_[id].carrier = carriers_[name_of_[id]];
  }
  carriers_ = {};
  name_of_ = {};
  // What was found is kept by number; the table of texts is done with, and
  // the pages the automaton and the table held go back to the system rather
  // than stay with the process as free room it may never reuse.
  texts_ = LabelTable();
  kinds_ = {};
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

std::size_t LabelIndex::part_bytes() const {
  std::size_t found = 0;
  for (std::uint8_t kind : kinds_) found += (kind & kLabel ? 2 : 0) + (kind & kName ? 1 : 0);
  return found * sizeof(Found) + texts_.size();
}

const std::array<Occurrence, 2>& LabelIndex::containing(std::uint32_t label) const {
  return found_[label].containing;
}

Occurrence LabelIndex::carrying(std::uint32_t label) const { return found_[label].carrier; }

void LabelIndex::read(const Program& programa, const Ranges& ranges, LineWalk walk) {
  const LabelAutomaton automaton(texts_.texts(), sorted_order(texts_.texts()));
  const TextBits labels = of_kind(kinds_, kLabel);
  const TextBits names = of_kind(kinds_, kName);
  const SearchedTexts searched{
      texts_.texts(), labels, names, count_of(kinds_, kLabel), count_of(kinds_, kName)};
  auto read_range = [&](std::pair<std::size_t, std::size_t> range, auto& report) {
    RangeReader<std::remove_reference_t<decltype(report)>> reader(automaton, searched, report);
    reader.read(programa, range, walk);
  };
  if (ranges.size() > 1) {
    read_in_parts(ranges, read_range);
    return;
  }
  struct Keep {
    LabelIndex& index;
    void contained(std::uint32_t text, bool second, Occurrence where) {
      index.keep_contained(text, second, where);
    }
    void carried(std::uint32_t text, Occurrence where) { index.keep_carried(text, where); }
  } keep{*this};
  read_range(ranges[0], keep);
}

// Each range is read by a thread of its own, which keeps what it finds; the
// ranges' findings, taken in order, give the first two lines of each label
// and the first of each name.
template <typename Reader>
void LabelIndex::read_in_parts(const Ranges& ranges, const Reader& read_range) {
  struct Collect {
    PartFound& found;
    void contained(std::uint32_t text, bool, Occurrence where) {
      found.contained.push_back(Found{text, where});
    }
    void carried(std::uint32_t text, Occurrence where) {
      found.carried.push_back(Found{text, where});
    }
  };
  std::vector<PartFound> parts(ranges.size());
  run_parts(ranges.size(), [&](std::size_t part) {
    Collect collect{parts[part]};
    read_range(ranges[part], collect);
  });
  for (PartFound& part : parts) {
    for (const Found& found : part.contained) {
      const std::array<Occurrence, 2>& slots = found_[found.text].containing;
      if (slots[1].linha == 0) keep_contained(found.text, slots[0].linha != 0, found.where);
    }
    for (const Found& found : part.carried) {
      if (carriers_[found.text].linha == 0) keep_carried(found.text, found.where);
    }
    part = {};
  }
}

}  // namespace blocos
