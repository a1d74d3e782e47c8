// Preparing a line for the pass.
#include "optimizer/prepared_line.h"

namespace blocos {

PreparedLine LinePreparer::prepared(std::string_view text) const {
  PreparedLine line{scan_line(text), TextKey{}, std::nullopt, OperandKeys{}};
  if (!line.scanned.fields.assignment) return line;
  line.target = keys_.key(line.scanned.fields.target.value_or(std::string_view()));
  line.expression = recorded_expression(line.scanned.fields);
  if (line.expression) line.operands = operand_keys(keys_, *line.expression);
  return line;
}

}  // namespace blocos
