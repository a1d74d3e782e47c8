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

// The automaton of a set of patterns, its nodes numbered breadth first so
// that the children of a node sit side by side, sorted by byte.
class Automaton {
 public:
  explicit Automaton(const std::vector<std::string_view>& patterns) {
    Trie trie(patterns);
    number_breadth_first(trie);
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
  // The trie as the patterns build it, children in linked lists.
  struct Trie {
    struct Node {
      std::uint32_t first_child = kRoot;
      std::uint32_t next_sibling = kRoot;
      std::uint32_t pattern = kNoPattern;
      unsigned char byte = 0;
    };
    explicit Trie(const std::vector<std::string_view>& patterns) : nodes(1) {
      for (std::uint32_t id = 0; id < patterns.size(); ++id) {
        std::uint32_t node = kRoot;
        for (char c : patterns[id]) node = child(node, static_cast<unsigned char>(c));
        nodes[node].pattern = id;
      }
    }
    std::uint32_t child(std::uint32_t node, unsigned char byte) {
      for (std::uint32_t c = nodes[node].first_child; c != kRoot; c = nodes[c].next_sibling) {
        if (nodes[c].byte == byte) return c;
      }
      auto id = static_cast<std::uint32_t>(nodes.size());
      nodes.push_back(Node{kRoot, nodes[node].first_child, kNoPattern, byte});
      nodes[node].first_child = id;
      return id;
    }
    std::vector<Node> nodes;
  };

  struct Node {
    std::uint32_t first_child = 0;  // children: first_child .. + child_count
    std::uint32_t child_count = 0;
    std::uint32_t fail = kRoot;
    std::uint32_t output = kRoot;  // nearest proper suffix that is a pattern
    std::uint32_t pattern = kNoPattern;
    std::uint32_t parent = kRoot;
  };

  std::uint32_t child(std::uint32_t node, unsigned char byte) const {
    if (node == kRoot) return root_next_[byte];
    const Node& n = nodes_[node];
    for (std::uint32_t c = n.first_child; c < n.first_child + n.child_count; ++c) {
      if (bytes_[c] == byte) return c;
    }
    return kRoot;
  }

  void number_breadth_first(const Trie& trie) {
    nodes_.resize(trie.nodes.size());
    bytes_.resize(trie.nodes.size());
    root_next_.fill(kRoot);
    std::vector<std::uint32_t> queue{kRoot};  // trie nodes, in their new order
    std::vector<std::uint32_t> children;
    for (std::size_t next = 0; next < queue.size(); ++next) {
      std::uint32_t old = queue[next];
      children.clear();
      for (std::uint32_t c = trie.nodes[old].first_child; c != kRoot; c = trie.nodes[c].next_sibling) {
        children.push_back(c);
      }
      std::sort(children.begin(), children.end(), [&](std::uint32_t a, std::uint32_t b) {
        return trie.nodes[a].byte < trie.nodes[b].byte;
      });
      Node& node = nodes_[next];
      node.pattern = trie.nodes[old].pattern;
      node.first_child = static_cast<std::uint32_t>(queue.size());
      node.child_count = static_cast<std::uint32_t>(children.size());
      for (std::uint32_t c : children) {
        auto id = static_cast<std::uint32_t>(queue.size());
        queue.push_back(c);
        bytes_[id] = trie.nodes[c].byte;
        nodes_[id].parent = static_cast<std::uint32_t>(next);
        if (next == kRoot) root_next_[bytes_[id]] = id;
      }
    }
  }

  // Fail and output links; breadth-first numbers put parents first.
  void link() {
    for (std::uint32_t n = 1; n < nodes_.size(); ++n) {
      Node& node = nodes_[n];
      if (node.parent != kRoot) node.fail = step(nodes_[node.parent].fail, bytes_[n]);
      const Node& fail = nodes_[node.fail];
      node.output = fail.pattern != kNoPattern ? node.fail : fail.output;
    }
  }

  std::vector<Node> nodes_;
  std::vector<unsigned char> bytes_;  // the byte that leads to each node
  std::array<std::uint32_t, 256> root_next_;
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
  if (carriers_.size() == 0) return;
  for (std::size_t linha = 1; linha <= programa.line_count(); ++linha) {
    std::string_view line = programa.line(linha);
    std::size_t begin = first_not_of(line, kBlankSet);
    if (begin == std::string_view::npos) continue;
    std::size_t word_end = first_of(line, kBlankSet, begin);
    if (word_end == std::string_view::npos) word_end = line.size();
    // A name ends before a ":" that does not start ":=", either inside the
    // first word or after the blanks that follow it.
    for (std::size_t colon = line.find(':', begin); colon != std::string_view::npos;
         colon = line.find(':', colon + 1)) {
      if (colon > word_end && first_not_of(line, kBlankSet, word_end) != colon) break;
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
