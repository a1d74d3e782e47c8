// The common-subexpression pass, one line at a time. A line is met by the
// live records of its block in the order they were made; the first whose
// expression it computes rewrites it, and the new text meets only the
// records made after that one. Then the line ends the records it touches,
// and records its own expression.
#include "cse_pass.h"

namespace blocos {

BlockPass::BlockPass(TextArena& kept, PassLog* log) : texts_(&kept), log_(log) {
  if (log_ != nullptr) live_.log_ends_to(&ended_);
}

std::string_view BlockPass::line(std::string_view text, std::size_t position) {
  Fields fields = fields_of(text);
  if (!fields.assignment) return text;
  std::optional<std::string_view> target = fields.target;
  std::optional<std::size_t> first_rewriter;
  std::size_t from = 0;
  // Only a line that would record its expression can be rewritten: a jump
  // or a line with a missing field is never compared, and one that assigns
  // an operand of its own expression ends every record of that expression
  // before they compare.
  std::optional<Expression> expression = expression_of(fields);
  while (expression) {
    std::optional<LiveExpressions::Found> found = live_.earliest(expression->key, from);
    if (!found) break;
    scratch_.clear();
    append_rewrite(scratch_, text, found->expression.operador,
                   found->expression.operando2.back() == ';');
    std::string_view before = text;
    text = texts_->store(scratch_);
    if (log_ != nullptr) {
      log_->rewrote(position, before, text, found->expression.operador, found->position);
    }
    fields = fields_of(text);
    expression = expression_of(fields);
    if (!first_rewriter) first_rewriter = found->position;
    from = found->position + 1;
  }
  // A rewrite keeps the text up to the first "=", and with it the target,
  // unless the line began with "=": the records from the first rewriter on
  // then meet the new target.
  std::optional<std::uint32_t> holder = fields.target ? names_.find(*fields.target)
                                                      : std::nullopt;
  if (!first_rewriter || fields.target == target) {
    if (holder) live_.end_made_before(*holder, LiveExpressions::kForever);
    log_ends(position, fields.target);
  } else {
    end_records(target, *first_rewriter);
    log_ends(position, target);
    if (holder) live_.end_made_from(*holder, *first_rewriter);
    log_ends(position, fields.target);
  }
  if (expression) record(*expression, holder, position);
  return text;
}

std::optional<BlockPass::Expression> BlockPass::expression_of(const Fields& fields) {
  std::optional<se> expression = recorded_expression(fields);
  if (!expression) return std::nullopt;
  return Expression{*expression,
                    ExpressionKey{names_.id(expression->operando1),
                                  names_.id(expression->operando2), expression->operacao}};
}

void BlockPass::end_records(std::optional<std::string_view> target, std::size_t before) {
  if (!target) return;
  if (std::optional<std::uint32_t> name = names_.find(*target)) {
    live_.end_made_before(*name, before);
  }
}

void BlockPass::record(const Expression& expression, std::optional<std::uint32_t> holder,
                       std::size_t position) {
  const se& e = expression.expression;
  auto name_of = [&](std::string_view operand, std::uint32_t operand_id) {
    std::string_view name = operand_name(operand);
    if (name.empty()) return LiveExpressions::kNoName;
    return name.size() == operand.size() ? operand_id : names_.id(name);
  };
  std::uint32_t names[3] = {name_of(e.operando1, expression.key.operando1),
                            name_of(e.operando2, expression.key.operando2),
                            holder ? *holder : names_.id(e.operador)};
  if (names[1] == names[0]) names[1] = LiveExpressions::kNoName;
  if (names[2] == names[0] || names[2] == names[1]) names[2] = LiveExpressions::kNoName;
  live_.record(e, expression.key, names, position);
}

void BlockPass::log_ends(std::size_t position, std::optional<std::string_view> variable) {
  if (ended_.empty()) return;
  for (const LiveExpressions::Ended& end : ended_) {
    log_->ended(position, end.position, *variable, end.holder);
  }
  ended_.clear();
}

void BlockPass::end_block() {
  names_.clear();
  live_.clear();
  own_texts_.reset();
}

}  // namespace blocos
