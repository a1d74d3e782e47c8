// The expression a line records, as the common-subexpression pass keeps it.
#pragma once

#include <optional>
#include <string_view>

#include "optimizer/line_fields.h"

namespace blocos {

// The recorded expression of one line (`subexpressao`; `se` is not "if":
// see doc/glossary.md). Its texts view the recording line's text, which no
// later step changes.
struct se {
  std::string_view operador;   // the variable that holds the value, not the operator
  std::string_view operando1;
  std::string_view operando2;
  char operacao;               // the operator, one of vet
  bool unary = false;          // y=-a: see Fields::unary
};

// The expression a line records, if any: an assignment that is not a jump,
// with an operator and every field, whose target is not one of its operands.
std::optional<se> recorded_expression(const Fields& fields);

namespace expression_detail {

// Whether two texts, neither empty, differ: most names that differ differ
// in size or in their last byte, with no call to compare them, and told by
// one branch, since which of the two tells varies from line to line.
inline bool differ(std::string_view a, std::string_view b) {
  return (static_cast<unsigned>(a.size() != b.size()) |
          static_cast<unsigned>(a.back() != b.back())) != 0 ||
         a != b;
}

}  // namespace expression_detail

// The same, told from a line's scan: whether it records its expression.
inline bool records_expression(const ScannedLine& line) {
  if (!line.assignment || line.jump || line.op == 0) return false;
  if (line.target.empty() || line.first.empty() || line.second.empty()) return false;
  auto not_named = [&line](std::string_view operand, std::size_t name) {
    return name == 0 ||
           expression_detail::differ(line.target, std::string_view(operand.data(), name));
  };
  return not_named(line.first, line.first_name) && not_named(line.second, line.second_name);
}

}  // namespace blocos
