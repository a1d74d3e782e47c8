// What the common-subexpression pass reads of a line that follows from the
// line's text alone: its scan, whether it records its expression, and the
// keys of the names it looks up first. None of it depends on the lines
// before, so it can be made ahead of the pass, on other threads.
#pragma once

#include <cstdint>
#include <string_view>

#include "optimizer/expression.h"
#include "optimizer/line_fields.h"
#include "optimizer/live_expressions.h"
#include "text/text_ids.h"

namespace blocos {

// The keys of an expression's operands, and the hash it is found by.
struct OperandKeys {
  TextKey first;
  TextKey second;
  std::uint32_t hash = 0;  // key_hash of the two
};

struct PreparedLine {
  ScannedLine scanned;
  // The rest only for an assignment (scanned.assignment):
  TextKey target{};        // of its target, or of "" when it has none
  bool records = false;    // its expression (records_expression)
  OperandKeys operands{};  // of that expression
};

// The keys of the operands of `expression`, a line that records it.
inline OperandKeys operand_keys(const TextKeys& keys, const ScannedLine& expression) {
  TextKey first = keys.key(expression.first);
  TextKey second = keys.key(expression.second);
  return OperandKeys{first, second,
                     key_hash(first.hash, second.hash, expression.op, expression.unary)};
}

// Prepares lines for one pass, whose names' keys it makes: a value, so
// that a copy of it can work on another thread while the pass runs.
class LinePreparer {
 public:
  explicit LinePreparer(const TextKeys& keys) : keys_(keys) {}
  // Fills `line` in place with `text` prepared: a chunk of lines is filled
  // where it lies, with no copy of each line made and moved there. What
  // only an assignment has is left as it was in a line that is none.
  void prepare(std::string_view text, PreparedLine& line) const;

 private:
  TextKeys keys_;
};

}  // namespace blocos
