// Reading a line for the checker: labels set aside by their own rule, then
// tokens (words, ":=", and every other character alone; blanks and line
// feeds only separate), then the effect decided over the tokens.
#include "checker/checked_line.h"

#include <array>

namespace blocos {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Looked up rather than compared: most of a line's characters are a word's.
constexpr std::array<bool, 256> kWordChars = [] {
  std::array<bool, 256> word{};
  for (int c = 0; c < 256; ++c) {
    word[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_';
  }
  return word;
}();
bool is_word_char(char c) { return kWordChars[static_cast<unsigned char>(c)]; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool is_name(std::string_view token) {
  return !token.empty() && is_word_char(token[0]) && !is_digit(token[0]);
}

// The length of the line's leading labels: each a run of characters that
// are not blanks, ":" or "=", then blanks, then ":" with no "=" after it.
std::size_t labels_length(std::string_view line) {
  std::size_t kept = 0;
  for (;;) {
    std::size_t i = kept;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t word = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ':' &&
           line[i] != '=' && line[i] != '\n') {
      ++i;
    }
    if (i == word) return kept;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size() || line[i] != ':') return kept;
    std::size_t j = i + 1;
    while (j < line.size() && (line[j] == ' ' || line[j] == '\t')) ++j;
    if (j < line.size() && line[j] == '=') return kept;
    kept = i + 1;
  }
}

}  // namespace

void LineReader::tokenize(std::string_view text) {
  std::vector<std::string_view>& tokens = tokens_;
  tokens.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    if (is_separator(text[i])) {
      ++i;
    } else if (is_word_char(text[i])) {
      std::size_t begin = i;
      while (i < text.size() && is_word_char(text[i])) ++i;
      tokens.push_back(text.substr(begin, i - begin));
    } else {
      std::size_t size = text.substr(i, 2) == ":=" ? 2 : 1;
      tokens.push_back(text.substr(i, size));
      i += size;
    }
  }
}

namespace {

bool is_assignment_token(std::string_view token) { return token == "=" || token == ":="; }

bool same_ignoring_case(std::string_view token, std::string_view lower) {
  if (token.size() != lower.size()) return false;
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (blocos::lower(token[i]) != lower[i]) return false;
  }
  return true;
}

// The strongest call on the line: 0 none, 1 write/writeln, 2 read/readln,
// 3 anything else.
int strongest_call(const std::vector<std::string_view>& tokens) {
  int strongest = 0;
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (!is_name(tokens[i]) || tokens[i + 1] != "(") continue;
    int call = 3;
    if (same_ignoring_case(tokens[i], "write") || same_ignoring_case(tokens[i], "writeln")) {
      call = 1;
    } else if (same_ignoring_case(tokens[i], "read") || same_ignoring_case(tokens[i], "readln")) {
      call = 2;
    }
    if (call > strongest) strongest = call;
  }
  return strongest;
}

bool is_operand(std::string_view token) { return is_name(token) || is_integer(token); }

bool is_binary_operator(std::string_view token) {
  return token == "+" || token == "-" || token == "*" || token == "/";
}

// A right side that is one statement: no other assignment, no ";".
bool is_one_statement(const std::vector<std::string_view>& tokens, std::size_t from,
                      std::size_t end) {
  for (std::size_t i = from; i < end; ++i) {
    if (tokens[i] == "=" || tokens[i] == ":=" || tokens[i] == ";") return false;
  }
  return from < end;
}

// Whether a right side only reads: words and the characters of arithmetic,
// indexing and pointers, and no "++" or "--" that could step a variable.
bool only_reads(const std::vector<std::string_view>& tokens, std::size_t from, std::size_t end) {
  constexpr std::string_view kReading = "+-*/()[]^.,<>";
  for (std::size_t i = from; i < end; ++i) {
    std::string_view token = tokens[i];
    if (is_word_char(token[0])) continue;
    if (token.size() != 1 || kReading.find(token[0]) == std::string_view::npos) return false;
    if ((token == "+" || token == "-") && i > from && tokens[i - 1] == token) return false;
  }
  return true;
}

// `right` is tokens[from, end).
void fill_value(const std::vector<std::string_view>& tokens, std::size_t from, std::size_t end,
                ValueExpression& value) {
  value.op = '=';
  value.operands.clear();
  value.text.clear();
  auto right = [&](std::size_t i) { return tokens[from + i]; };
  std::size_t size = end - from;
  if (size == 1 && is_operand(right(0))) {
    value.operands.push_back(right(0));
  } else if (size == 2 && right(0) == "-" && is_operand(right(1))) {
    value.op = '~';
    value.operands.push_back(right(1));
  } else if (size == 3 && is_operand(right(0)) && is_binary_operator(right(1)) &&
             is_operand(right(2))) {
    value.op = right(1)[0];
    value.operands.push_back(right(0));
    value.operands.push_back(right(2));
  } else {
    value.op = 'r';
    for (std::size_t i = from; i < end; ++i) {
      std::string_view token = tokens[i];
      if (!value.text.empty() && is_word_char(value.text.back()) && is_word_char(token[0])) {
        value.text += ' ';
      }
      value.text += token;
      if (is_name(token)) value.operands.push_back(token);
    }
  }
}

// The number of tokens an element or pointer target takes (a[i], p^.next,
// a[b[i]]), or 0 if the tokens do not start with one.
std::size_t store_target_length(const std::vector<std::string_view>& tokens) {
  std::size_t i = 1;
  bool reached = false;
  while (i < tokens.size()) {
    if (tokens[i] == "^") {
      ++i;
    } else if (tokens[i] == "[") {
      int depth = 0;
      for (; i < tokens.size(); ++i) {
        if (tokens[i] == "=" || tokens[i] == ":=") return 0;
        depth += tokens[i] == "[" ? 1 : tokens[i] == "]" ? -1 : 0;
        if (depth == 0) break;
      }
      if (i == tokens.size()) return 0;
      ++i;
    } else if (reached && tokens[i] == "." && i + 1 < tokens.size() && is_name(tokens[i + 1])) {
      i += 2;
    } else {
      break;
    }
    reached = true;
  }
  return reached ? i : 0;
}

}  // namespace

void LineReader::decide(int call, CheckedLine& line) const {
  const std::vector<std::string_view>& tokens = tokens_;
  line.effect = LineEffect::kMentioned;
  line.target = {};
  if (call == 3) {
    line.effect = LineEffect::kAll;
    return;
  }
  if (call == 2) return;  // kMentioned
  bool has_assignment = false;
  for (std::string_view token : tokens)
    has_assignment = has_assignment || is_assignment_token(token);
  if (!has_assignment) {
    if (call == 1 || tokens.empty()) line.effect = LineEffect::kNothing;
    return;
  }
  if (!is_name(tokens[0])) return;
  std::size_t sign =
      tokens.size() > 1 && is_assignment_token(tokens[1]) ? 1 : store_target_length(tokens);
  if (sign == 0 || sign >= tokens.size() || !is_assignment_token(tokens[sign])) return;
  std::size_t from = sign + 1;
  std::size_t end = tokens.size();
  while (end > from && tokens[end - 1] == ";") --end;
  if (!is_one_statement(tokens, from, end)) return;
  if (sign > 1) {
    line.effect = LineEffect::kMemory;
    return;
  }
  line.target = tokens[0];
  if (call == 1 || !only_reads(tokens, from, end)) {
    line.effect = LineEffect::kTarget;
    return;
  }
  line.effect = LineEffect::kValue;
  fill_value(tokens, from, end, line.value);
}

bool is_integer(std::string_view token) {
  if (token.empty()) return false;
  for (char c : token) {
    if (!is_digit(c)) return false;
  }
  return true;
}

namespace {

// Scans the line from `at`: skips blanks, then gives the word there, empty
// if there is none.
std::string_view next_word(std::string_view line, std::size_t& at) {
  while (at < line.size() && is_separator(line[at])) ++at;
  std::size_t begin = at;
  while (at < line.size() && is_word_char(line[at])) ++at;
  return std::string_view(line.data() + begin, at - begin);
}

char next_char(std::string_view line, std::size_t& at) {
  while (at < line.size() && is_separator(line[at])) ++at;
  return at < line.size() ? line[at] : '\0';
}

}  // namespace

// `name = a`, `name := -a` or `name = a op b`, then only ";" and blanks,
// every operand a name or an integer: no label can come first, no call or
// second statement follows, and the right side only reads, so the full
// reading would find the same value.
bool LineReader::read_simple_value(std::string_view line, CheckedLine& into) {
  std::size_t at = 0;
  std::string_view target = next_word(line, at);
  if (!is_name(target)) return false;
  const char sign = next_char(line, at);
  const bool colon_equals = sign == ':' && at + 1 < line.size() && line[at + 1] == '=';
  if (sign != '=' && !colon_equals) return false;
  at += colon_equals ? 2 : 1;
  char op = '=';
  if (next_char(line, at) == '-') {
    op = '~';
    ++at;
  }
  std::string_view first = next_word(line, at);
  if (!is_operand(first)) return false;
  std::string_view second;
  const char after = next_char(line, at);
  if (op == '=' && (after == '+' || after == '-' || after == '*' || after == '/')) {
    op = after;
    ++at;
    second = next_word(line, at);
    if (!is_operand(second)) return false;
  }
  while (next_char(line, at) == ';') ++at;
  if (at < line.size()) return false;
  into.effect = LineEffect::kValue;
  into.target = target;
  into.value.op = op;
  into.value.operands.clear();
  into.value.operands.push_back(first);
  if (!second.empty()) into.value.operands.push_back(second);
  into.value.text.clear();
  into.mentioned.clear();
  return true;
}

void LineReader::read(std::string_view line, CheckedLine& into) {
  if (read_simple_value(line, into)) return;
  tokenize(line.substr(labels_length(line)));
  decide(strongest_call(tokens_), into);
  into.mentioned.clear();
  if (into.effect == LineEffect::kMentioned) {
    tokenize(line);
    for (std::string_view token : tokens_) {
      if (is_name(token)) into.mentioned.push_back(token);
    }
  }
}

}  // namespace blocos
