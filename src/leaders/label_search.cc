// One read of the program finds every label: an Aho-Corasick automaton over
// the distinct labels gives the lines that contain them, and its trie, read
// along the start of each line, gives the label names the line carries.
#include "label_search.h"

#include <algorithm>

#include "leaders.h"
#include "text/token_scan.h"

namespace blocos {

namespace {

constexpr std::uint32_t kRoot = 0;
constexpr std::uint32_t kNone = UINT32_MAX;

}  // namespace

// The labels as they are added, children in linked lists.
class LabelIndex::Trie {
 public:
  struct Node {
    std::uint32_t first_child = kRoot;
    std::uint32_t next_sibling = kRoot;
    std::uint32_t label = kNone;  // the label that ends here
    std::uint32_t name = kNone;   // the label name that ends here
    unsigned char byte = 0;
  };

  // The node of `text`, made with its ancestors if need be.
  std::uint32_t node_of(std::string_view text) {
    std::uint32_t node = kRoot;
    for (char c : text) node = child(node, static_cast<unsigned char>(c));
    return node;
  }

  std::vector<Node> nodes{1};

 private:
  std::uint32_t child(std::uint32_t node, unsigned char byte) {
    for (std::uint32_t c = nodes[node].first_child; c != kRoot; c = nodes[c].next_sibling) {
      if (nodes[c].byte == byte) return c;
    }
    auto id = static_cast<std::uint32_t>(nodes.size());
    nodes.push_back(Node{kRoot, nodes[node].first_child, kNone, kNone, byte});
    nodes[node].first_child = id;
    return id;
  }
};

// The automaton of the labels, its nodes numbered breadth first so that the
// children of a node sit side by side, sorted by byte.
class LabelIndex::Automaton {
 public:
  explicit Automaton(const Trie& trie) {
    number_breadth_first(trie);
    link();
  }

  std::uint32_t child(std::uint32_t node, unsigned char byte) const {
    if (node == kRoot) return root_next_[byte];
    const Node& n = nodes_[node];
    for (std::uint32_t c = n.first_child; c < n.first_child + n.child_count; ++c) {
      if (bytes_[c] == byte) return c;
    }
    return kRoot;
  }
  std::uint32_t step(std::uint32_t state, unsigned char byte) const {
    for (;;) {
      std::uint32_t next = child(state, byte);
      if (next != kRoot || state == kRoot) return next;
      state = nodes_[state].fail;
    }
  }
  // The label that ends at `state`, if any, and the next state down the
  // chain of labels that are suffixes of it.
  std::uint32_t label(std::uint32_t state) const { return nodes_[state].label; }
  std::uint32_t name(std::uint32_t state) const { return nodes_[state].name; }
  std::uint32_t first_match(std::uint32_t state) const {
    return nodes_[state].label != kNone ? state : nodes_[state].output;
  }
  std::uint32_t next_match(std::uint32_t state) const { return nodes_[state].output; }

 private:
  struct Node {
    std::uint32_t first_child = 0;  // children: first_child .. + child_count
    std::uint32_t child_count = 0;
    std::uint32_t fail = kRoot;
    std::uint32_t output = kRoot;  // nearest proper suffix that is a label
    std::uint32_t label = kNone;
    std::uint32_t name = kNone;
    std::uint32_t parent = kRoot;
  };

  void number_breadth_first(const Trie& trie) {
    nodes_.resize(trie.nodes.size());
    bytes_.resize(trie.nodes.size());
    root_next_.fill(kRoot);
    std::vector<std::uint32_t> queue{kRoot};  // trie nodes, in their new order
    queue.reserve(trie.nodes.size());
    std::vector<std::uint32_t> children;
    for (std::uint32_t next = 0; next < queue.size(); ++next) {
      const Trie::Node& old = trie.nodes[queue[next]];
      children.clear();
      for (std::uint32_t c = old.first_child; c != kRoot; c = trie.nodes[c].next_sibling) {
        children.push_back(c);
      }
      std::sort(children.begin(), children.end(), [&](std::uint32_t a, std::uint32_t b) {
        return trie.nodes[a].byte < trie.nodes[b].byte;
      });
      Node& node = nodes_[next];
      node.label = old.label;
      node.name = old.name;
      node.first_child = static_cast<std::uint32_t>(queue.size());
      node.child_count = static_cast<std::uint32_t>(children.size());
      for (std::uint32_t c : children) {
        auto id = static_cast<std::uint32_t>(queue.size());
        queue.push_back(c);
        bytes_[id] = trie.nodes[c].byte;
        nodes_[id].parent = next;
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
      node.output = fail.label != kNone ? node.fail : fail.output;
    }
  }

  std::vector<Node> nodes_;
  std::vector<unsigned char> bytes_;  // the byte that leads to each node
  std::array<std::uint32_t, 256> root_next_;
};

LabelIndex::LabelIndex() : trie_(std::make_unique<Trie>()) {}
LabelIndex::~LabelIndex() = default;

std::uint32_t LabelIndex::add(std::string_view label) {
  std::uint32_t node = trie_->node_of(label);
  std::uint32_t& id = trie_->nodes[node].label;
  if (id != kNone) return id;
  id = static_cast<std::uint32_t>(sizes_.size());
  sizes_.push_back(label.size());
  // The name is the label less one ";": its node is the label's or its parent's.
  std::string_view name = label_name(label);
  std::uint32_t name_node = trie_->node_of(name);
  std::uint32_t& name_id = trie_->nodes[name_node].name;
  if (name_id == kNone && !name.empty()) {
    name_id = static_cast<std::uint32_t>(carriers_.size());
    carriers_.emplace_back();
  }
  name_of_.push_back(name_id);
  return id;
}

void LabelIndex::find(const Program& programa) {
  if (sizes_.empty()) return;
  Automaton automaton(*trie_);
  trie_.reset();
  found_.resize(sizes_.size());
  find_containing(programa, automaton);
  find_carrying(programa, automaton);
}

const std::array<Occurrence, 2>& LabelIndex::containing(std::uint32_t label) const {
  return found_[label];
}

Occurrence LabelIndex::carrying(std::uint32_t label) const {
  std::uint32_t name = name_of_[label];
  return name == kNone ? Occurrence{} : carriers_[name];
}

void LabelIndex::find_containing(const Program& programa, const Automaton& automaton) {
  std::vector<std::size_t> seen_on(sizes_.size(), 0);  // last line reported
  std::size_t unfinished = sizes_.size();
  for (std::size_t linha = 1; linha <= programa.line_count() && unfinished > 0; ++linha) {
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
        std::array<Occurrence, 2>& found = found_[id];
        Occurrence& slot = found[0].linha == 0 ? found[0] : found[1];
        if (slot.linha != 0) continue;
        slot = Occurrence{linha, i + 1 - sizes_[id]};
        if (&slot == &found[1]) --unfinished;
      }
    }
  }
}

// A line carries a name when, after leading blanks, the name is followed by
// optional blanks and a ":" that does not start ":=". Names have no blanks,
// so each is the first word, or a part of it that ends before a ":".
void LabelIndex::find_carrying(const Program& programa, const Automaton& automaton) {
  if (carriers_.empty()) return;
  for (std::size_t linha = 1; linha <= programa.line_count(); ++linha) {
    std::string_view line = programa.line(linha);
    std::size_t begin = first_not_of(line, kBlankSet);
    if (begin == std::string_view::npos) continue;
    auto carries = [&](std::uint32_t node, std::size_t colon) {
      std::uint32_t name = automaton.name(node);
      bool is_label = colon + 1 >= line.size() || line[colon + 1] != '=';
      if (name != kNone && is_label && carriers_[name].linha == 0) {
        carriers_[name] = Occurrence{linha, begin};
      }
    };
    std::uint32_t node = kRoot;
    std::size_t i = begin;
    for (; i < line.size() && !kBlankSet.contains(line[i]); ++i) {
      if (line[i] == ':' && i > begin) carries(node, i);
      node = automaton.child(node, static_cast<unsigned char>(line[i]));
      if (node == kRoot) break;
    }
    if (node == kRoot || i == line.size() || !kBlankSet.contains(line[i])) continue;
    std::size_t colon = first_not_of(line, kBlankSet, i);
    if (colon != std::string_view::npos && line[colon] == ':') carries(node, colon);
  }
}

}  // namespace blocos
