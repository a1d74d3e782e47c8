// Text helpers shared by every pass: the reading rule that turns the input's
// bytes into numbered lines, the substring search and the token scan that all
// tokenizing rules are built from, and the text-mode writer that turns each
// line feed into a carriage return and a line feed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace blocos {

// Blanks: the delimiter set of every scan that splits words.
inline constexpr std::string_view kBlanks = " \t";

// The input program as the reading rule sees it: carriage returns dropped
// wherever they stand, everything from the first Ctrl-Z on ignored, and the
// rest cut after each line feed. A line keeps its line feed; the last line may
// have none. Lines are numbered from 1.
class Program {
 public:
  Program() = default;
  explicit Program(std::string bytes);

  std::size_t line_count() const { return starts_.size() - 1; }
  std::string_view line(std::size_t number) const {
    return std::string_view(text_).substr(
        starts_[number - 1], starts_[number] - starts_[number - 1]);
  }
  // Lines `first` up to but not including `last`, as one text.
  std::string_view lines(std::size_t first, std::size_t last) const {
    return std::string_view(text_).substr(starts_[first - 1],
                                          starts_[last - 1] - starts_[first - 1]);
  }
  // The number of the line that holds the byte at `position` of text().
  std::size_t line_holding(std::size_t position) const {
    return static_cast<std::size_t>(
        std::upper_bound(starts_.begin(), starts_.end(), position) - starts_.begin());
  }
  // Every byte the reading rule kept, in order.
  std::string_view text() const { return text_; }

 private:
  std::string text_;
  std::vector<std::size_t> starts_{0};  // start of each line, then the end
};

// First occurrence of `pattern` in `text`, case-sensitive.
inline std::optional<std::size_t> find_substring(std::string_view text,
                                                 std::string_view pattern) {
  std::size_t at = text.find(pattern);
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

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

// Where bytes go: a file, or a string in tests. A sink that fails keeps the
// first error and ignores what follows; its owner asks for it at the end.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

class StringSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Text-mode writer: each line feed goes out as a carriage return and a line
// feed. Buffers what it is given; flush() or destruction hands it on.
class TextWriter {
 public:
  explicit TextWriter(ByteSink& sink) : sink_(sink) {}
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  ~TextWriter() { flush(); }

  void write(std::string_view text);
  void flush();

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;
  ByteSink& sink_;
  std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(kBufferSize);
  std::size_t used_ = 0;
};

}  // namespace blocos
