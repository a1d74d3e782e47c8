// The common-subexpression pass over a block, fed one line at a time in
// order: each line's final text is known as soon as it has been fed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "optimizer/line_fields.h"
#include "optimizer/live_expressions.h"
#include "optimizer/text_arena.h"

namespace blocos {

class BlockPass {
 public:
  // Takes the next line of the block (`position` grows along the block) and
  // gives its text after the pass, valid until end_block().
  std::string_view line(std::string_view text, std::size_t position);
  void end_block();

 private:
  // The expression a line records, with the key it is found by.
  struct Expression {
    se expression;
    ExpressionKey key;
  };
  // The key of `expression`, numbering its operands if need be.
  Expression expression_of(const se& expression);
  // Its key if both operands have numbers; else no record has it.
  std::optional<ExpressionKey> known_key(const se& expression) const;
  void end_records(std::optional<std::string_view> target, std::size_t before);
  // `holder` is the number of the recorded variable's name, if it has one.
  void record(const Expression& expression, std::optional<std::uint32_t> holder,
              std::size_t position);

  Names names_;
  LiveExpressions live_;
  TextArena arena_;
  std::string scratch_;
};

}  // namespace blocos
