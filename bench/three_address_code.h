// Assignment lines as a compiler's back end writes them: temporaries t0..t99
// taken in turn, program variables a..z, expressions that come back while
// their operands keep their values, and reassignments that end them. No line
// is a jump.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace blocos_bench {

class ThreeAddressCode {
 public:
  explicit ThreeAddressCode(std::uint32_t seed) : random_(seed) {}

  // Appends one assignment line, with its line feed.
  void append_line(std::string& out);

  // Appends a variable of the pool, or now and then a small constant.
  void append_value(std::string& out);

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool chance(int percent) { return pick(100) < percent; }

 private:
  // An expression as it was written: a line that repeats it must write the
  // same operand texts, and a Pascal line's second operand ends in ";".
  struct Expression {
    std::string first;
    std::string second;
    char operation;
    bool pascal;
  };

  Expression fresh_expression();
  const Expression& next_expression();
  std::string variable();
  std::string recent_temporary();
  std::string new_temporary();
  void append_assignment(std::string& out, const std::string& target,
                         const std::string& right_side, bool pascal);

  static constexpr std::size_t kRecentExpressions = 24;
  static constexpr std::size_t kRecentTemporaries = 8;
  static constexpr int kTemporaries = 100;

  std::mt19937 random_;
  std::vector<Expression> recent_;        // the last expressions written
  std::size_t oldest_ = 0;                // the next one to be replaced
  std::vector<std::string> temporaries_;  // the last temporaries assigned
  int next_temporary_ = 0;
};

}  // namespace blocos_bench
