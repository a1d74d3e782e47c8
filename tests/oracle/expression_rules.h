// The expression rules as they read, one field at a time, for the direct
// pass: which line records an expression, which computes one, and which
// assignment ends one. The tool's pass reads the same from each line's
// fields in one go.
#pragma once

#include <optional>
#include <string_view>

#include "optimizer/expression.h"

namespace blocos::oracle {

// The expression `line` records, its fields found by the rules one by one.
std::optional<se> recorded_expression(std::string_view line);

// Whether `line` computes the expression `expression` records: same
// operator, same operand texts. Jumps never do.
bool computes(std::string_view line, const se& expression);

// Whether a line that assigns `target` ends `expression`.
bool ends_expression(std::string_view target, const se& expression);

}  // namespace blocos::oracle
