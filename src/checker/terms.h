// The values the checker computes with: terms over the values the
// variables and the memory held when the block began. A term is made once
// for each line that computes one, and a copy shares its source's term, so
// most comparisons end at once on the same number; otherwise two terms are
// compared by their structure, + and * commutative and every other operator
// uninterpreted: a - b is never b - a. No table keyed by terms outlives a
// comparison, so the work per line stays the same however long the block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/flat_map.h"
#include "text/prefetch.h"
#include "text/text_hash.h"
#include "text/text_ids.h"

namespace blocos {

class Terms {
 public:
  using Term = std::uint32_t;

  // The number of a text (a name, a literal, a read's text), kept for the
  // block. A view must outlive clear(); an owned text is copied.
  std::uint32_t text_number(std::string_view text) { return texts_.id(text); }
  std::uint32_t text_number(const TextKey& key) { return texts_.id(key); }
  std::uint32_t owned_text_number(const std::string& text);
  // The same text made ready for text_number(), on any thread.
  const TextKeys& text_keys() const { return texts_.keys(); }
  void prefetch(const TextKey& key) const { texts_.prefetch(key); }
  std::optional<std::uint32_t> find_text(const TextKey& key) const { return texts_.find(key); }
  std::size_t texts() const { return texts_.size(); }
  // Starts fetching the node of `term`, which need not be one yet.
  void prefetch(Term term) const {
    if (term < nodes_.size()) prefetch_to_read(&nodes_[term]);
  }

  Term entry(std::uint32_t name);  // the name's value at the block's start
  Term literal(std::uint32_t text);
  Term changed(std::uint32_t name, std::uint32_t line);  // what an opaque line left in the name
  Term memory(std::uint32_t line);                       // memory after line (0: at the start)
  Term negation(Term operand);
  Term binary(char op, Term first, Term second);
  // A read of memory and names, such as a[i]+1: its text and the memory it
  // reads, then each of its names' values in order, added by argument().
  Term read(std::uint32_t text, Term memory);
  Term argument(Term read, Term value);

  // Whether two terms are equal. Gives no answer when the comparison would
  // visit more than a fixed number of pairs of terms.
  std::optional<bool> equal(Term first, Term second);

  // The term as an expression, cut short past a few levels. What an opaque
  // line left is marked with the line: x@5, and a[i]+1@5 for a read of the
  // memory line 5 left.
  std::string show(Term term) const;

  void clear();
  // Room for `nodes` terms, not written until they are made: a block that
  // makes that many then never moves its terms, nor faults them in a small
  // page at a time.
  void reserve(std::size_t nodes);

 private:
  enum Kind : std::uint8_t {
    kEntry,
    kLiteral,
    kChanged,
    kMemory,
    kNegation,
    kBinary,
    kRead,
    kArgument
  };
  struct Node {
    Kind kind;
    char op;
    std::uint32_t a;
    std::uint32_t b;
  };
  Term make(Node node);
  bool same(Term first, Term second);
  void show(Term term, int depth, std::string& out) const;

  std::vector<Node> nodes_;
  // For the comparison under way: the pairs found equal or not, and how
  // many pairs it may still visit.
  FlatMap<std::uint64_t, bool, NumberHash> compared_;
  std::size_t budget_ = 0;
  TextIds texts_;
  std::deque<std::string> owned_;
};

}  // namespace blocos
