// A seeded generator of small programs that exercise every rule.
#include "program_generator.h"

#include <random>
#include <vector>

namespace blocos_test {

namespace {

// Builds a random program line by line: line() picks an assignment, a jump or an odd form and may
// put a label in front. All choices draw from random_ in turn, so adding or removing one draw can
// change everything generated after it.
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : random_(seed) {}

  std::string program(int lines) {
    std::string text;
    // Drawn once, so a program never mixes the two line endings.
    bool crlf = chance(10);
    for (int i = 0; i < lines; ++i) {
      text += line();
      text += crlf ? "\r\n" : "\n";
    }
    // Cuts the last line ending, two characters or one, so that some programs end without a line
    // feed.
    if (chance(20) && !text.empty()) text.resize(text.size() - (crlf ? 2 : 1));
    return text;
  }

 private:
  bool chance(int percent) { return pick(100) < percent; }
  // Gives 0 to n - 1, so n must be at least 1; chance(10) is true for 0 to 9.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  template <typename T>
  const T& one_of(const std::vector<T>& items) { return items[pick(static_cast<int>(items.size()))]; }

  std::string blank() { return one_of<std::string>({"", "", " ", "  ", "\t"}); }
  std::string variable() {
    // t1 begins t10 and a lies inside ya, so matching by substring would differ from matching
    // whole names.
    return one_of<std::string>({"a", "b", "c", "x", "y", "z", "t1", "t2", "t10", "i", "ya"});
  }
  std::string label() { return one_of<std::string>({"L1", "L2", "L10", "10", "20", "fim"}); }
  std::string op() { return one_of<std::string>({"+", "-", "*", "/"}); }

  std::string expression() {
    switch (pick(8)) {
      case 0: return "-" + variable();
      case 1: return variable() + blank() + op() + blank() + variable() + blank() + op() + variable();
      case 2: return variable();
      default: return variable() + blank() + op() + blank() + variable();
    }
  }

  std::string assignment() {
    bool pascal = chance(40);
    std::string text = blank() + variable() + blank() + (pascal ? ":=" : "=") + blank() + expression();
    if (pascal || chance(10)) text += ";";
    return text;
  }

  std::string jump() {
    std::string target = label() + (chance(30) ? ";" : "");
    switch (pick(4)) {
      case 0: return blank() + "if " + variable() + " < " + variable() + " goto" + blank() + " " + target;
      case 1: return blank() + "goto\t" + target;
      default: return blank() + "goto " + target;
    }
  }

  std::string odd() {
    // The explicit length 6 keeps the zero byte and what follows it; a plain literal would stop at
    // "x=a".
    return one_of<std::string>({
        "writeln(x)", "call f(a+b)", "", "=a+b", "= a=b+c", "x=+", " = a+b", "x-y=a+b",
        "y=x-y", "gotox=a+b", "L1:=a+b", "L1 : x=a+b", "begin", "end.", "a=a+b",
        "x=a+b=c", "x:=a+b; goto L1", "goto", "goto  ", std::string("x=a\0+b", 6), "\x1a",
        "t=a+b*c", "if a+b = c goto L2", ";", "x=y;", "b;=a+b", "x;=a+b", "=x=a+b"});
  }

  // A line that begins with "=": its target changes when it is rewritten.
  std::string leading_equals() {
    return one_of<std::string>({"=", "= ", "=="}) + variable() + "=" + variable() + op() +
           variable();
  }

  std::string line() {
    // Of 100 values, 55 give assignments, 15 jumps, 5 leading equals and 25 odd lines.
    int kind = pick(100);
    std::string text;
    if (kind < 55) text = assignment();
    else if (kind < 70) text = jump();
    else if (kind < 75) text = leading_equals();
    else text = odd();
    if (chance(20)) text = blank() + label() + ":" + blank() + text;
    return text;
  }

  std::mt19937 random_;
};

}  // namespace

// The standard fixes mt19937's sequence but not the distribution's results, so a seed may give
// another program with another standard library.
std::string generate_program(std::uint32_t seed, int lines) {
  return Generator(seed).program(lines);
}

}  // namespace blocos_test
