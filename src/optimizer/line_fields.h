// The fields of an assignment line as the common-subexpression pass sees
// them: target, operator, first and second operand. Pure functions over the
// line's text; a field that a scan does not find is absent.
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

// The first symbol of `vet` that occurs anywhere in the line.
std::optional<char> line_operator(std::string_view line);

// The variable the line assigns (`operador`): the first word before the
// first "=", with leading labels set aside and the ":" of ":=" dropped.
std::optional<std::string_view> target_of(std::string_view line);

// `operando1`: the first word between the first "=" and the next `op`.
std::optional<std::string_view> first_operand(std::string_view line, char op);

// `operando2`: the first word after the line's first `op`, less its line feed.
std::optional<std::string_view> second_operand(std::string_view line, char op);

// Every field of a line at once. A line without "=" has no other field.
struct Fields {
  bool assignment = false;
  bool jump = false;
  std::optional<char> op;
  std::optional<std::string_view> target;
  std::optional<std::string_view> first;   // for `op`
  std::optional<std::string_view> second;  // for `op`
};
// The fields as the rules above give them one by one.
Fields fields_by_rules(std::string_view line);
// The same fields, found in one pass over the line: what the pass uses.
Fields fields_of(std::string_view line);

// The variable an operand names: its text less trailing ";" and line feeds.
std::string_view operand_name(std::string_view operand);

// The line rewritten to take `operador`: its text up to its first "=" and
// the blanks after it, then " ", `operador`, ";" when the recorded second
// operand ended in one, and a line feed. Appends to `out`.
void append_rewrite(std::string& out, std::string_view line,
                    std::string_view operador, bool semicolon);

}  // namespace blocos
