// The optimizer: cuts the program into its basic blocks, removes repeated
// expressions inside each block, and writes the optimized program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "leaders/leaders.h"
#include "text/text.h"

namespace blocos {

// The recorded expression of one line (`subexpressao`). Its texts view the
// recording line's text, which no later step changes.
struct se {
  std::string_view operador;   // the variable that holds the value
  std::string_view operando1;
  std::string_view operando2;
  char operacao;
};

// The expression a line records, if any: an assignment that is not a jump,
// with an operator and every field, whose target is not one of its operands.
std::optional<se> recorded_expression(std::string_view line);

// Whether `line` computes the expression `expression` records: same
// operator, same operand texts. Jumps never do.
bool computes(std::string_view line, const se& expression);

// Whether a line that assigns `target` ends `expression`.
bool ends_expression(std::string_view target, const se& expression);

// The common-subexpression pass over one block (`lista`, its current line
// texts in order), rewriting lines in place.
void eliminate_common_subexpressions(std::vector<std::string>& lista);

// Writes the whole program, block by block, each block optimized.
void otmizador(const Program& programa, const LeaderList& raiz,
               TextWriter& saida);

}  // namespace blocos
