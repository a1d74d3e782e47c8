// Reading a line for value numbering. The order of the rules matters: a
// jump first, then calls (a call may change anything, so it outranks the
// shape of the line), then the plain assignment, then the other shapes.
#include "optimizer/statement.h"

#include <cctype>

#include "leaders/labels.h"

namespace blocos {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A cursor over one line.
struct Cursor {
  std::string_view text;
  std::size_t at = 0;

  bool done() const { return at >= text.size(); }
  char peek() const { return done() ? '\0' : text[at]; }
  void blanks() {
    while (!done() && is_blank(text[at])) ++at;
  }
  bool take(char c) {
    if (peek() != c || done()) return false;
    ++at;
    return true;
  }
  // A name, or (when `literal`) also an integer literal; empty if neither.
  std::string_view word(bool literal) {
    std::size_t begin = at;
    if (is_name_start(peek())) {
      while (!done() && is_name_char(text[at])) ++at;
    } else if (literal && is_digit(peek())) {
      while (!done() && is_digit(text[at])) ++at;
      if (!done() && is_name_char(text[at])) at = begin;  // "12ab"
    }
    return text.substr(begin, at - begin);
  }
  // "=" or ":=".
  bool assignment_sign() {
    if (take('=')) return true;
    if (text.substr(at, 2) != ":=") return false;
    at += 2;
    return true;
  }
};

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

enum class Calls { kNone, kWrites, kReads, kOther };

// The calls on the line: a name followed, after optional blanks, by "(".
Calls calls_of(std::string_view line) {
  // Most lines call nothing: with no "(" no name is followed by one.
  if (line.find('(') == std::string_view::npos) return Calls::kNone;
  Calls calls = Calls::kNone;
  std::size_t end = 0;
  for_each_name(line, [&](std::string_view name) {
    end = static_cast<std::size_t>(name.data() - line.data()) + name.size();
    while (end < line.size() && is_blank(line[end])) ++end;
    if (end >= line.size() || line[end] != '(') return;
    Calls call = Calls::kOther;
    if (equals_ignoring_case(name, "write") || equals_ignoring_case(name, "writeln")) {
      call = Calls::kWrites;
    } else if (equals_ignoring_case(name, "read") || equals_ignoring_case(name, "readln")) {
      call = Calls::kReads;
    }
    if (call > calls) calls = call;
  });
  return calls;
}

// The rest of the line, after the statement, holds only an optional ";"
// and blanks. Gives whether there was a ";".
bool ends_statement(Cursor& c, bool& semicolon) {
  c.blanks();
  semicolon = c.take(';');
  while (!c.done() && (is_blank(c.peek()) || c.peek() == '\n')) ++c.at;
  return c.done();
}

// `start` is where the line's text starts, after its leading labels.
bool read_plain(std::string_view line, std::size_t start, Statement& s) {
  Cursor c{line, start};
  c.blanks();
  s.target = c.word(false);
  if (s.target.empty()) return false;
  c.blanks();
  if (!c.assignment_sign()) return false;
  c.blanks();
  bool minus = c.take('-');
  if (minus) c.blanks();
  s.first = c.word(true);
  if (s.first.empty()) return false;
  c.blanks();
  s.op = minus ? '~' : '=';
  char next = c.peek();
  if (!minus && (next == '+' || next == '-' || next == '*' || next == '/')) {
    ++c.at;
    c.blanks();
    s.op = next;
    s.second = c.word(true);
    if (s.second.empty()) return false;
  }
  return ends_statement(c, s.semicolon);
}

// The target of an assignment that is not plain: a name (kTarget), or an
// element or a pointer's target (kNothing), such as a[i], p^ or p^.next; an
// index holds no "[" of its own (a[b[i]] is not understood).
// The right side must be one statement, not empty, with no other "=".
StatementKind other_assignment(std::string_view line, std::size_t start,
                               std::string_view& target) {
  Cursor c{line, start};
  c.blanks();
  target = c.word(false);
  if (target.empty()) return StatementKind::kMentioned;
  bool store = false;
  for (;;) {
    c.blanks();
    if (c.take('^')) {
      store = true;
    } else if (c.take('[')) {
      while (!c.done() && c.peek() != ']' && c.peek() != '=' && c.peek() != '[') ++c.at;
      if (!c.take(']')) return StatementKind::kMentioned;
      store = true;
    } else if (store && c.take('.')) {
      c.blanks();
      if (c.word(false).empty()) return StatementKind::kMentioned;
    } else {
      break;
    }
  }
  if (!c.assignment_sign()) return StatementKind::kMentioned;
  std::string_view right = line.substr(c.at);
  std::size_t semicolon = right.find(';');
  if (right.find_first_not_of(" \t\n;") == std::string_view::npos ||  // "a[i] = "
      right.find('=') != std::string_view::npos ||
      (semicolon != std::string_view::npos &&
       right.find_first_not_of(" \t\n;", semicolon) != std::string_view::npos)) {
    return StatementKind::kMentioned;
  }
  return store ? StatementKind::kNothing : StatementKind::kTarget;
}

}  // namespace

Statement read_statement(std::string_view line) {
  Statement s;
  if (line.find("goto") != std::string_view::npos) {
    s.kind = StatementKind::kJump;
    return s;
  }
  // A label is not run: "writeln(x,: y, z" is the label "writeln(x," and
  // a statement that may change y and z.
  const std::size_t start = after_leading_labels(line);
  Calls calls = calls_of(line.substr(start));
  if (calls == Calls::kOther) {
    s.kind = StatementKind::kEverything;
    return s;
  }
  if (calls == Calls::kReads) return s;  // kMentioned
  if (read_plain(line, start, s)) {
    s.kind = StatementKind::kPlain;
    return s;
  }
  s = Statement{};
  if (line.find('=') == std::string_view::npos) {
    s.kind = calls == Calls::kWrites || line.find_first_not_of(" \t\n") == std::string_view::npos
                 ? StatementKind::kNothing
                 : StatementKind::kMentioned;
    return s;
  }
  s.kind = other_assignment(line, start, s.target);
  return s;
}

}  // namespace blocos
