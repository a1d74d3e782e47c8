// Terms as a list of nodes, each naming its operands by number, and their
// comparison by structure.
#include "checker/terms.h"

#include <algorithm>

#include "text/huge_pages.h"

namespace blocos {

// Looks the text up first, so that one already numbered is not copied again.
std::uint32_t Terms::owned_text_number(const std::string& text) {
  if (std::optional<std::uint32_t> number = texts_.find(text)) return *number;
  // The table is given a view of the copy, not of the caller's text. A deque does not move its
  // elements when it grows at the end, so the view holds until clear().
  owned_.push_back(text);
  return text_number(owned_.back());
}

// A term's number is its place in nodes_. Operands are made before the term that names them, so
// their numbers are smaller and a walk down the operands ends.
Terms::Term Terms::make(Node node) {
  nodes_.push_back(node);
  return static_cast<Term>(nodes_.size() - 1);
}

Terms::Term Terms::entry(std::uint32_t name) { return make({kEntry, 0, name, 0}); }
Terms::Term Terms::literal(std::uint32_t text) { return make({kLiteral, 0, text, 0}); }
Terms::Term Terms::changed(std::uint32_t name, std::uint32_t line) {
  return make({kChanged, 0, name, line});
}
Terms::Term Terms::memory(std::uint32_t line) { return make({kMemory, 0, 0, line}); }
Terms::Term Terms::negation(Term operand) { return make({kNegation, '-', operand, 0}); }

Terms::Term Terms::binary(char op, Term first, Term second) {
  return make({kBinary, op, first, second});
}

Terms::Term Terms::read(std::uint32_t text, Term memory) { return make({kRead, 0, text, memory}); }

// Values chain outwards from the read: v and then w give argument(argument(read, v), w).
Terms::Term Terms::argument(Term read, Term value) { return make({kArgument, 0, read, value}); }

std::optional<bool> Terms::equal(Term first, Term second) {
  constexpr std::size_t kBudget = 1 << 16;
  compared_.clear();
  budget_ = kBudget;
  bool result = same(first, second);
  // A budget used up means no answer even if the last pair had just settled the comparison, since
  // the result may rest on pairs that were never visited.
  if (budget_ == 0) return std::nullopt;
  return result;
}

// The structural comparison, remembering each pair it has decided so that
// a shared subterm is compared once. An exhausted budget answers "not the
// same", which equal() then reports as no answer.
bool Terms::same(Term first, Term second) {
  if (first == second) return true;
  if (budget_ == 0) return false;
  --budget_;
  const Node& x = nodes_[first];
  const Node& y = nodes_[second];
  if (x.kind != y.kind || x.op != y.op) return false;
  // The smaller number goes in the high half, so 3 with 7 and 7 with 3 share one entry.
  std::uint64_t pair = std::uint64_t{std::min(first, second)} << 32 | std::max(first, second);
  if (const bool* known = compared_.find(pair)) return *known;
  bool result = false;
  switch (x.kind) {
    case kEntry:
    case kLiteral:
    case kChanged:
    case kMemory:
      result = x.a == y.a && x.b == y.b;
      break;
    case kNegation:
      result = same(x.a, y.a);
      break;
    case kBinary:
      // Only + and * get the second try with crossed operands, so a + b equals b + a but a - b
      // does not equal b - a.
      result = (same(x.a, y.a) && same(x.b, y.b)) ||
               ((x.op == '+' || x.op == '*') && same(x.a, y.b) && same(x.b, y.a));
      break;
    case kRead:
      result = x.a == y.a && same(x.b, y.b);
      break;
    case kArgument:
      // Chains of different lengths end up comparing a kRead with a kArgument, which differ in
      // kind.
      result = same(x.b, y.b) && same(x.a, y.a);
      break;
  }
  // Once the budget is gone a false stored here may be wrong, but equal() then discards the result
  // and empties the table before its next comparison.
  compared_[pair] = result;
  return result;
}

std::string Terms::show(Term term) const {
  std::string out;
  show(term, 0, out);
  return out;
}

void Terms::show(Term term, int depth, std::string& out) const {
  constexpr int kDepth = 4;
  const Node& node = nodes_[term];
  // Depths 0 to 4 are written out; anything deeper becomes "...".
  if (depth > kDepth) {
    out += "...";
    return;
  }
  // Only a binary operand needs parentheses: (a + b) * c, -(a - b), but -a.
  auto operand = [&](Term t) {
    bool nested = nodes_[t].kind == kBinary;
    if (nested) out += '(';
    show(t, depth + 1, out);
    if (nested) out += ')';
  };
  switch (node.kind) {
    case kEntry:
    case kLiteral:
      out += texts_.text(node.a);
      break;
    case kChanged:  // x@5: what line 5 left in x
      out += texts_.text(node.a);
      out += "@" + std::to_string(node.b);
      break;
    case kMemory:
      out += "@" + std::to_string(node.b);
      break;
    case kNegation:
      out += '-';
      operand(node.a);
      break;
    case kBinary:
      operand(node.a);
      out += std::string(" ") + node.op + " ";
      operand(node.b);
      break;
    case kRead:
      out += texts_.text(node.a);  // a[i]+1@5: read from what line 5 left in memory
      if (nodes_[node.b].b != 0) out += "@" + std::to_string(nodes_[node.b].b);
      break;
    case kArgument:
      // The read's text already spells its names, so their values are skipped and the depth stays
      // as it was.
      show(node.a, depth, out);
      break;
  }
}

void Terms::reserve(std::size_t nodes) {
  if (nodes <= nodes_.capacity()) return;
  nodes_.reserve(nodes);
  // The address is taken after reserving, which may move the nodes, and the advice covers only the
  // room not yet filled.
  advise_huge_pages(nodes_.data() + nodes_.size(), (nodes - nodes_.size()) * sizeof(Node));
}

// Every term and text number given out so far becomes invalid. The texts go together with the
// owned strings that they may view.
void Terms::clear() {
  nodes_.clear();
  texts_.clear();
  owned_.clear();
}

}  // namespace blocos
