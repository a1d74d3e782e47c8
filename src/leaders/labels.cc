// How a jump names its label, and how a line carries one.
#include "leaders.h"
#include "text/token_scan.h"

namespace blocos {

std::optional<std::string_view> jump_label(std::string_view line,
                                           std::size_t goto_at) {
  std::optional<Token> jump_word = token_scan(line, goto_at, kBlankSet);
  std::optional<Token> label = token_scan(line, jump_word->next, kBlankSet);
  if (!label) return std::nullopt;
  std::string_view text = label->in(line);
  std::optional<Token> cut = token_scan(text, 0, "\n");
  if (!cut) return std::nullopt;
  return cut->in(text);
}

std::optional<std::size_t> label_position(std::string_view line,
                                          std::string_view name) {
  std::size_t begin = first_not_of(line, kBlankSet);
  if (begin == std::string_view::npos || name.empty() ||
      line.substr(begin, name.size()) != name) {
    return std::nullopt;
  }
  std::size_t colon = first_not_of(line, kBlankSet, begin + name.size());
  if (colon == std::string_view::npos || line[colon] != ':') return std::nullopt;
  if (colon + 1 < line.size() && line[colon + 1] == '=') return std::nullopt;
  return begin;
}

std::string_view label_name(std::string_view label) {
  if (!label.empty() && label.back() == ';') label.remove_suffix(1);
  return label;
}

}  // namespace blocos
