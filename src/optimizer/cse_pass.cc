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
  std::optional<se> expression = recorded_expression(fields);
  // Each rewrite only adds a blank to the kept head, and the fields read the
  // same with one blank there as with many: the chain is followed on the
  // line rewritten once to take each holder, and the line's text is made
  // once, at its end, so a chain costs the length of its last text.
  std::optional<se> rewriter;
  std::size_t rewrites = 0;
  while (expression) {
    std::optional<ExpressionKey> key = known_key(*expression);
    if (!key) break;
    std::optional<LiveExpressions::Found> found = live_.earliest(*key, from);
    if (!found) break;
    rewriter = se{names_.text(found->holder), names_.text(found->key.operando1),
                  names_.text(found->key.operando2), found->key.operacao, found->key.unary};
    ++rewrites;
    scratch_.clear();
    append_rewrite(scratch_, text, rewriter->operador, rewriter->operando2.back() == ';');
    fields = fields_of(scratch_);
    expression = recorded_expression(fields);
    if (log_ != nullptr) log_step(position, text, *rewriter, rewrites, found->position);
    if (!first_rewriter) first_rewriter = found->position;
    from = found->position + 1;
  }
  if (rewriter) {
    scratch_.clear();
    append_rewrite(scratch_, text, rewriter->operador, rewriter->operando2.back() == ';',
                   rewrites);
    text = texts_->store(scratch_);
    fields = fields_of(text);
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
  if (std::optional<se> recorded = recorded_expression(fields)) {
    record(expression_of(*recorded), holder, position);
  }
  return text;
}

std::optional<ExpressionKey> BlockPass::known_key(const se& expression) const {
  std::optional<std::uint32_t> operando1 = names_.find(expression.operando1);
  std::optional<std::uint32_t> operando2 = names_.find(expression.operando2);
  if (!operando1 || !operando2) return std::nullopt;
  return ExpressionKey{*operando1, *operando2, expression.operacao, expression.unary};
}

BlockPass::Expression BlockPass::expression_of(const se& expression) {
  return Expression{expression,
                    ExpressionKey{names_.id(expression.operando1),
                                  names_.id(expression.operando2), expression.operacao,
                                  expression.unary}};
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
  std::uint32_t holder_id = holder ? *holder : names_.id(e.operador);
  std::uint32_t names[3] = {name_of(e.operando1, expression.key.operando1),
                            name_of(e.operando2, expression.key.operando2), holder_id};
  if (names[1] == names[0]) names[1] = LiveExpressions::kNoName;
  if (names[2] == names[0] || names[2] == names[1]) names[2] = LiveExpressions::kNoName;
  live_.record(expression.key, holder_id, names, position);
}

void BlockPass::log_step(std::size_t position, std::string_view line, const se& rewriter,
                         std::size_t steps, std::size_t reused) {
  step_.clear();
  append_rewrite(step_, line, rewriter.operador, rewriter.operando2.back() == ';', steps);
  std::string_view after = texts_->store(step_);
  log_->rewrote(position, steps == 1 ? line : last_step_, after, rewriter.operador, reused);
  last_step_ = after;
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
