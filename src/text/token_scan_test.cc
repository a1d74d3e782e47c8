#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/token_scan.h"

namespace blocos {
namespace {

struct ScanCase {
  std::string text;
  std::size_t from;
  std::string delimiters;
  std::optional<std::string> token;
  std::size_t next;  // where a continued scan starts
};

TEST(TokenScan, FindsTheTokenAndWhereToContinue) {
  const ScanCase cases[] = {
      {"x=a+b\n", 0, "=", "x", 2},
      {"==a+b\n", 0, "=", "a+b\n", 6},           // skips leading delimiters
      {"goto  L1\n", 4, " ", "L1\n", 9},          // runs to the end of the text
      {"  \t ", 0, " \t", std::nullopt, 0},       // only delimiters: no token
      {"", 0, " ", std::nullopt, 0},
      {"a b", 3, " ", std::nullopt, 0},           // from the end
      {"y = a + b\n", 3, "+", " a ", 7},
  };
  for (const ScanCase& c : cases) {
    std::optional<Token> token = token_scan(c.text, c.from, c.delimiters);
    ASSERT_EQ(token.has_value(), c.token.has_value()) << c.text;
    if (!token) continue;
    EXPECT_EQ(std::string(token->in(c.text)), *c.token) << c.text;
    EXPECT_EQ(token->next, c.next) << c.text;
  }
}

TEST(TokenScan, SkipsLeadingDelimiters) {
  std::optional<Token> token = token_scan("\t \tword rest", 0, " \t");
  ASSERT_TRUE(token);
  EXPECT_EQ(token->begin, 3u);
  EXPECT_EQ(token->end, 7u);
}

}  // namespace
}  // namespace blocos
