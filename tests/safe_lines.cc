// The safe lines, as one regular expression.
#include "safe_lines.h"

#include <regex>

namespace blocos_test {

bool is_safe_line(std::string_view line) {
  static const std::regex kSafe(
      "([ \t]*[^ \t:=\n]+:(?![ \t]*=))*[ \t]*"
      "[A-Za-z_][A-Za-z0-9_]*[ \t]*:?=[ \t]*"
      "(([A-Za-z0-9_]+|[A-Za-z0-9_]+[ \t]*[-+*/][ \t]*[A-Za-z0-9_]+)[ \t]*;?[ \t]*\n?"
      "|-[ \t]*[A-Za-z0-9_]+[ \t]*;?[ \t]*\n)"
      "|[ \t]*writeln\\([^()\n]*\\)[ \t]*\n?|[^\n]*goto[^\n]*\n?");
  return std::regex_match(line.begin(), line.end(), kSafe);
}

}  // namespace blocos_test
