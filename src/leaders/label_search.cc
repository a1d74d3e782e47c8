// One read of the program finds every label: an Aho-Corasick automaton over
// the distinct labels gives the lines that contain them, and the start of
// each line gives the label names it carries.
#include "label_search.h"

#include <algorithm>

#include "leaders.h"

namespace blocos {

namespace {

constexpr std::uint32_t kRoot = 0;
constexpr std::uint32_t kNoPattern = UINT32_MAX;

// The automaton of a set of patterns. Transitions out of the root sit in a
// table of 256; the rest in a hash map keyed by node and byte.
class Automaton {
 public:
  explicit Automaton(const std::vector<std::string_view>& patterns) {
    nodes_.push_back(Node{});
    root_next_.fill(kRoot);
    for (std::uint32_t id = 0; id < patterns.size(); ++id) add(patterns[id], id);
    link();
  }

  std::uint32_t step(std::uint32_t state, unsigned char byte) const {
    for (;;) {
      std::uint32_t next = child(state, byte);
      if (next != kRoot || state == kRoot) return next;
      state = nodes_[state].fail;
    }
  }
  // The pattern that ends at `state`, if any, and the next state down the
  // chain of patterns that are suffixes of it.
  std::uint32_t pattern(std::uint32_t state) const { return nodes_[state].pattern; }
  std::uint32_t next_match(std::uint32_t state) const { return nodes_[state].output; }
  std::uint32_t first_match(std::uint32_t state) const {
    return nodes_[state].pattern != kNoPattern ? state : nodes_[state].output;
  }

 private:
  struct Node {
    std::uint32_t fail = kRoot;
    std::uint32_t output = kRoot;  // nearest proper suffix that is a pattern
    std::uint32_t pattern = kNoPattern;
    std::uint32_t parent = kRoot;
    std::uint32_t depth = 0;
    unsigned char byte = 0;
  };

  static std::uint64_t edge(std::uint32_t node, unsigned char byte) {
    return (static_cast<std::uint64_t>(node) << 8) | byte;
  }
  std::uint32_t child(std::uint32_t node, unsigned char byte) const {
    if (node == kRoot) return root_next_[byte];
    const std::uint32_t* found = edges_.find(edge(node, byte));
    return found ? *found : kRoot;
  }

  void add(std::string_view pattern, std::uint32_t id) {
    std::uint32_t node = kRoot;
    for (char c : pattern) {
      auto byte = static_cast<unsigned char>(c);
      std::uint32_t next = child(node, byte);
      if (next == kRoot) {
        next = static_cast<std::uint32_t>(nodes_.size());
        nodes_.push_back(Node{kRoot, kRoot, kNoPattern, node, nodes_[node].depth + 1, byte});
        if (node == kRoot) root_next_[byte] = next;
        else edges_[edge(node, byte)] = next;
      }
      node = next;
    }
    nodes_[node].pattern = id;
  }

  // Fail and output links, parents before children (by depth).
  void link() {
    std::vector<std::uint32_t> order(nodes_.size() - 1);
    for (std::uint32_t n = 1; n < nodes_.size(); ++n) order[n - 1] = n;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return nodes_[a].depth < nodes_[b].depth;
    });
    for (std::uint32_t n : order) {
      Node& node = nodes_[n];
      if (node.parent != kRoot) node.fail = step(nodes_[node.parent].fail, node.byte);
      const Node& fail = nodes_[node.fail];
      node.output = fail.pattern != kNoPattern ? node.fail : fail.output;
    }
  }

  std::vector<Node> nodes_;
  std::array<std::uint32_t, 256> root_next_;
  FlatMap<std::uint64_t, std::uint32_t> edges_;
};

}  // namespace

LabelIndex::LabelIndex(const Program& programa,
                       const std::vector<std::string_view>& labels) {
  for (std::string_view label : labels) {
    std::uint32_t& id = pattern_ids_[label];
    if (id == 0) {
      patterns_.push_back(label);
      id = static_cast<std::uint32_t>(patterns_.size());  // ids from 1
    }
    carriers_[label_name(label)];
  }
  found_.resize(patterns_.size());
  find_containing(programa);
  find_carrying(programa);
}

const std::array<Occurrence, 2>& LabelIndex::containing(std::string_view label) const {
  return found_[*pattern_ids_.find(label) - 1];
}

Occurrence LabelIndex::carrying(std::string_view name) const {
  const Occurrence* found = carriers_.find(name);
  return found ? *found : Occurrence{};
}

void LabelIndex::find_containing(const Program& programa) {
  if (patterns_.empty()) return;
  Automaton automaton(patterns_);
  std::vector<std::size_t> seen_on(patterns_.size(), 0);  // last line reported
  std::size_t unfinished = patterns_.size();
  for (std::size_t linha = 1; linha <= programa.line_count() && unfinished > 0; ++linha) {
    std::string_view line = programa.line(linha);
    std::uint32_t state = kRoot;
    for (std::size_t i = 0; i < line.size(); ++i) {
      state = automaton.step(state, static_cast<unsigned char>(line[i]));
      // A pattern already seen on this line had its suffixes seen with it.
      for (std::uint32_t match = automaton.first_match(state); match != kRoot;
           match = automaton.next_match(match)) {
        std::uint32_t id = automaton.pattern(match);
        if (seen_on[id] == linha) break;
        seen_on[id] = linha;
        std::array<Occurrence, 2>& found = found_[id];
        Occurrence& slot = found[0].linha == 0 ? found[0] : found[1];
        if (slot.linha != 0) continue;
        slot = Occurrence{linha, i + 1 - patterns_[id].size()};
        if (&slot == &found[1]) --unfinished;
      }
    }
  }
}

void LabelIndex::find_carrying(const Program& programa) {
  for (std::size_t linha = 1; linha <= programa.line_count(); ++linha) {
    std::string_view line = programa.line(linha);
    std::size_t begin = line.find_first_not_of(kBlanks);
    if (begin == std::string_view::npos) continue;
    std::size_t word_end = line.find_first_of(kBlanks, begin);
    if (word_end == std::string_view::npos) word_end = line.size();
    // A name ends before a ":" that does not start ":=", either inside the
    // first word or after the blanks that follow it.
    for (std::size_t colon = line.find(':', begin); colon != std::string_view::npos;
         colon = line.find(':', colon + 1)) {
      if (colon > word_end && line.find_first_not_of(kBlanks, word_end) != colon) break;
      if (colon + 1 < line.size() && line[colon + 1] == '=') continue;
      std::size_t name_end = std::min(colon, word_end);
      if (name_end == begin) continue;
      Occurrence* carrier = carriers_.find(line.substr(begin, name_end - begin));
      if (carrier && carrier->linha == 0) *carrier = Occurrence{linha, begin};
      if (colon >= word_end) break;
    }
  }
}

}  // namespace blocos
