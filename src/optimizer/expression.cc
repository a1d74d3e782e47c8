// Which lines record an expression, compute one, or end one.
#include "line_fields.h"
#include "optimizer.h"

namespace blocos {

std::optional<se> recorded_expression(std::string_view line) {
  return recorded_expression(fields_by_rules(line));
}

std::optional<se> recorded_expression(const Fields& fields) {
  if (!fields.assignment || fields.jump || !fields.op) return std::nullopt;
  if (!fields.target || !fields.first || !fields.second) return std::nullopt;
  if (*fields.target == operand_name(*fields.first) ||
      *fields.target == operand_name(*fields.second)) {
    return std::nullopt;
  }
  return se{*fields.target, *fields.first, *fields.second, *fields.op};
}

bool computes(std::string_view line, const se& expression) {
  if (is_jump(line)) return false;
  std::optional<char> op = line_operator(line);
  if (op != expression.operacao || !target_of(line)) return false;
  return first_operand(line, *op) == expression.operando1 &&
         second_operand(line, *op) == expression.operando2;
}

bool ends_expression(std::string_view target, const se& expression) {
  return target == operand_name(expression.operando1) ||
         target == operand_name(expression.operando2);
}

}  // namespace blocos
