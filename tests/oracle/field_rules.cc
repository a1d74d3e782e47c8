// Cutting an assignment line into its fields with token scans, one rule at
// a time.
#include "field_rules.h"

#include "text/token_scan.h"

namespace blocos::oracle {

namespace {

// Finds each field by narrowing the line with successive token scans: first to one side of a
// separator, then to a word. The scans cut the line's end but not its start, so positions stay
// valid in the whole line and the views returned point into the caller's text. fields_by_rules
// gathers the fields, asking for operands only once an operator is known.
constexpr CharSet kEquals{"="};
constexpr CharSet kLineFeed{"\n"};

}  // namespace

std::optional<char> line_operator(std::string_view line) {
  constexpr CharSet kOperators{vet};
  unsigned present = 0;  // bit i: vet[i] occurs
  for (char c : line) {
    if (!kOperators.contains(c)) continue;
    present |= 1u << vet.find(c);
  }
  if (present == 0) return std::nullopt;
  // The lowest bit is the symbol that comes first in `vet`, wherever it stands in the line. Zero
  // was ruled out above because __builtin_ctz is undefined for it.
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
  // In "x:=a+b" the word "x:" ends at 2, where the "=" stands, so the target is x.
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
  // The search covers the left side too: for "x-y=a-b" and '-' the result is "y=a".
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

}  // namespace blocos::oracle
