// Which lines record an expression.
#include "expression.h"

namespace blocos {

// Checks that every field is present before dereferencing any, then builds the expression from
// views into the line's text.
std::optional<se> recorded_expression(const Fields& fields) {
  if (!fields.assignment || fields.jump || !fields.op) return std::nullopt;
  if (!fields.target || !fields.first || !fields.second) return std::nullopt;
  // In b=a+b; the second operand is "b;", equal to target b only without its ";"; the assignment
  // overwrites a value the expression needs.
  if (*fields.target == operand_name(*fields.first) ||
      *fields.target == operand_name(*fields.second)) {
    return std::nullopt;
  }
  return se{*fields.target, *fields.first, *fields.second, *fields.op, fields.unary};
}

}  // namespace blocos
