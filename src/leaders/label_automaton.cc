// Building the labels' automaton: the states from the sorted labels, then
// the failure links and the labels each state ends, in breadth-first order.
#include "label_automaton.h"

#include <algorithm>

#include "text/huge_pages.h"
#include "text/prefetch.h"

namespace blocos {

namespace {

std::size_t common_prefix(std::string_view a, std::string_view b) {
  std::size_t common = 0;
  while (common < a.size() && common < b.size() && a[common] == b[common]) ++common;
  return common;
}

}  // namespace

LabelAutomaton::LabelAutomaton(const std::vector<std::string_view>& labels,
                               const std::vector<std::uint32_t>& order)
    : links_(labels.size()) {
  for (std::size_t label = 0; label < labels.size(); ++label) {
    links_[label] = Link{kNoLabel, static_cast<std::uint32_t>(std::min<std::size_t>(
                                       labels[label].size(), kLongLabel))};
  }
  build(labels, order);
  mark_near_children();
  link();
}

// In sorted order, each label makes the states of its prefixes longer than
// the prefix it shares with the label before it, and every state of a depth
// is made after those of the same depth that sort before it. So once the
// states of each depth are counted, each label's new states get their
// numbers from a cursor per depth, and the state it shares at a depth is
// the last one numbered there: nothing is looked up while the states are
// made, and each label is read twice, in order, whatever its length.
// The labels are read in sorted order, and so at random in the program's
// text: each label's view is asked for 2 kAhead labels before it is read,
// and its bytes kAhead labels before.
void LabelAutomaton::build(const std::vector<std::string_view>& labels,
                           const std::vector<std::uint32_t>& order) {
  constexpr std::size_t kAhead = 8;
  const std::size_t ahead_end = order.size() > 2 * kAhead ? order.size() - 2 * kAhead : 0;
  std::vector<std::uint32_t> shared(order.size());  // with the label before
  std::vector<std::uint32_t> lengths(order.size());
  std::size_t states = 1;  // the start, and each label's past those it shares
  std::size_t deepest = 0;
  std::string_view before;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i < ahead_end) {
      prefetch_to_read(&labels[order[i + 2 * kAhead]]);
      prefetch_to_read(labels[order[i + kAhead]].data());
    }
    std::string_view text = labels[order[i]];
    std::size_t common = common_prefix(before, text);
    shared[i] = static_cast<std::uint32_t>(common);
    lengths[i] = static_cast<std::uint32_t>(text.size());
    states += text.size() - common;
    deepest = std::max(deepest, text.size());
    before = text;
  }
  // Each state's first_child counts its children until they are numbered.
  // The states are read at random, one a byte of the program, and once they
  // outgrow the caches each read would also miss the translation of its
  // page, unless the pages are few.
  fill_in_huge_pages(states_, states + 1, State{0, kStart, kNoLabel, 0, 0, 0});
  // Until link() makes the failure links, the one of the state numbered d
  // counts the states of depth d, then numbers them: a label as long as the
  // program needs no cursor of its length beside the states, and there are
  // more states than depths.
  auto cursor = [this](std::size_t depth) -> std::uint32_t& { return states_[depth].fail; };
  cursor(0) = 1;
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (std::size_t depth = shared[i] + 1; depth <= lengths[i]; ++depth) ++cursor(depth);
  }
  std::uint32_t numbered = 0;
  for (std::size_t depth = 0; depth <= deepest; ++depth) {
    std::uint32_t count = cursor(depth);
    cursor(depth) = numbered;
    numbered += count;
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i < ahead_end) {
      prefetch_to_read(&labels[order[i + 2 * kAhead]]);
      prefetch_to_read(labels[order[i + kAhead]].data());
    }
    std::string_view text = labels[order[i]];
    if (text.empty()) continue;
    std::uint32_t parent = shared[i] == 0 ? kStart : cursor(shared[i]) - 1;
    for (std::size_t depth = shared[i] + 1; depth <= text.size(); ++depth) {
      std::uint32_t state = cursor(depth)++;
      states_[state].byte = static_cast<unsigned char>(text[depth - 1]);
      ++states_[parent].first_child;
      parent = state;
    }
    states_[parent].label = order[i];
  }
  for (std::size_t depth = 0; depth <= deepest; ++depth) cursor(depth) = kStart;
  std::uint32_t first = 1;
  for (State& state : states_) {
    std::uint32_t count = state.first_child;
    state.first_child = first;
    first += count;
  }
}

// Children are numbered in order of their bytes: where those lie within 16
// of the first, the child for a byte is found without reading them.
void LabelAutomaton::mark_near_children() {
  for (std::size_t state = 1; state + 1 < states_.size(); ++state) {
    std::uint32_t first = states_[state].first_child;
    std::uint32_t end = states_[state + 1].first_child;
    if (first == end) continue;
    unsigned char first_byte = states_[first].byte;
    if (states_[end - 1].byte - first_byte >= 16) continue;
    std::uint16_t near = 0;
    for (std::uint32_t c = first; c < end; ++c)
      near |= std::uint16_t(1u << (states_[c].byte - first_byte));
    states_[state].first_byte = first_byte;
    states_[state].near = near;
  }
}

// Breadth-first numbers put each state's failure link, and the labels that
// end there, before the state itself: one pass in order sets them all.
void LabelAutomaton::link() {
  std::uint32_t states = static_cast<std::uint32_t>(states_.size() - 1);
  for (std::uint32_t state = 1; state < states; ++state) in_labels_[states_[state].byte] = true;
  for (std::uint32_t c = states_[kStart].first_child; c < states_[kStart + 1].first_child; ++c) {
    start_next_[states_[c].byte] = c;
    begins_label_[states_[c].byte] = true;
  }
  std::uint32_t starts = states_[kStart + 1].first_child - states_[kStart].first_child;
  if (starts == 1) only_start_ = states_[states_[kStart].first_child].byte;
  for (std::uint32_t state = 0; state < states; ++state) {
    for (std::uint32_t c = states_[state].first_child; c < states_[state + 1].first_child; ++c) {
      std::uint32_t fail = state == kStart ? kStart : step(states_[state].fail, states_[c].byte);
      states_[c].fail = fail;
      std::uint32_t inherited = states_[fail].label;
      if (states_[c].label == kNoLabel) {
        states_[c].label = inherited;
      } else {
        links_[states_[c].label].shorter = inherited;
      }
    }
  }
}

}  // namespace blocos
