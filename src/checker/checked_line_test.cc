#include "checker/checked_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace blocos {
namespace {

// What the checker reads of a line, in one line: the effect, then for a
// value the target, the operator and the operands.
std::string described(const CheckedLine& line) {
  std::string out = std::to_string(static_cast<int>(line.effect));
  if (line.effect != LineEffect::kValue) return out;
  out += " " + std::string(line.target) + " " + line.value.op;
  for (std::string_view operand : line.value.operands) out += " " + std::string(operand);
  if (!line.value.text.empty()) out += " [" + line.value.text + "]";
  return out;
}

struct ReadCase {
  const char* line;
  const char* read;
};

// The usual assignments, and lines only a little way from them, which the
// same reader must read as it reads any line: one reader for all of them
// also shows that a line read leaves nothing behind for the next.
TEST(LineReader, ReadsAssignmentsOfValuesAndTheLinesCloseToThem) {
  const std::vector<ReadCase> cases = {
      {"t0=s/k\n", "0 t0 / s k"},
      {"  x := a + 1 ;;\n", "0 x + a 1"},
      {"x\t=\t-5", "0 x ~ 5"},
      {"x = b", "0 x = b"},
      {"x = -a + b", "0 x r a b [-a+b]"},
      {"x = a b", "0 x r a b [a b]"},
      {"x = a;b", "4"},
      {"x : = a", "4"},
      {"L1: x = a - b", "0 x - a b"},
      {"x = a--b", "1"},
      {"x = 1a", "0 x r [1a]"},
      {"x = a[i]", "0 x r a i [a[i]]"},
      {"x == a", "4"},
      {"1x = a", "4"},
      {"x = f(a)", "5"},
      {"x = a\r", "1"},
      {"x =", "4"},
  };
  LineReader reader;
  for (const ReadCase& c : cases) {
    EXPECT_EQ(described(reader.read(c.line)), c.read) << c.line;
  }
}

}  // namespace
}  // namespace blocos
