// The token scan that every tokenizing rule is built from, with the
// character sets it splits at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace blocos {

// Blanks: the delimiter set of every scan that splits words.
inline constexpr std::string_view kBlanks = " \t";

// A set of characters, such as a token scan's delimiters.
class CharSet {
 public:
  constexpr CharSet(std::string_view chars) {  // NOLINT: a set is its characters
    for (char c : chars) {
      auto byte = static_cast<unsigned char>(c);
      bits_[byte >> 6] |= std::uint64_t{1} << (byte & 63);
    }
  }
  constexpr bool contains(char c) const {
    auto byte = static_cast<unsigned char>(c);
    return (bits_[byte >> 6] >> (byte & 63)) & 1;
  }

 private:
  std::uint64_t bits_[4] = {0, 0, 0, 0};
};

// Blanks: the delimiter set of every scan that splits words.
inline constexpr CharSet kBlankSet{kBlanks};

// The position of the first character at or after `from` that is (or is
// not) in `set`, or npos.
inline std::size_t first_of(std::string_view text, const CharSet& set,
                            std::size_t from = 0) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (set.contains(text[i])) return i;
  }
  return std::string_view::npos;
}
inline std::size_t first_not_of(std::string_view text, const CharSet& set,
                                std::size_t from = 0) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (!set.contains(text[i])) return i;
  }
  return std::string_view::npos;
}

// A token found by token_scan, as positions in the scanned text.
struct Token {
  std::size_t begin;  // first character of the token
  std::size_t end;    // one past its last character
  std::size_t next;   // where a continued scan starts
  std::string_view in(std::string_view text) const {
    return text.substr(begin, end - begin);
  }
};

// The token scan. From `from`, skips characters of `delimiters`; if only
// delimiters remain there is no token (a continued scan would start at the
// end). Otherwise the token runs up to the next delimiter or the end of
// `text`. The delimiter that ends a token is consumed: a continued scan
// starts after it, and a new scan from the start of the text sees the text
// end there, so callers pass text.substr(0, token.end) to such a scan.
inline std::optional<Token> token_scan(std::string_view text, std::size_t from,
                                       const CharSet& delimiters) {
  std::size_t begin = first_not_of(text, delimiters, from);
  if (begin == std::string_view::npos) return std::nullopt;
  std::size_t end = first_of(text, delimiters, begin);
  if (end == std::string_view::npos) return Token{begin, text.size(), text.size()};
  return Token{begin, end, end + 1};
}
inline std::optional<Token> token_scan(std::string_view text, std::size_t from,
                                       std::string_view delimiters) {
  return token_scan(text, from, CharSet(delimiters));
}

}  // namespace blocos
