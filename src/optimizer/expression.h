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

}  // namespace blocos
