// The fields of a line in one pass: the same positions the token scans of
// the rules find (tests/oracle/field_rules.cc), located with plain loops,
// since this runs for every line of every program; and a line's rewrite.
#include "line_fields.h"

#include <array>

#include "leaders/labels.h"

namespace blocos {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The bytes the fields are cut at, by class: most bytes of a line are none
// of them, and the scan passes them with one table look-up each.
enum ByteClass : unsigned char { kOther, kEquals, kColon, kG, kPlus, kMinus, kTimes, kOver };

constexpr std::array<unsigned char, 256> byte_classes() {
  std::array<unsigned char, 256> classes{};
  classes['='] = kEquals;
  classes[':'] = kColon;
  classes['g'] = kG;
  classes['+'] = kPlus;
  classes['-'] = kMinus;
  classes['*'] = kTimes;
  classes['/'] = kOver;
  return classes;
}
constexpr std::array<unsigned char, 256> kByteClass = byte_classes();

// What the one pass over a line finds: where its first "=", first ":" and
// first of each operator stand, and whether it holds "goto".
struct Marks {
  std::size_t equals = kNone;
  std::size_t colon = kNone;
  std::array<std::size_t, 4> op = {kNone, kNone, kNone, kNone};  // of each of vet
  bool jump = false;
};

Marks marks_of(std::string_view line) {
  Marks marks;
  const char* bytes = line.data();
  const std::size_t size = line.size();
  for (std::size_t i = 0; i < size; ++i) {
    unsigned char kind = kByteClass[static_cast<unsigned char>(bytes[i])];
    if (kind == kOther) continue;
    if (kind >= kPlus) {
      std::size_t& first = marks.op[kind - kPlus];
      if (first == kNone) first = i;
    } else if (kind == kEquals) {
      if (marks.equals == kNone) marks.equals = i;
    } else if (kind == kColon) {
      if (marks.colon == kNone) marks.colon = i;
    } else if (size - i >= 4 && bytes[i + 1] == 'o' && bytes[i + 2] == 't' &&
               bytes[i + 3] == 'o') {
      marks.jump = true;
    }
  }
  return marks;
}

std::size_t skip_blanks(std::string_view line, std::size_t from, std::size_t end) {
  while (from < end && is_blank(line[from])) ++from;
  return from;
}

// The first word of line[from, end), or none.
std::optional<std::string_view> word_in(std::string_view line, std::size_t from,
                                        std::size_t end) {
  from = skip_blanks(line, from, end);
  if (from == end) return std::nullopt;
  std::size_t stop = from;
  while (stop < end && !is_blank(line[stop])) ++stop;
  return line.substr(from, stop - from);
}

// Where the text starts once the leading labels are set aside. A label's
// ":" is the line's first one, and it stands before the first "=" and is
// not followed by blanks and "=": most lines settle that from the marks.
std::size_t text_start(std::string_view line, const Marks& marks) {
  if (marks.colon == kNone || marks.colon > marks.equals) return 0;
  std::size_t next = skip_blanks(line, marks.colon + 1, line.size());
  if (next < line.size() && line[next] == '=') return 0;
  return after_leading_labels(line);
}

std::optional<std::string_view> target_in(std::string_view line, std::size_t start,
                                          std::size_t first_equals) {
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

// The first word after the run of `op` at `from`, up to the next blank or
// `op`: the first word of the text between that run and the next `op`.
std::optional<std::string_view> word_after(std::string_view line, std::size_t from, char op) {
  while (from < line.size() && line[from] == op) ++from;
  from = skip_blanks(line, from, line.size());
  if (from == line.size() || line[from] == op) return std::nullopt;
  std::size_t stop = from;
  while (stop < line.size() && !is_blank(line[stop]) && line[stop] != op) ++stop;
  return line.substr(from, stop - from);
}

std::optional<std::string_view> first_in(std::string_view line, char op,
                                         std::size_t first_equals, bool* unary) {
  std::size_t begin = 0;
  while (begin < line.size() && line[begin] == '=') ++begin;
  std::size_t equals = begin == 0 ? first_equals : begin;
  while (equals < line.size() && line[equals] != '=') ++equals;
  if (begin == line.size() || equals == line.size()) return std::nullopt;
  *unary = equals + 1 < line.size() && line[equals + 1] == op;
  return word_after(line, equals + 1, op);
}

std::optional<std::string_view> second_in(std::string_view line, char op,
                                          std::size_t first_op) {
  std::optional<std::string_view> word = word_after(line, first_op, op);
  if (!word) return std::nullopt;
  std::size_t begin = 0;
  while (begin < word->size() && (*word)[begin] == '\n') ++begin;
  if (begin == word->size()) return std::nullopt;
  std::size_t end = begin;
  while (end < word->size() && (*word)[end] != '\n') ++end;
  return word->substr(begin, end - begin);
}

// The end of the text a rewrite keeps of a line whose first "=" is at `equals`.
std::size_t kept_after(std::string_view line, std::size_t equals) {
  return skip_blanks(line, equals + 1, line.size());
}

bool has_operator(std::string_view text) {
  for (char c : text) {
    if (kByteClass[static_cast<unsigned char>(c)] >= kPlus) return true;
  }
  return false;
}

}  // namespace

std::size_t after_labels(std::string_view line) {
  return is_assignment(line) ? after_leading_labels(line) : 0;
}

ScannedLine scan_line(std::string_view line) {
  Marks marks = marks_of(line);
  if (marks.equals == kNone) return ScannedLine{};
  std::size_t start = text_start(line, marks);
  std::optional<char> op;
  std::optional<std::string_view> first;
  std::optional<std::string_view> second;
  bool unary = false;
  for (std::size_t k = 0; k < vet.size(); ++k) {
    if (marks.op[k] == kNone) continue;
    op = vet[k];
    first = first_in(line, vet[k], marks.equals, &unary);
    unary = first && unary;
    second = second_in(line, vet[k], marks.op[k]);
    break;
  }
  bool head_operator = false;
  for (std::size_t k = 0; k < vet.size(); ++k) {
    if (marks.op[k] < marks.equals) head_operator = true;
  }
  // Made whole at once: a result made empty and then filled costs a
  // clearing of its every byte, on every line.
  return ScannedLine{Fields{true, marks.jump, op, target_in(line, start, marks.equals), first,
                            second, unary},
                     !head_operator && line[start] != '=', kept_after(line, marks.equals)};
}

Fields fields_of(std::string_view line) { return scan_line(line).fields; }

// The rewritten line is the text up to the first "=" and its blanks, then
// blanks, `operador` and ";" or a line feed: no "goto" (the line was no
// jump, and `operador` names the target of a line that was none), the same
// target, and an operator only where `operador` has one.
std::optional<Fields> rewritten_fields(const ScannedLine& line, std::string_view operador) {
  if (!line.rewrite_keeps_fields || line.fields.jump || has_operator(operador) ||
      operador.find("goto") != std::string_view::npos) {
    return std::nullopt;
  }
  Fields fields;
  fields.assignment = true;
  fields.target = line.fields.target;
  return fields;
}

std::string_view operand_name(std::string_view operand) {
  std::size_t end = operand.size();
  while (end > 0 && (operand[end - 1] == ';' || operand[end - 1] == '\n')) --end;
  return operand.substr(0, end);
}

void append_rewrite(std::string& out, std::string_view line,
                    std::string_view operador, bool semicolon, std::size_t times) {
  append_rewrite_of_kept(out, line.substr(0, rewrite_kept(line)), operador, semicolon, times);
}

std::size_t rewrite_kept(std::string_view line) {
  return kept_after(line, line.find('='));
}

void append_rewrite_of_kept(std::string& out, std::string_view kept, std::string_view operador,
                            bool semicolon, std::size_t times) {
  out.append(kept);
  out.append(times, ' ');
  out.append(operador);
  if (semicolon) out.push_back(';');
  out.push_back('\n');
}

}  // namespace blocos
