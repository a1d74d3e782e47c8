#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/program.h"

namespace blocos {
namespace {

std::vector<std::string> lines_of(const Program& program) {
  std::vector<std::string> lines;
  for (std::size_t n = 1; n <= program.line_count(); ++n) {
    lines.emplace_back(program.line(n));
  }
  return lines;
}

struct ReadingCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(Program, FollowsTheReadingRule) {
  const std::string long_line(120, 'x');
  const std::vector<ReadingCase> cases = {
      {"empty input has no line", "", {}},
      {"a lone line feed is a line", "\n", {"\n"}},
      {"lines keep their line feed", "a=b\nc=d\n", {"a=b\n", "c=d\n"}},
      {"a last line may have none", "a=b\nc=d", {"a=b\n", "c=d"}},
      {"empty lines count", "a\n\n\nb\n", {"a\n", "\n", "\n", "b\n"}},
      {"CR LF reads as LF", "a=b\r\nc=d\r\n", {"a=b\n", "c=d\n"}},
      {"a carriage return anywhere is dropped", "a\r=\rb\r\r\n\r", {"a=b\n"}},
      {"Ctrl-Z ends the file", "a=b\nc\x1a=d\ne=f\n", {"a=b\n", "c"}},
      {"NUL is an ordinary character", std::string("a\0b\n\0\n", 6),
       {std::string("a\0b\n", 4), std::string("\0\n", 2)}},
      {"no length limit", long_line + "\n" + long_line, {long_line + "\n", long_line}},
  };
  for (const ReadingCase& c : cases) {
    Program program(c.bytes);
    EXPECT_EQ(lines_of(program), c.lines) << c.name;
  }
}

TEST(Program, KeepsEveryByteTheRuleKeepsInOrder) {
  Program program(std::string("x\r\n\0y\x1az", 7));
  EXPECT_EQ(program.text(), std::string("x\n\0y", 4));
}

}  // namespace
}  // namespace blocos
