// Recording, computing and ending an expression, by the rules.
#include "expression_rules.h"

#include "field_rules.h"

namespace blocos::oracle {

// Answers the direct pass's questions about an expression by reading fields through the field
// rules and comparing their texts.
std::optional<se> recorded_expression(std::string_view line) {
  return blocos::recorded_expression(fields_by_rules(line));
}

bool computes(std::string_view line, const se& expression) {
  if (is_jump(line)) return false;
  std::optional<char> op = line_operator(line);
  if (op != expression.operacao || !target_of(line)) return false;
  // A missing operand is an empty optional, which never equals a text, so such a line computes
  // nothing.
  return first_operand(line, *op) == expression.operando1 &&
         second_operand(line, *op) == expression.operando2;
}

bool ends_expression(std::string_view target, const se& expression) {
  return target == operand_name(expression.operando1) ||
         target == operand_name(expression.operando2);
}

}  // namespace blocos::oracle
