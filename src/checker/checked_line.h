// The checker's own reading of a line, independent of the optimizers': the
// line cut into tokens, and what running it does to the variables. Only an
// assignment whose value is a function of the values it reads (a plain
// assignment, or a right side without calls such as `a[i] + 1`) may differ
// between the input and the optimized program; every other line must be
// the same text in both.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace blocos {

enum class LineEffect {
  kValue,      // `target` gets the value of `value`; nothing else changes
  kTarget,     // `target` gets a value nobody can know (y = writeln(x))
  kNothing,    // changes nothing: writeln(x), a blank line
  kMemory,     // changes only what is reached through arrays and pointers
  kMentioned,  // changes every name it mentions, and memory
  kAll,        // changes every variable, and memory
};

// The right side of a kValue line.
struct ValueExpression {
  // '=' a copy of `operands[0]`, '~' its negation, one of + - * / applied
  // to both operands, or 'r' for a read of memory and names whose text is
  // `text` (its tokens, one blank between two words) and whose names are
  // `operands`.
  char op = '=';
  std::vector<std::string_view> operands;  // names or integer literals
  std::string text;
};

struct CheckedLine {
  LineEffect effect = LineEffect::kMentioned;
  std::string_view target;
  ValueExpression value;
  std::vector<std::string_view> mentioned;  // kMentioned: every name, in order
};

// Reads lines one after another, reusing its storage: what read() gives is
// valid until the next read().
class LineReader {
 public:
  const CheckedLine& read(std::string_view line) {
    read(line, line_);
    return line_;
  }
  // The same into `into`, whose storage is reused: valid as long as `line`.
  void read(std::string_view line, CheckedLine& into);

 private:
  // Reads the usual line, an assignment of one operand or of an operator
  // applied to operands, in one scan; false, with `into` left to the full
  // reading, for any other.
  static bool read_simple_value(std::string_view line, CheckedLine& into);
  void tokenize(std::string_view text);
  void decide(int call, CheckedLine& line) const;

  CheckedLine line_;
  std::vector<std::string_view> tokens_;
};

// Whether a token is an integer literal rather than a name.
bool is_integer(std::string_view token);

}  // namespace blocos
