// Which lines record an expression, compute one, or end one.
#include "line_fields.h"
#include "optimizer.h"

namespace blocos {

std::optional<se> recorded_expression(std::string_view line) {
  if (!is_assignment(line) || is_jump(line)) return std::nullopt;
  std::optional<char> op = line_operator(line);
  if (!op) return std::nullopt;
  std::optional<std::string_view> target = target_of(line);
  std::optional<std::string_view> first = first_operand(line, *op);
  std::optional<std::string_view> second = second_operand(line, *op);
  if (!target || !first || !second) return std::nullopt;
  if (*target == operand_name(*first) || *target == operand_name(*second)) {
    return std::nullopt;
  }
  return se{*target, *first, *second, *op};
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
