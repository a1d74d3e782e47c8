// How value numbering reads one line: a plain assignment, a jump, or an
// opaque line with what it may change. The reading is deliberately narrow;
// anything it does not recognise is opaque, and an opaque line is treated as
// changing every name it could touch.
#pragma once

#include <string_view>

namespace blocos {

enum class StatementKind {
  kPlain,       // T = A, T = -A or T = A op B
  kJump,        // contains "goto": ends its block, changes nothing in it
  kNothing,     // writes (write/writeln) only, a store (a[i] = x, p^ := 5)
  kTarget,      // assigns `target` a value this level cannot read
  kMentioned,   // may change every name it mentions (read/readln, i += 1)
  kEverything,  // calls something else: may change every variable
};

struct Statement {
  StatementKind kind = StatementKind::kMentioned;
  std::string_view target;  // kPlain, kTarget
  // kPlain: the operator ('=' for a copy, '~' for a unary minus, or one of
  // + - * /) and its operands, names or integer literals.
  char op = '=';
  std::string_view first;
  std::string_view second;  // for + - * / only
  bool semicolon = false;   // kPlain: the statement ended in ";"
};

Statement read_statement(std::string_view line);


// Calls `visit` with each name the line mentions: a run of letters, digits
// and "_" that does not start with a digit.
template <typename Visit>
void for_each_name(std::string_view line, Visit visit);

inline bool is_name_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
inline bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

template <typename Visit>
void for_each_name(std::string_view line, Visit visit) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (!is_name_char(line[i])) {
      ++i;
      continue;
    }
    std::size_t begin = i;
    while (i < line.size() && is_name_char(line[i])) ++i;
    if (is_name_start(line[begin])) visit(line.substr(begin, i - begin));
  }
}

}  // namespace blocos
