// The fields of a line: the same positions the token scans of the rules
// find (tests/oracle/field_rules.cc), located in the masks of the line's
// bytes, since this runs for every line of every program; and a line's
// rewrite.
#include "line_fields.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "leaders/labels.h"
#include "optimizer/byte_masks.h"
#include "optimizer/usual_line_scan.h"

namespace blocos {

namespace {

// The masks of a line of fewer than 64 bytes, in one word each. Every
// search below asks for the first byte from some position on of some
// kinds; the bits past the line's end are all set there, so that a search
// that finds none gives the line's size, as a scan over its bytes would.
class ShortLineBits {
 public:
  ShortLineBits(std::string_view line, const ByteMasks& masks)
      : line_(line), masks_(masks), end_(~std::uint64_t{0} << line.size()) {}

  // The first byte at or after `from` (at most the size) whose kinds
  // `kinds` picks out of the masks.
  template <typename Kinds>
  std::size_t first(std::size_t from, Kinds kinds) const {
    return static_cast<unsigned>(
        __builtin_ctzll((kinds(masks_) | end_) & (~std::uint64_t{0} << from)));
  }
  // Whether byte `at`, before the end, is of kind `kind`.
  bool is(std::size_t at, unsigned kind) const { return (masks_.of[kind] >> at & 1) != 0; }
  // A "goto" starts at one of the line's few "g"s, if at any.
  bool has_goto() const {
    for (std::uint64_t g = masks_.of[kLetterG]; g != 0; g &= g - 1) {
      if (line_.compare(static_cast<unsigned>(__builtin_ctzll(g)), 4, "goto") == 0) return true;
    }
    return false;
  }

 private:
  std::string_view line_;
  ByteMasks masks_;
  std::uint64_t end_;
};

// The masks of a line of any size, a word for each 64 bytes of it, searched
// as ShortLineBits are.
class LongLineBits {
 public:
  explicit LongLineBits(std::string_view line) : line_(line) {
    for (std::size_t at = 0; at < line.size(); at += 64) {
      words_.push_back(byte_masks(line.data() + at, std::min<std::size_t>(64, line.size() - at)));
    }
  }

  template <typename Kinds>
  std::size_t first(std::size_t from, Kinds kinds) const {
    for (std::size_t w = from / 64; w < words_.size(); ++w) {
      std::uint64_t found = kinds(words_[w]);
      if (w == from / 64) found &= ~std::uint64_t{0} << (from % 64);
      if (found != 0) {
        return std::min(line_.size(), 64 * w + static_cast<unsigned>(__builtin_ctzll(found)));
      }
    }
    return line_.size();
  }
  bool is(std::size_t at, unsigned kind) const {
    return (words_[at / 64].of[kind] >> (at % 64) & 1) != 0;
  }
  bool has_goto() const { return is_jump(line_); }

 private:
  std::string_view line_;
  std::vector<ByteMasks> words_;
};

// The kinds of byte the searches most often ask for.
std::uint64_t equals(const ByteMasks& m) { return m.of[kEqualsByte]; }
std::uint64_t not_equals(const ByteMasks& m) { return ~m.of[kEqualsByte]; }
std::uint64_t not_blanks(const ByteMasks& m) { return ~m.of[kBlankByte]; }
std::uint64_t operators(const ByteMasks& m) { return m.operators(); }

// The line's text and masks, and the searches the fields are found by.
template <typename Bits>
struct Scan {
  std::string_view line;
  const Bits& bits;

  std::size_t size() const { return line.size(); }
  // The bytes [from, stop), which the searches keep inside the line.
  std::string_view bytes(std::size_t from, std::size_t stop) const {
    return std::string_view(line.data() + from, stop - from);
  }
  bool is(std::size_t at, unsigned kind) const {
    return at < size() && bits.is(at, kind);
  }
  std::size_t skip_blanks(std::size_t from) const { return bits.first(from, not_blanks); }

  // Where the text starts once the leading labels are set aside (see
  // leading_label): each label is a word of bytes other than blanks, ":"
  // and "=", then blanks and a ":" that blanks and "=" do not follow.
  std::size_t after_leading_labels() const {
    std::size_t start = 0;
    while (true) {
      std::size_t begin = skip_blanks(start);
      std::size_t end = bits.first(begin, [](const ByteMasks& m) {
        return m.of[kBlankByte] | m.of[kColonByte] | m.of[kEqualsByte];
      });
      if (end == begin || end == size()) return start;
      std::size_t colon = skip_blanks(end);
      if (!is(colon, kColonByte) || is(skip_blanks(colon + 1), kEqualsByte)) return start;
      start = colon + 1;
    }
  }

  // Where the text starts: a label's ":" is the line's first one, and it
  // stands before the first "=" and is not followed by blanks and "=".
  std::size_t text_start(std::size_t first_equals) const {
    std::size_t colon = bits.first(0, [](const ByteMasks& m) { return m.of[kColonByte]; });
    if (colon > first_equals || is(skip_blanks(colon + 1), kEqualsByte)) return 0;
    return after_leading_labels();
  }

  // The first word from `start` before the head's "=", the ":" of ":="
  // dropped; empty for none. No "=" stands before `start`, so unless one
  // stands at it the head is the text before the first "=".
  std::string_view target(std::size_t start, std::size_t first_equals) const {
    std::size_t head = first_equals;
    if (is(start, kEqualsByte)) head = bits.first(bits.first(start, not_equals), equals);
    std::size_t from = std::min(skip_blanks(start), head);
    std::size_t stop =
        std::min(head, bits.first(from, [](const ByteMasks& m) { return m.of[kBlankByte]; }));
    if (stop == first_equals && stop > from && line[stop - 1] == ':') --stop;
    return bytes(from, stop);
  }

  // The first word after the run of `op` at `from`, up to the next blank or
  // `op`; empty for none.
  std::string_view word_after(std::size_t from, unsigned op) const {
    from = bits.first(from, [op](const ByteMasks& m) { return ~m.of[op]; });
    from = skip_blanks(from);
    if (from == size() || is(from, op)) return {};
    std::size_t stop = bits.first(from, [op](const ByteMasks& m) {
      return m.of[kBlankByte] | m.of[op];
    });
    return bytes(from, stop);
  }

  // The "=" the first operand follows is the first one after the line's
  // leading run of them: most lines have none, and it is the first "=".
  std::string_view first(unsigned op, std::size_t first_equals, bool* unary) const {
    std::size_t begin = first_equals == 0 ? bits.first(0, not_equals) : 0;
    std::size_t at = begin == 0 ? first_equals : bits.first(begin, equals);
    if (begin == size() || at == size()) return {};
    *unary = is(at + 1, op);
    return word_after(at + 1, op);
  }

  // The first word after the first `op`, from its first byte that is not a
  // line feed up to the next line feed.
  std::string_view second(unsigned op, std::size_t first_op) const {
    std::string_view word = word_after(first_op, op);
    if (word.empty()) return {};
    auto begin = static_cast<std::size_t>(word.data() - line.data());
    std::size_t end = begin + word.size();
    if (is(begin, kLineFeedByte)) {
      begin = std::min(end, bits.first(begin, [](const ByteMasks& m) {
        return ~m.of[kLineFeedByte];
      }));
    }
    end = std::min(end, bits.first(begin, [](const ByteMasks& m) {
      return m.of[kLineFeedByte];
    }));
    return bytes(begin, end);
  }

  // Fills `scanned`, which holds no field yet.
  void scan(ScannedLine& scanned) const {
    std::size_t first_equals = bits.first(0, equals);
    if (first_equals == size()) return;
    scanned.assignment = true;
    scanned.jump = bits.has_goto();
    std::size_t start = text_start(first_equals);
    scanned.target = target(start, first_equals);
    for (unsigned k = 0; k < vet.size(); ++k) {
      unsigned op = kPlusByte + k;
      std::size_t at = bits.first(0, [op](const ByteMasks& m) { return m.of[op]; });
      if (at == size()) continue;
      scanned.op = vet[k];
      bool unary = false;
      scanned.first = first(op, first_equals, &unary);
      scanned.unary = !scanned.first.empty() && unary;
      scanned.second = second(op, at);
      break;
    }
    if (!scanned.first.empty()) scanned.first_name = operand_name(scanned.first).size();
    if (!scanned.second.empty()) scanned.second_name = operand_name(scanned.second).size();
    scanned.rewrite_keeps_fields =
        bits.first(0, operators) > first_equals && !is(start, kEqualsByte);
    scanned.kept = skip_blanks(first_equals + 1);
  }
};

// Whether `text` holds one of vet or a "goto". A holder is a short name:
// one loop over it costs less than a search of it for each; and most have
// one to three bytes, too few for a "goto", whose three places (first,
// middle, last) cover them all and are looked at with no loop, whose end no
// branch would foresee.
bool has_operator_or_goto(std::string_view text) {
  auto is_operator = [](char c) {
    return static_cast<unsigned>(c == '+') | static_cast<unsigned>(c == '-') |
           static_cast<unsigned>(c == '*') | static_cast<unsigned>(c == '/');
  };
  const std::size_t size = text.size();
  if (size - 1 < 3) {
    return (is_operator(text[0]) | is_operator(text[size / 2]) | is_operator(text[size - 1])) != 0;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+' || c == '-' || c == '*' || c == '/') return true;
    if (c == 'g' && i + 4 <= text.size() && text[i + 1] == 'o' && text[i + 2] == 't' &&
        text[i + 3] == 'o') {
      return true;
    }
  }
  return false;
}

}  // namespace

std::size_t after_labels(std::string_view line) {
  return is_assignment(line) ? after_leading_labels(line) : 0;
}

namespace {

// A usual line with labels is scanned in a function of its own, for the
// same reason as any other line.
[[gnu::noinline]] bool scan_labelled_line(std::string_view line, ScannedLine& scanned) {
  return scan_usual_line<true>(line, scanned, [line, &scanned](const ByteMasks& m, unsigned fe) {
    ShortLineBits bits(line, m);
    Scan<ShortLineBits> scan{line, bits};
    std::size_t start = scan.text_start(fe);
    scanned.target = scan.target(start, fe);
    return scan.is(start, kEqualsByte);
  });
}

// Any other line is scanned in a function of its own: the usual line's
// scan then keeps its masks in registers, which the others' would
// otherwise share.
[[gnu::noinline]] void scan_other_line(std::string_view line, ScannedLine& scanned) {
  if (line.size() >= 64) {
    LongLineBits bits(line);
    Scan<LongLineBits>{line, bits}.scan(scanned);
  } else {
    ShortLineBits bits(line, byte_masks(line.data(), line.size()));
    Scan<ShortLineBits>{line, bits}.scan(scanned);
  }
}

}  // namespace

void scan_unusual_line(std::string_view line, ScannedLine& scanned) {
  if (line.size() >= 64 || !scan_labelled_line(line, scanned)) scan_other_line(line, scanned);
}

ScannedLine scan_line(std::string_view line) { return scan_fed_line(line); }

Fields ScannedLine::fields() const {
  Fields fields;
  fields.assignment = assignment;
  fields.jump = jump;
  fields.unary = unary;
  if (op != 0) fields.op = op;
  if (!target.empty()) fields.target = target;
  if (!first.empty()) fields.first = first;
  if (!second.empty()) fields.second = second;
  return fields;
}

Fields fields_of(std::string_view line) { return scan_line(line).fields(); }

// The rewritten line is the text up to the first "=" and its blanks, then
// blanks, `operador` and ";" or a line feed: no "goto" (the line was no
// jump, and `operador` names the target of a line that was none), the same
// target, and an operator only where `operador` has one.
std::optional<ScannedLine> rewritten_fields(const ScannedLine& line,
                                            std::string_view operador) {
  if (!line.rewrite_keeps_fields || line.jump || has_operator_or_goto(operador)) {
    return std::nullopt;
  }
  ScannedLine rewritten;
  rewritten.assignment = true;
  rewritten.target = line.target;
  return rewritten;
}

std::string_view operand_name(std::string_view operand) {
  std::size_t end = operand.size();
  while (end > 0 && (operand[end - 1] == ';' || operand[end - 1] == '\n')) --end;
  return operand.substr(0, end);
}

void append_rewrite(std::string& out, std::string_view line,
                    std::string_view operador, bool semicolon, std::size_t times) {
  append_rewrite_of_kept(out, line.substr(0, rewrite_kept(line)), operador, semicolon, times);
}

std::size_t rewrite_kept(std::string_view line) {
  std::size_t kept = line.find('=') + 1;
  while (kept < line.size() && (line[kept] == ' ' || line[kept] == '\t')) ++kept;
  return kept;
}

void append_rewrite_of_kept(std::string& out, std::string_view kept, std::string_view operador,
                            bool semicolon, std::size_t times) {
  std::size_t at = out.size();
  out.resize(at + rewrite_size(kept, operador, semicolon, times));
  write_rewrite_of_kept(out.data() + at, kept, operador, semicolon, times);
}

namespace {

// Copies `text` to `out`: a short text, as the kept head and the holder
// usually are, by loads and stores of fixed size that overlap, with no call.
char* copy_text(char* out, std::string_view text) {
  const char* from = text.data();
  std::size_t size = text.size();
  auto copy = [out, from](std::size_t at, auto part) {
    std::memcpy(&part, from + at, sizeof part);
    std::memcpy(out + at, &part, sizeof part);
  };
  if (size > 16) {
    std::memcpy(out, from, size);
  } else if (size >= 8) {
    copy(0, std::uint64_t{});
    copy(size - 8, std::uint64_t{});
  } else if (size >= 4) {
    copy(0, std::uint32_t{});
    copy(size - 4, std::uint32_t{});
  } else if (size > 0) {
    out[0] = from[0];
    out[size / 2] = from[size / 2];
    out[size - 1] = from[size - 1];
  }
  return out + size;
}

}  // namespace

char* write_rewrite_of_kept(char* out, std::string_view kept, std::string_view operador,
                            bool semicolon, std::size_t times) {
  out = copy_text(out, kept);
  if (times == 1) {
    *out++ = ' ';  // the usual chain, of one rewrite, with no call
  } else {
    out = std::fill_n(out, times, ' ');
  }
  out = copy_text(out, operador);
  if (semicolon) *out++ = ';';
  *out++ = '\n';
  return out;
}

}  // namespace blocos
