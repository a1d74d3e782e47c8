// The common-subexpression pass, one line at a time. A line is met by the
// live records of its block in the order they were made; the first whose
// expression it computes rewrites it, and the new text meets only the
// records made after that one. Then the line ends the records it touches,
// and records its own expression.
#include "cse_pass.h"

#include "optimizer/line_fields.h"

namespace blocos {

namespace {

// The record of `live` that rewrites `text`, made at or after `from`.
std::optional<LiveExpressions::Found> rewriter(const LiveExpressions& live,
                                               std::string_view text,
                                               std::size_t from) {
  if (is_jump(text)) return std::nullopt;
  std::optional<char> op = line_operator(text);
  if (!op) return std::nullopt;
  std::optional<std::string_view> target = target_of(text);
  std::optional<std::string_view> first = first_operand(text, *op);
  std::optional<std::string_view> second = second_operand(text, *op);
  if (!target || !first || !second) return std::nullopt;
  // Every record of this expression depends on the same operands, so a
  // line that assigns one of them ends them all before they compare.
  if (*target == operand_name(*first) || *target == operand_name(*second)) {
    return std::nullopt;
  }
  return live.earliest(ExpressionKey{*first, *second, *op}, from);
}

}  // namespace

std::string_view BlockPass::line(std::string_view text, std::size_t position) {
  if (!is_assignment(text)) return text;
  std::optional<std::string_view> target = target_of(text);
  std::optional<std::size_t> first_rewriter;
  std::size_t from = 0;
  while (target) {
    std::optional<LiveExpressions::Found> found = rewriter(live_, text, from);
    if (!found) break;
    scratch_.clear();
    append_rewrite(scratch_, text, found->expression.operador,
                   found->expression.operando2.back() == ';');
    text = arena_.store(scratch_);
    if (!first_rewriter) first_rewriter = found->position;
    from = found->position + 1;
  }
  // A rewrite keeps the text up to the first "=", and with it the target,
  // unless the line began with "=": the records from the first rewriter on
  // then meet the new target.
  std::optional<std::string_view> new_target = target_of(text);
  if (!first_rewriter || new_target == target) {
    if (target) live_.end_made_before(*target, LiveExpressions::kForever);
  } else {
    live_.end_made_before(*target, *first_rewriter);
    if (new_target) live_.end_made_from(*new_target, *first_rewriter);
  }
  if (std::optional<se> expression = recorded_expression(text)) {
    live_.record(*expression, position);
  }
  return text;
}

void BlockPass::end_block() {
  live_.clear();
  arena_.reset();
}

}  // namespace blocos
