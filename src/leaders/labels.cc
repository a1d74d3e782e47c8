// How a jump names its label, and how a line carries one.
#include "labels.h"

#include <algorithm>

#include "text/token_scan.h"

namespace blocos {

constexpr std::string_view kGoto = "goto";

// The token scans of the rule, as plain loops over the few bytes of a jump's
// line: the leader search reads a label for every jump. Most bytes are above
// the blank, which settles them with one test. A word's line feeds before
// its first other byte are passed, and the label ends at the first blank or
// line feed after that: where the word, less from its first line feed on,
// ends.
std::optional<std::string_view> jump_label(std::string_view line,
                                           std::size_t goto_at) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  auto in_word = [&](char c) { return static_cast<unsigned char>(c) > ' ' || !blank(c); };
  const std::size_t size = line.size();
  std::size_t at = std::min(goto_at + kGoto.size(), size);
  while (at < size && in_word(line[at])) ++at;
  while (at < size && blank(line[at])) ++at;
  while (at < size && line[at] == '\n') ++at;
  if (at == size || blank(line[at])) return std::nullopt;
  const std::size_t begin = at;
  while (at < size && (static_cast<unsigned char>(line[at]) > ' ' ||
                       !(blank(line[at]) || line[at] == '\n'))) {
    ++at;
  }
  return line.substr(begin, at - begin);
}

std::optional<LeadingLabel> leading_label(std::string_view line, std::size_t from) {
  constexpr CharSet kWordEnd{" \t:="};
  // Most lines have no ":" at all: one fast search settles them.
  if (line.find(':', from) == std::string_view::npos) return std::nullopt;
  std::size_t begin = first_not_of(line, kBlankSet, from);
  if (begin == std::string_view::npos) return std::nullopt;
  std::size_t end = first_of(line, kWordEnd, begin);
  if (end == begin || end == std::string_view::npos) return std::nullopt;
  std::size_t colon = first_not_of(line, kBlankSet, end);
  if (colon == std::string_view::npos || line[colon] != ':') return std::nullopt;
  std::size_t next = first_not_of(line, kBlankSet, colon + 1);
  if (next != std::string_view::npos && line[next] == '=') return std::nullopt;
  return LeadingLabel{begin, end - begin, colon + 1};
}

std::size_t after_leading_labels(std::string_view line) {
  std::size_t start = 0;
  for (std::optional<LeadingLabel> label = leading_label(line); label;
       label = leading_label(line, label->after)) {
    start = label->after;
  }
  return start;
}

std::string_view label_name(std::string_view label) {
  if (!label.empty() && label.back() == ';') label.remove_suffix(1);
  return label;
}

}  // namespace blocos
