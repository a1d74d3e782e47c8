// The optimizer: cuts the program into its basic blocks and removes repeated
// expressions inside each block.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "leaders/leaders.h"
#include "optimizer/line_fields.h"
#include "text/text.h"

namespace blocos {

// The recorded expression of one line (`subexpressao`; `se` is not "if":
// see doc/glossary.md). Its texts view the recording line's text, which no
// later step changes.
struct se {
  std::string_view operador;   // the variable that holds the value, not the operator
  std::string_view operando1;
  std::string_view operando2;
  char operacao;               // the operator, one of vet
};

// The expression a line records, if any: an assignment that is not a jump,
// with an operator and every field, whose target is not one of its operands.
std::optional<se> recorded_expression(const Fields& fields);
std::optional<se> recorded_expression(std::string_view line);  // by the rules

// Whether `line` computes the expression `expression` records: same
// operator, same operand texts. Jumps never do.
bool computes(std::string_view line, const se& expression);

// Whether a line that assigns `target` ends `expression`.
bool ends_expression(std::string_view target, const se& expression);

// Receives each line of the optimized program, in order, with its number;
// the text is valid only during the call.
using LineVisitor = std::function<void(std::size_t linha, std::string_view texto)>;

class BlockPass;
class ValueNumberingPass;

// Cuts the program into blocks at the leaders' line numbers and optimizes
// each block with `parser` (the per-block pass, not a syntax parser), giving
// every line to `visit` once its text is final.
void optimize(const Program& programa, const LeaderList& raiz, BlockPass& parser,
              const LineVisitor& visit);
void optimize(const Program& programa, const LeaderList& raiz, ValueNumberingPass& parser,
              const LineVisitor& visit);

}  // namespace blocos
