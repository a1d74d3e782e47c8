// The safe lines, read by a small cursor of the test's own.
#include "safe_lines.h"

namespace blocos_test {

namespace {

bool is_word(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

struct Cursor {
  std::string_view text;
  std::size_t at = 0;

  bool done() const { return at == text.size(); }
  bool next_is(char c) const { return !done() && text[at] == c; }
  void blanks() {
    while (next_is(' ') || next_is('\t')) ++at;
  }
  bool take(char c) {
    if (!next_is(c)) return false;
    ++at;
    return true;
  }
  bool word() {
    std::size_t begin = at;
    while (!done() && is_word(text[at])) ++at;
    return at > begin;
  }
  // "L1:", "L1 :" and the like.
  void labels() {
    for (;;) {
      Cursor c = *this;
      c.blanks();
      std::size_t begin = c.at;
      while (!c.done() &&
             std::string_view(" \t:=\n").find(c.text[c.at]) == std::string_view::npos) {
        ++c.at;
      }
      if (c.at == begin) return;
      c.blanks();
      if (!c.take(':')) return;
      Cursor after = c;
      after.blanks();
      if (after.next_is('=')) return;
      *this = c;
    }
  }
  // The end of a statement: blanks, perhaps ";", blanks, and nothing else.
  bool ends() {
    blanks();
    take(';');
    blanks();
    return done();
  }
};

// A writeln whose arguments hold no "=": level 1 reads any line with one
// as an assignment (writeln(x, y:=z) assigns "writeln(x,").
bool is_writeln(Cursor c) {
  if (c.text.substr(c.at, 8) != "writeln(") return false;
  if (c.text.find('=', c.at) != std::string_view::npos) return false;
  c.at += 8;
  while (!c.done() && c.text[c.at] != '(' && c.text[c.at] != ')') ++c.at;
  if (!c.take(')')) return false;
  c.blanks();
  return c.done();
}

bool is_plain_assignment(Cursor c) {
  c.blanks();
  if (c.done() || (c.text[c.at] >= '0' && c.text[c.at] <= '9') || !c.word()) return false;
  c.blanks();
  c.take(':');
  if (!c.take('=')) return false;
  c.blanks();
  if (c.take('-')) {
    c.blanks();
    return c.word() && c.ends();
  }
  if (!c.word()) return false;
  c.blanks();
  if (c.take('+') || c.take('-') || c.take('*') || c.take('/')) {
    c.blanks();
    if (!c.word()) return false;
  }
  return c.ends();
}

}  // namespace

bool is_safe_line(std::string_view line) {
  if (line.find("goto") != std::string_view::npos) return true;
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (line.find('\n') != std::string_view::npos) return false;
  Cursor c{line};
  c.labels();
  Cursor writeln = c;
  writeln.blanks();
  return is_writeln(writeln) || is_plain_assignment(c);
}

}  // namespace blocos_test
