// The scan of the usual line (see scan_usual_line), kept where the pass
// that reads every line of a program can make it part of itself: its masks
// and fields then stay in registers, with no call for each line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "optimizer/byte_masks.h"
#include "optimizer/line_fields.h"

namespace blocos {

namespace usual_line_detail {

// The first of `bits` at or after `from`, below 64.
inline unsigned first_at(std::uint64_t bits, unsigned from) {
  return static_cast<unsigned>(__builtin_ctzll(bits & (~std::uint64_t{0} << from)));
}

// The first word from `from` on, past blanks, up to the next blank or
// operator byte: [*begin, *end), or false for none or for an operator byte
// first. `stops` has the bits past the line's end set.
inline bool word_from(std::uint64_t op, std::uint64_t blank, std::uint64_t stops, unsigned size,
               unsigned from, unsigned* begin, unsigned* end) {
  from = first_at(~blank, from);
  if (from == size || (op >> from & 1) != 0) return false;
  *begin = from;
  *end = first_at(stops, from);
  return true;
}

// The same after the run of the operator whose bytes are `op` at `from`.
inline bool word_after(std::uint64_t op, std::uint64_t blank, std::uint64_t stops, unsigned size,
                unsigned from, unsigned* begin, unsigned* end) {
  // ~op has the bits past the end set
  return word_from(op, blank, stops, size, first_at(~op, from), begin, end);
}

// Whether each byte is one an operand's name leaves out (";" and line
// feeds): one load tells, where two compares would.
struct Strips {
  unsigned char of[256] = {};
  constexpr Strips() {
    of[static_cast<unsigned char>(';')] = 1;
    of[static_cast<unsigned char>('\n')] = 1;
  }
};
inline constexpr Strips kStrips;

// operand_name(line[begin, stop)).size(), for an operand that is not
// empty: about one in five ends in ";", too many for a branch to foresee,
// and hardly any in more than one such byte.
inline std::size_t name_size(std::string_view line, unsigned begin, unsigned stop) {
  auto strips = [&line](unsigned end) {
    return unsigned{kStrips.of[static_cast<unsigned char>(line[end - 1])]};
  };
  unsigned end = stop - strips(stop);
  while (end > begin && strips(end) != 0) --end;
  return end - begin;
}

}  // namespace usual_line_detail

// The usual line: shorter than 64 bytes and its first "=" after its first
// byte. Most have no ":" before the one a ":=" puts there: no label is
// then set aside, and the target is the text before the first "=". The
// fields are found with a few searches of the masks, each the one the
// general scan (Scan) makes for such a line. Where the line's text starts
// decides only its target and whether a rewrite keeps its fields: a line
// with labels (`kLabels`), which the general scan sets aside, is scanned
// the same way but for those two, which `labelled_target(masks, first
// equals)` finds: it sets the target and gives whether the text starts with
// "=". Fills `scanned` and gives true for such a line, or for one without
// "="; gives false for any other, before it fills any field.
template <bool kLabels, typename LabelledTarget>
[[gnu::always_inline]] inline bool scan_usual_line(std::string_view line, ScannedLine& scanned,
                                                   LabelledTarget labelled_target) {
  using usual_line_detail::first_at;
  using usual_line_detail::name_size;
  using usual_line_detail::word_after;
  using usual_line_detail::word_from;
  const ByteMasks m = byte_masks(line.data(), line.size());
  const auto size = static_cast<unsigned>(line.size());
  const std::uint64_t eq = m.of[kEqualsByte];
  if (eq == 0) return true;
  const auto fe = static_cast<unsigned>(__builtin_ctzll(eq));
  const bool labelled = fe > 0 && (m.of[kColonByte] & ((std::uint64_t{1} << (fe - 1)) - 1)) != 0;
  if (fe == 0 || labelled != kLabels) return false;
  const std::uint64_t end = ~std::uint64_t{0} << size;
  const std::uint64_t blank = m.of[kBlankByte];
  scanned.assignment = true;
  for (std::uint64_t g = m.of[kLetterG]; g != 0; g &= g - 1) {
    auto at = static_cast<unsigned>(__builtin_ctzll(g));
    if (at + 4 <= size && std::memcmp(line.data() + at, "goto", 4) == 0) {
      scanned.jump = true;
      break;
    }
  }
  bool starts_with_equals = false;
  if constexpr (kLabels) {
    starts_with_equals = labelled_target(m, fe);
  } else {
    // Neither search passes the "=" at fe.
    unsigned from = first_at(~blank, 0);
    unsigned stop = first_at(blank | eq, from);
    if (stop == fe && stop > from && line[stop - 1] == ':') --stop;
    scanned.target = std::string_view(line.data() + from, stop - from);
  }
  const std::uint64_t operators = m.operators();
  scanned.rewrite_keeps_fields =
      (operators & ((std::uint64_t{1} << fe) - 1)) == 0 && !starts_with_equals;
  scanned.kept = first_at(~blank, fe + 1);
  if (operators == 0) return true;
  // The first of vet that the line has, wherever it stands: chosen with no
  // branch, since which it is varies from line to line.
  std::uint64_t op = m.of[kOverByte];
  for (unsigned k = 3; k-- > 0;) {
    const std::uint64_t found = m.of[kPlusByte + k];
    op = found != 0 ? found : op;
  }
  const auto first_op = static_cast<unsigned>(__builtin_ctzll(op));
  scanned.op = line[first_op];
  const std::uint64_t stops = blank | op | end;
  unsigned begin = 0;
  unsigned stop = 0;
  // Most lines do not negate: no run of the operator to skip after the "=".
  const bool unary = (op >> (fe + 1) & 1) != 0;
  if (word_from(op, blank, stops, size, unary ? first_at(~op, fe + 1) : fe + 1, &begin,
                &stop)) {
    scanned.first = std::string_view(line.data() + begin, stop - begin);
    scanned.first_name = name_size(line, begin, stop);
    scanned.unary = unary;
  }
  if (word_after(op, blank, stops, size, first_op, &begin, &stop)) {
    const std::uint64_t feeds = m.of[kLineFeedByte];
    if ((feeds >> begin & 1) != 0) begin = std::min(stop, first_at(~feeds, begin));
    stop = std::min(stop, first_at(feeds | end, begin));
    scanned.second = std::string_view(line.data() + begin, stop - begin);
    if (stop > begin) scanned.second_name = name_size(line, begin, stop);
  }
  return true;
}

// Fills `scanned`, which holds no field yet, for a line that
// scan_usual_line<false> did not scan.
void scan_unusual_line(std::string_view line, ScannedLine& scanned);

// scan_line(), the usual line's scan made part of the caller.
[[gnu::always_inline]] inline ScannedLine scan_fed_line(std::string_view line) {
  ScannedLine scanned;
  auto no_labels = [](const ByteMasks&, unsigned) { return false; };
  if (line.size() < 64 && scan_usual_line<false>(line, scanned, no_labels)) return scanned;
  scan_unusual_line(line, scanned);
  return scanned;
}

}  // namespace blocos
