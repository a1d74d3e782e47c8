// Preparing a line for the pass.
#include "optimizer/prepared_line.h"

namespace blocos {

void LinePreparer::prepare(std::string_view text, PreparedLine& line) const {
  line.scanned = scan_line(text);
  if (!line.scanned.assignment) return;
  line.target = keys_.key(line.scanned.target);
  line.records = records_expression(line.scanned);
  if (line.records) line.operands = operand_keys(keys_, line.scanned);
}

}  // namespace blocos
