// The fields of an assignment line as the common-subexpression pass sees
// them: target, operator, first and second operand, found in one pass over
// the line's text; and the text of a line rewritten to reuse a value. A field
// that the line does not have is absent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace blocos {

// The operators, in the order they are tried (`vet`: not a vector of values).
inline constexpr std::string_view vet = "+-*/";

inline bool is_assignment(std::string_view line) {
  return line.find('=') != std::string_view::npos;
}

// A line that contains "goto" anywhere is a jump.
inline bool is_jump(std::string_view line) {
  return line.find("goto") != std::string_view::npos;
}

// Where the line's text starts once its leading labels are set aside: just
// after the ":" of the last of them. A line without "=" sets none aside.
std::size_t after_labels(std::string_view line);

// Every field of a line. A line without "=" has no other field.
//   target  the variable the line assigns (`operador`): the first word
//           before the first "=", with leading labels set aside and the ":"
//           of ":=" dropped
//   op      the first symbol of `vet` that occurs anywhere in the line
//   first   `operando1`: the first word between the first "=" and the next op
//   second  `operando2`: the first word after the line's first op, less its
//           line feed
struct Fields {
  bool assignment = false;
  bool jump = false;
  std::optional<char> op;
  std::optional<std::string_view> target;
  std::optional<std::string_view> first;   // for `op`
  std::optional<std::string_view> second;  // for `op`
  // The first operand follows `op` standing right after the "=": the line
  // negates (y=-a), it does not subtract, and it never computes what a
  // line of two operands computes (x=a-a).
  bool unary = false;
};
// The fields of `line`, found in one pass over it.
Fields fields_of(std::string_view line);

// A line's fields as the pass reads them, with what a rewrite of it keeps
// of them: a plain value, found from the line's text alone. A field the
// line does not have is empty (a field it has never is), and its texts view
// the line's.
struct ScannedLine {
  bool assignment = false;
  bool jump = false;
  bool unary = false;
  // The rewrite keeps the text before the first "=": when no operator
  // stands there and the target was not read past a leading "=", the
  // rewritten line has the same target and an operator only if the
  // variable it takes has one.
  bool rewrite_keeps_fields = false;
  char op = 0;  // none of vet: 0
  std::string_view target;
  std::string_view first;
  std::string_view second;
  // How much of each operand names its variable (operand_name).
  std::size_t first_name = 0;
  std::size_t second_name = 0;
  // How much of the line a rewrite keeps (rewrite_kept).
  std::size_t kept = 0;

  Fields fields() const;
};
ScannedLine scan_line(std::string_view line);

// The fields of `line` rewritten once or more to take `operador` (the
// target of a line that records its expression), when they follow from
// `line`'s; none when the rewritten text must be read again.
std::optional<ScannedLine> rewritten_fields(const ScannedLine& line, std::string_view operador);

// The variable an operand names: its text less trailing ";" and line feeds.
std::string_view operand_name(std::string_view operand);

// The line rewritten to take `operador`: its text up to its first "=" and
// the blanks after it, then " ", `operador`, ";" when the recorded second
// operand ended in one, and a line feed. Appends to `out`.
//
// Each rewrite keeps what the one before it kept, and the blank it added, so
// a line rewritten `times` times, the last time to take `operador`, is its
// first text up to the "=" and its blanks, `times` blanks, and the last tail:
//   z2 *=a*b   ->   z2 *= z0   ->   z2 *=  z1
void append_rewrite(std::string& out, std::string_view line,
                    std::string_view operador, bool semicolon, std::size_t times = 1);
// How much of an assignment `line` its rewrites keep: its text up to its
// first "=" and the blanks after it.
std::size_t rewrite_kept(std::string_view line);
// append_rewrite() of a line whose kept text, `kept`, is known.
void append_rewrite_of_kept(std::string& out, std::string_view kept, std::string_view operador,
                            bool semicolon, std::size_t times);
// The size of that text, and the text written at `out`, which has room for
// it; gives where it ends.
inline std::size_t rewrite_size(std::string_view kept, std::string_view operador, bool semicolon,
                                std::size_t times) {
  return kept.size() + times + operador.size() + (semicolon ? 2 : 1);
}
char* write_rewrite_of_kept(char* out, std::string_view kept, std::string_view operador,
                            bool semicolon, std::size_t times);

}  // namespace blocos
