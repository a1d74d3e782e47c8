// Cutting an assignment line into its fields with token scans.
#include "line_fields.h"

#include "text/text.h"

namespace blocos {

namespace {

// Where the line's text starts once leading labels ("L1:", "10:") are set
// aside: a word of neither blanks, ":" nor "=", then a ":" that does not
// start ":=", with an "=" somewhere after it.
std::size_t after_labels(std::string_view line) {
  std::size_t start = 0;
  for (;;) {
    std::size_t word = line.find_first_not_of(kBlanks, start);
    if (word == std::string_view::npos) return start;
    std::size_t colon = line.find_first_of(" \t:=", word);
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
  for (char op : vet) {
    if (line.find(op) != std::string_view::npos) return op;
  }
  return std::nullopt;
}

std::optional<std::string_view> target_of(std::string_view line) {
  std::size_t start = after_labels(line);
  std::optional<Token> before_equals = token_scan(line, start, "=");
  std::string_view head =
      before_equals ? line.substr(0, before_equals->end) : line;
  std::optional<Token> word = token_scan(head, start, kBlanks);
  if (!word) return std::nullopt;
  std::string_view target = word->in(line);
  if (target.back() == ':' && word->end == line.find('=')) {
    target.remove_suffix(1);
  }
  if (target.empty()) return std::nullopt;
  return target;
}

std::optional<std::string_view> first_operand(std::string_view line, char op) {
  std::optional<Token> before_equals = token_scan(line, 0, "=");
  if (!before_equals) return std::nullopt;
  std::optional<Token> right = token_scan(line, before_equals->next, {&op, 1});
  if (!right) return std::nullopt;
  std::optional<Token> word =
      token_scan(line.substr(0, right->end), right->begin, kBlanks);
  if (!word) return std::nullopt;
  return word->in(line);
}

std::optional<std::string_view> second_operand(std::string_view line, char op) {
  std::size_t op_at = line.find(op);
  if (op_at == std::string_view::npos) return std::nullopt;
  std::optional<Token> right = token_scan(line, op_at, {&op, 1});
  if (!right) return std::nullopt;
  std::optional<Token> word =
      token_scan(line.substr(0, right->end), right->begin, kBlanks);
  if (!word) return std::nullopt;
  std::optional<Token> text =
      token_scan(line.substr(0, word->end), word->begin, "\n");
  if (!text) return std::nullopt;
  return text->in(line);
}

std::string_view operand_name(std::string_view operand) {
  std::size_t end = operand.find_last_not_of(";\n");
  return operand.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

void append_rewrite(std::string& out, std::string_view line,
                    std::string_view operador, bool semicolon) {
  std::size_t equals = line.find('=');
  std::size_t kept = line.find_first_not_of(kBlanks, equals + 1);
  if (kept == std::string_view::npos) kept = line.size();
  out.append(line.substr(0, kept));
  out.push_back(' ');
  out.append(operador);
  if (semicolon) out.push_back(';');
  out.push_back('\n');
}

}  // namespace blocos
