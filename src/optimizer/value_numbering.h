// Local value numbering over a block, fed one line at a time in order, like
// the common-subexpression pass: each line's final text is known as soon as
// it has been fed. Unlike that pass it compares values, not texts:
//   x = a + b
//   y = x          y holds the value of x
//   x = 5          x no longer holds a+b, but y still does
//   z = b + a      the same value as a+b: rewritten to "z= y"
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "optimizer/live_expressions.h"
#include "optimizer/prepared_statement.h"
#include "optimizer/text_arena.h"
#include "text/chunked_vector.h"
#include "text/flat_map.h"
#include "text/text_hash.h"

namespace blocos {

// Told what the pass reused, for the explanations:
//   2  x = a + b     computed
//   3  y = x         since
//   4  x = 5
//   5  z = b + a     rewritten "z= y": `b+a` is `a+b`, held by y since 3
class ValueLog {
 public:
  virtual ~ValueLog() = default;
  // Line `position` went from `before` to `after` by taking `holder`, which
  // has held the value since line `since`; line `computed` first computed it.
  virtual void reused(std::size_t position, std::string_view before, std::string_view after,
                      std::string_view holder, std::size_t computed, std::size_t since) = 0;
};

class ValueNumberingPass {
 public:
  static constexpr std::size_t kCollectEvery = std::size_t{1} << 16;
  static constexpr std::uint32_t kNone = UINT32_MAX;
  static constexpr std::size_t kNoBlock = SIZE_MAX;
  // Names few enough that their slots and states stay in the cache:
  // fetching those ahead would only look each name up once more.
  static constexpr std::size_t kFewNames = std::size_t{1} << 12;

  // Rewritten texts live until end_block().
  ValueNumberingPass() = default;
  // Rewritten texts go to `kept`, which keeps them past the block; what the
  // pass reuses is told to `log` when there is one. Values that no later
  // line can reach are let go once the values and holders made since the
  // last time number more than `collect_every` (and twice what was kept).
  ValueNumberingPass(TextArena& kept, ValueLog* log, std::size_t collect_every = kCollectEvery)
      : texts_(&kept), log_(log), collect_every_(collect_every), collect_at_(collect_every) {}
  ValueNumberingPass(const ValueNumberingPass&) = delete;
  ValueNumberingPass& operator=(const ValueNumberingPass&) = delete;

  // Takes the next line of the block (`position` grows along the block) and
  // gives its text after the pass, valid until end_block() (or as long as
  // `kept`).
  std::string_view line(std::string_view text, std::size_t position);
  // The same for a line that this pass's preparer() prepared beforehand,
  // perhaps on another thread while the pass took the lines before it.
  std::string_view line(std::string_view text, const PreparedStatement& prepared,
                        std::size_t position);
  StatementPreparer preparer() const { return StatementPreparer(name_ids_.keys()); }
  // Start fetching what a line to be fed soon, `later`, looks up: the slots
  // of its names; then, once those are fetched, their states.
  void prefetch_names(const PreparedStatement& later) const;
  void prefetch_states(const PreparedStatement& later) const;
  // Then, once its operands' states are fetched, the slot of its
  // expression; once that is, its value; and then the state of the value's
  // holder. What each step found is kept for the next, and for the line.
  struct Ahead {
    bool expression = false;  // else the line looks up no expression, or not yet
    std::uint32_t op = 0;     // in kOperators
    std::uint64_t key = 0;
    std::uint32_t value = kNone;
    // The numbers of the line's target and operands, kNone for a name
    // that had none yet, in the block counted `block` (none: not found).
    std::size_t block = kNoBlock;
    std::uint32_t target = kNone;
    std::uint32_t first = kNone;
    std::uint32_t second = kNone;
  };
  // Filled in place: the steps of the lines ahead are kept where they are.
  void prefetch_expression(const PreparedStatement& later, Ahead& ahead) const;
  void prefetch_value(Ahead& later) const;
  void prefetch_holder(const Ahead& later) const;
  // A prepared line fed with what prefetch_expression() found of it some
  // lines before: the numbers its names had then are theirs still, in the
  // same block, and are not looked up again.
  std::string_view line(std::string_view text, const PreparedStatement& prepared,
                        const Ahead& ahead, std::size_t position);
  void end_block();

 private:
  // A name's state; its text is the one its number was given for.
  // The stamp of a variable that holds the value it was read with, and so
  // is no holder: a holder's stamp is never this.
  static constexpr std::uint32_t kNoStamp = 0;
  struct Name {
    std::uint32_t value = kNone;  // kNone: not read or set since `epoch`
    std::uint32_t epoch = 0;      // the value holds only while this is current
    std::uint32_t stamp = 0;      // when it began to hold its value
    std::uint32_t since = 0;      // the line where it began to (lines are numbered in 32 bits)
  };
  // The variables that have held a value, oldest first; an entry whose
  // variable moved on (its stamp changed) is stale and skipped.
  struct Holder {
    std::uint32_t name;
    std::uint32_t stamp;
    std::uint32_t next = kNone;
  };
  struct Value {
    // The first holder's text when it is short and the holder has not moved
    // on: a rewrite then copies it from here, not from where the text lies.
    std::uint64_t first_word = 0;
    std::uint32_t first_holder = kNone;
    std::uint32_t last_holder = kNone;
    std::uint32_t computed = 0;  // the line whose expression made it, if any
    // The first holder's name and stamp, read with the value.
    std::uint32_t first_name = kNone;
    std::uint32_t first_stamp = 0;
    std::uint32_t first_size = PackedText::kUnknown;
  };

  // A name's text and the number it is known to have, kNone if unknown.
  struct Named {
    const TextKey& key;
    std::uint32_t id = kNone;
  };
  std::string_view run(std::string_view text, const PreparedStatement& prepared,
                       const Ahead& ahead, std::size_t position);
  std::uint32_t id_of(const Named& name) {
    return name.id != kNone ? name.id : name_ids_.id(name.key);
  }
  std::uint32_t new_value();
  std::uint32_t value_of(const Named& operand);
  // `second` is none for the unary minus and the literal.
  std::uint32_t value_of_expression(char op, const Named& first, const Named* second,
                                    std::size_t position);
  std::optional<std::uint32_t> oldest_holder(std::uint32_t value);
  void assign(const Named& name, std::uint32_t value, std::size_t position);
  // `text` is the holder's, when it is at hand.
  void add_holder(std::uint32_t name, std::uint32_t stamp, std::uint32_t value,
                  const TextKey* text = nullptr);
  // The text of `holder`, the value's first, to be copied into a line.
  std::string_view holder_text(const Value& value, std::uint32_t holder,
                               char (&bytes)[sizeof(std::uint64_t)]) const;
  // Gives `name` a new value that nothing else holds.
  void forget(const Named& name, std::size_t position);

  Name& name(std::uint32_t id) {
    if (id >= names_.size()) names_.resize(id + 1);
    return names_[id];
  }

  // Letting go of what no later line can reach: see value_numbering.cc.
  void collect();
  std::vector<std::uint8_t> reachable_values() const;
  void keep_only(const std::vector<std::uint8_t>& reachable);
  void keep_current_holders();
  // Numbers the reachable values again, in the same order, and keeps only
  // the entries and the names' values among them.
  void renumber(const std::vector<std::uint8_t>& reachable);

  // The operators an expression's value is keyed by: the four binary ones,
  // the unary minus and the literal (whose operand is its text's number).
  static constexpr std::string_view kOperators = "+-*/~#";
  // Where `op` is in kOperators, found by comparing with each in turn: a
  // search of the text would be a call, on every line.
  static constexpr std::uint32_t operator_index(char op) {
    std::uint32_t index = 0;
    while (index + 1 < kOperators.size() && kOperators[index] != op) ++index;
    return index;
  }
  Names name_ids_;
  ChunkedVector<Name, true> names_;
  // For each operator, (first operand's value, second's) -> the value + 1.
  FlatMap<std::uint64_t, std::uint32_t, NumberHash> expressions_[kOperators.size()];
  // The same entries, in the order they were made.
  struct Key {
    std::uint32_t op;  // in kOperators
    std::uint32_t a;
    std::uint32_t b;
    std::uint32_t value;
  };
  ChunkedVector<Key> keys_;
  ChunkedVector<Value> values_;
  ChunkedVector<Holder> holders_;
  std::uint32_t epoch_ = 0;  // grows at each line that may change every variable
  std::size_t blocks_ = 0;   // the blocks ended
  // The names that hold a value since `epoch_` began: a collection looks
  // at these, not at every name the block has had.
  std::vector<std::uint32_t> current_;
  std::uint32_t stamps_ = 0;
  TextArena own_texts_;
  TextArena* texts_ = &own_texts_;
  ValueLog* log_ = nullptr;
  std::size_t collect_every_ = kCollectEvery;
  std::size_t collect_at_ = kCollectEvery;
  // Whether a variable has left a value since the last collection: until
  // one does, every value stays reachable and every holder current, and a
  // collection, as in a block whose variables are each set once, would let
  // nothing go.
  bool moved_ = false;
  std::string scratch_;
};

}  // namespace blocos
