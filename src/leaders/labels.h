// How a jump names its label, and how a line carries labels in front of its
// text.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace blocos {

// The label a jump names: the word after the one that begins with the
// "goto" at `goto_at`, less its line feed. None when nothing but blanks
// follows that word.
std::optional<std::string_view> jump_label(std::string_view line,
                                           std::size_t goto_at);

// A label that a line carries in front of its text. The leading labels of
// a line are read from its start: after blanks, a word of characters other
// than blanks, ":" and "=", optional blanks, and a ":" that is not followed,
// after optional blanks, by "="; then the same again from after that ":".
//   A\t: B: C : h=b+c    carries A, B and C, and assigns h
//   x : = a+b            carries nothing: "x : =" is an assignment
struct LeadingLabel {
  std::size_t begin;  // where its word begins
  std::size_t size;   // of its word
  std::size_t after;  // just after its ":", where the next one is looked for
};

// The leading label found from `from` (0, or the `after` of the label
// before it), or none when no further label leads the line.
std::optional<LeadingLabel> leading_label(std::string_view line, std::size_t from = 0);

// Where the line's text starts once all its leading labels are set aside:
// just after the ":" of the last of them, or 0.
//   L1: L2 : x := 1   -> just after the second ":"
std::size_t after_leading_labels(std::string_view line);

// The label as the line that carries it writes it: one trailing ";" less.
std::string_view label_name(std::string_view label);

}  // namespace blocos
