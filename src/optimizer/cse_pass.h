// The common-subexpression pass over a block, fed one line at a time in
// order: each line's final text is known as soon as it has been fed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "optimizer/line_fields.h"
#include "optimizer/live_expressions.h"
#include "optimizer/text_arena.h"

namespace blocos {

// Told what the pass does, for the explanations: every rewrite step, and
// every record that an assignment ended. Positions are the ones the lines
// were given with; texts stay valid as long as the pass's texts do.
class PassLog {
 public:
  virtual ~PassLog() = default;
  // Line `position` went from `before` to `after` by taking `holder`, the
  // variable that holds the expression line `reused` recorded.
  virtual void rewrote(std::size_t position, std::string_view before, std::string_view after,
                       std::string_view holder, std::size_t reused) = 0;
  // Line `position` assigned `variable`, which ended the expression that line
  // `recorded` recorded: its holder, or one of its operands.
  virtual void ended(std::size_t position, std::size_t recorded, std::string_view variable,
                     bool holder) = 0;
};

class BlockPass {
 public:
  // Rewritten texts live until end_block().
  BlockPass() = default;
  // Rewritten texts go to `kept`, which keeps them past the block; what the
  // pass does is told to `log` when there is one.
  BlockPass(TextArena& kept, PassLog* log);
  BlockPass(const BlockPass&) = delete;
  BlockPass& operator=(const BlockPass&) = delete;

  // Takes the next line of the block (`position` grows along the block) and
  // gives its text after the pass, valid until end_block() (or as long as
  // `kept`).
  std::string_view line(std::string_view text, std::size_t position);
  void end_block();

 private:
  // The expression a line records, with the key it is found by.
  struct Expression {
    se expression;
    ExpressionKey key;
  };
  std::optional<Expression> expression_of(const Fields& fields);
  void end_records(std::optional<std::string_view> target, std::size_t before);
  // `holder` is the number of the recorded variable's name, if it has one.
  void record(const Expression& expression, std::optional<std::uint32_t> holder,
              std::size_t position);

  // Tells the log the records just ended by `variable`'s assignment.
  void log_ends(std::size_t position, std::optional<std::string_view> variable);

  Names names_;
  LiveExpressions live_;
  TextArena own_texts_;
  TextArena* texts_ = &own_texts_;
  PassLog* log_ = nullptr;
  std::vector<LiveExpressions::Ended> ended_;
  std::string scratch_;
};

}  // namespace blocos
