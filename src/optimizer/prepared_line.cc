// Preparing a line for the pass.
#include "optimizer/prepared_line.h"

namespace blocos {

void LinePreparer::prepare(std::string_view text, PreparedLine& line) const {
  line.scanned = scan_line(text);
  if (!line.scanned.fields.assignment) return;
  line.target = keys_.key(line.scanned.fields.target.value_or(std::string_view()));
  line.expression = recorded_expression(line.scanned.fields);
  if (line.expression) line.operands = operand_keys(keys_, *line.expression);
}

}  // namespace blocos
