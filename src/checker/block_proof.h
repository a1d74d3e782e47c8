// The proof of one block: both programs run side by side from the same
// state, one line at a time. A line is proved when it has the same effect
// in both: the same text (and so, the states being equal, the same values
// of everything it reads or may change), or an assignment that only reads
// values and gives the same variable the same term. Each proved line keeps
// the two states equal, so one state serves both, and the first line that
// is not proved ends the proof of its block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/checked_line.h"
#include "checker/checker.h"
#include "checker/terms.h"

namespace blocos {

class BlockProof {
 public:
  static constexpr std::size_t kFewNames = std::size_t{1} << 12;

  // Runs line `number` of the block, as read and as optimized. Gives why it
  // is not proved, if it is not.
  std::optional<Reason> line(std::string_view input, std::string_view output, std::uint32_t number);
  // The keys of the names of lines already read, where they were made: one
  // for each operand of a value that is no read of memory, and the target's.
  struct Keys {
    const TextKey* input_operands = nullptr;
    const TextKey* input_target = nullptr;
    const TextKey* output_operands = nullptr;
  };
  // The same for the line already read: `output` is none when the optimized
  // text is the one read.
  std::optional<Reason> line(const CheckedLine& input, const CheckedLine* output,
                             std::uint32_t number, const Keys& keys);
  void start_block();
  // Room for the terms and bindings of a block of `lines` lines, made once
  // for the longest of the blocks to be proved.
  void reserve(std::size_t lines);

  // What makes the keys of the names the proof looks up, for threads that
  // read lines ahead of it.
  const TextKeys& name_keys() const { return terms_.text_keys(); }
  // Whether the names are few enough that their slots and bindings stay in
  // the cache: fetching them ahead would only look each up twice.
  bool few_names() const { return terms_.texts() < kFewNames; }
  // Starts fetching what a look-up of the name `key` reads first: its
  // slot; then, once that is fetched, its binding.
  void prefetch_name(const TextKey& key) const { terms_.prefetch(key); }
  void prefetch_binding(const TextKey& key) const;
  // And once the binding is fetched, the term it holds.
  void prefetch_term(const TextKey& key) const;

 private:
  // What a variable holds, and the line that put it there (0: the block's
  // start). `certain` when that line assigned it, not one that may have.
  struct Binding {
    Terms::Term term = 0;
    std::uint32_t epoch = 0;
    std::uint32_t line = 0;
    bool certain = false;
    bool set = false;
  };

  // A name's binding, by its text or by its key.
  Binding& binding(std::string_view name) { return binding_of(terms_.text_number(name)); }
  Binding& binding(const TextKey& name) { return binding_of(terms_.text_number(name)); }
  Binding& binding_of(std::uint32_t number);
  Terms::Term value_of(const ValueExpression& value, const TextKey* keys);
  void apply(const CheckedLine& line, std::uint32_t number, const Keys& keys);
  // Gives the target of the kValue line `line` its value.
  void assign(const CheckedLine& line, Terms::Term value, std::uint32_t number, const Keys& keys);
  // A name's binding, whatever it held, to be given a value: what it held
  // is never made into a term.
  Binding& slot_of(std::uint32_t number) {
    if (number >= bindings_.size()) bindings_.resize(number + 1);
    return bindings_[number];
  }
  template <typename Name>
  void bind(const Name& name, Terms::Term term, std::uint32_t line, bool certain) {
    slot_of(terms_.text_number(name)) = Binding{term, epoch_, line, certain, true};
  }
  // Why the two values of a rewritten line differ.
  Reason different_values(const CheckedLine& input, const CheckedLine& output, Terms::Term in,
                          Terms::Term out);
  // What changed, since line `since`, of what the line as read reads.
  void find_change(const CheckedLine& input, std::uint32_t since, Reason& why);

  LineReader input_reader_;
  LineReader output_reader_;
  Terms terms_;
  std::vector<Binding> bindings_;  // by name number
  // Lines that may change every variable: bindings of an older epoch hold
  // what the latest of them left.
  std::uint32_t epoch_ = 0;
  std::uint32_t everything_line_ = 0;
  Terms::Term memory_ = 0;
  std::uint32_t memory_line_ = 0;
};

}  // namespace blocos
