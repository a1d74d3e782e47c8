// Cutting an assignment line into its fields with token scans.
#include "line_fields.h"

#include "text/token_scan.h"

namespace blocos {

namespace {

constexpr CharSet kEquals{"="};
constexpr CharSet kLineFeed{"\n"};
constexpr CharSet kWordEnd{" \t:="};  // what ends a label's word

// Where the line's text starts once leading labels ("L1:", "10:") are set
// aside: a word of neither blanks, ":" nor "=", then a ":" that does not
// start ":=", with an "=" somewhere after it.
std::size_t after_labels(std::string_view line) {
  std::size_t start = 0;
  for (;;) {
    std::size_t word = first_not_of(line, kBlankSet, start);
    if (word == std::string_view::npos) return start;
    std::size_t colon = first_of(line, kWordEnd, word);
    if (colon == word || colon == std::string_view::npos || line[colon] != ':' ||
        (colon + 1 < line.size() && line[colon + 1] == '=') ||
        line.find('=', colon + 1) == std::string_view::npos) {
      return start;
    }
    start = colon + 1;
  }
}

}  // namespace

std::optional<char> line_operator(std::string_view line) {
  constexpr CharSet kOperators{vet};
  unsigned present = 0;  // bit i: vet[i] occurs
  for (char c : line) {
    if (!kOperators.contains(c)) continue;
    present |= 1u << vet.find(c);
  }
  if (present == 0) return std::nullopt;
  return vet[static_cast<std::size_t>(__builtin_ctz(present))];
}

std::optional<std::string_view> target_of(std::string_view line) {
  std::size_t start = after_labels(line);
  std::optional<Token> before_equals = token_scan(line, start, kEquals);
  std::string_view head =
      before_equals ? line.substr(0, before_equals->end) : line;
  std::optional<Token> word = token_scan(head, start, kBlankSet);
  if (!word) return std::nullopt;
  std::string_view target = word->in(line);
  if (target.back() == ':' && word->end == line.find('=')) {
    target.remove_suffix(1);
  }
  if (target.empty()) return std::nullopt;
  return target;
}

std::optional<std::string_view> first_operand(std::string_view line, char op) {
  std::optional<Token> before_equals = token_scan(line, 0, kEquals);
  if (!before_equals) return std::nullopt;
  std::optional<Token> right = token_scan(line, before_equals->next, CharSet({&op, 1}));
  if (!right) return std::nullopt;
  std::optional<Token> word =
      token_scan(line.substr(0, right->end), right->begin, kBlankSet);
  if (!word) return std::nullopt;
  return word->in(line);
}

std::optional<std::string_view> second_operand(std::string_view line, char op) {
  std::size_t op_at = line.find(op);
  if (op_at == std::string_view::npos) return std::nullopt;
  std::optional<Token> right = token_scan(line, op_at, CharSet({&op, 1}));
  if (!right) return std::nullopt;
  std::optional<Token> word =
      token_scan(line.substr(0, right->end), right->begin, kBlankSet);
  if (!word) return std::nullopt;
  std::optional<Token> text =
      token_scan(line.substr(0, word->end), word->begin, kLineFeed);
  if (!text) return std::nullopt;
  return text->in(line);
}

Fields fields_by_rules(std::string_view line) {
  Fields fields;
  fields.assignment = is_assignment(line);
  if (!fields.assignment) return fields;
  fields.jump = is_jump(line);
  fields.target = target_of(line);
  fields.op = line_operator(line);
  if (fields.op) {
    fields.first = first_operand(line, *fields.op);
    fields.second = second_operand(line, *fields.op);
  }
  return fields;
}

std::string_view operand_name(std::string_view operand) {
  std::size_t end = operand.size();
  while (end > 0 && (operand[end - 1] == ';' || operand[end - 1] == '\n')) --end;
  return operand.substr(0, end);
}

void append_rewrite(std::string& out, std::string_view line,
                    std::string_view operador, bool semicolon) {
  std::size_t equals = line.find('=');
  std::size_t kept = first_not_of(line, kBlankSet, equals + 1);
  if (kept == std::string_view::npos) kept = line.size();
  out.append(line.substr(0, kept));
  out.push_back(' ');
  out.append(operador);
  if (semicolon) out.push_back(';');
  out.push_back('\n');
}

}  // namespace blocos
