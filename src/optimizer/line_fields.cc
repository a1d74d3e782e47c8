// The fields of a line in one pass: the same positions the token scans of
// the rules find (tests/oracle/field_rules.cc), located with plain loops,
// since this runs for every line of every program; and a line's rewrite.
#include "line_fields.h"

#include <array>

#include "leaders/labels.h"
#include "text/token_scan.h"

namespace blocos {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Where `c` stands in `vet`, or none.
std::size_t operator_index(char c) {
  switch (c) {
    case '+': return 0;
    case '-': return 1;
    case '*': return 2;
    case '/': return 3;
    default: return kNone;
  }
}

// The first word of line[from, end), or none.
std::optional<std::string_view> word_in(std::string_view line, std::size_t from,
                                        std::size_t end) {
  while (from < end && is_blank(line[from])) ++from;
  if (from == end) return std::nullopt;
  std::size_t stop = from;
  while (stop < end && !is_blank(line[stop])) ++stop;
  return line.substr(from, stop - from);
}

std::optional<std::string_view> target_in(std::string_view line, std::size_t first_equals) {
  std::size_t start = after_labels(line);
  // No "=" stands before `start`, so unless one stands at it the text before
  // the first "=" is the head.
  std::size_t head = first_equals;
  if (start < line.size() && line[start] == '=') {
    std::size_t begin = start;
    while (begin < line.size() && line[begin] == '=') ++begin;
    head = begin;
    while (head < line.size() && line[head] != '=') ++head;
  }
  std::optional<std::string_view> word = word_in(line, start, head);
  if (!word) return std::nullopt;
  std::size_t end = static_cast<std::size_t>(word->data() - line.data()) + word->size();
  if (word->back() == ':' && end == first_equals) word->remove_suffix(1);
  if (word->empty()) return std::nullopt;
  return word;
}

// The text between `from` (after its run of `op`) and the next `op`, as
// begin and end positions; none if only `op` remains.
std::optional<std::pair<std::size_t, std::size_t>> between(std::string_view line,
                                                           std::size_t from, char op) {
  while (from < line.size() && line[from] == op) ++from;
  if (from == line.size()) return std::nullopt;
  std::size_t end = from;
  while (end < line.size() && line[end] != op) ++end;
  return std::pair{from, end};
}

std::optional<std::string_view> first_in(std::string_view line, char op,
                                         std::size_t first_equals, bool* unary) {
  std::size_t begin = 0;
  while (begin < line.size() && line[begin] == '=') ++begin;
  std::size_t equals = begin == 0 ? first_equals : begin;
  while (equals < line.size() && line[equals] != '=') ++equals;
  if (begin == line.size() || equals == line.size()) return std::nullopt;
  *unary = equals + 1 < line.size() && line[equals + 1] == op;
  auto right = between(line, equals + 1, op);
  if (!right) return std::nullopt;
  return word_in(line, right->first, right->second);
}

std::optional<std::string_view> second_in(std::string_view line, char op,
                                          std::size_t first_op) {
  auto right = between(line, first_op, op);
  if (!right) return std::nullopt;
  std::optional<std::string_view> word = word_in(line, right->first, right->second);
  if (!word) return std::nullopt;
  std::size_t begin = 0;
  while (begin < word->size() && (*word)[begin] == '\n') ++begin;
  if (begin == word->size()) return std::nullopt;
  std::size_t end = begin;
  while (end < word->size() && (*word)[end] != '\n') ++end;
  return word->substr(begin, end - begin);
}

}  // namespace

std::size_t after_labels(std::string_view line) {
  return is_assignment(line) ? after_leading_labels(line) : 0;
}

Fields fields_of(std::string_view line) {
  Fields fields;
  std::size_t first_equals = line.find('=');
  if (first_equals == kNone) return fields;
  fields.assignment = true;
  fields.jump = is_jump(line);
  fields.target = target_in(line, first_equals);
  std::array<std::size_t, 4> first_at = {kNone, kNone, kNone, kNone};  // of each of vet
  for (std::size_t i = 0; i < line.size(); ++i) {
    std::size_t k = operator_index(line[i]);
    if (k != kNone && first_at[k] == kNone) first_at[k] = i;
  }
  for (std::size_t k = 0; k < vet.size(); ++k) {
    if (first_at[k] == kNone) continue;
    fields.op = vet[k];
    bool unary = false;
    fields.first = first_in(line, vet[k], first_equals, &unary);
    fields.unary = fields.first && unary;
    fields.second = second_in(line, vet[k], first_at[k]);
    break;
  }
  return fields;
}

std::string_view operand_name(std::string_view operand) {
  std::size_t end = operand.size();
  while (end > 0 && (operand[end - 1] == ';' || operand[end - 1] == '\n')) --end;
  return operand.substr(0, end);
}

void append_rewrite(std::string& out, std::string_view line,
                    std::string_view operador, bool semicolon, std::size_t times) {
  std::size_t equals = line.find('=');
  std::size_t kept = first_not_of(line, kBlankSet, equals + 1);
  if (kept == std::string_view::npos) kept = line.size();
  out.append(line.substr(0, kept));
  out.append(times, ' ');
  out.append(operador);
  if (semicolon) out.push_back(';');
  out.push_back('\n');
}

}  // namespace blocos
