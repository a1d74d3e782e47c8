// The token scan that every tokenizing rule is made of.
#include "text.h"

namespace blocos {

std::optional<Token> token_scan(std::string_view text, std::size_t from,
                                std::string_view delimiters) {
  std::size_t begin = text.find_first_not_of(delimiters, from);
  if (begin == std::string_view::npos) return std::nullopt;
  std::size_t end = text.find_first_of(delimiters, begin);
  if (end == std::string_view::npos) return Token{begin, text.size(), text.size()};
  return Token{begin, end, end + 1};
}

}  // namespace blocos
