// UTF-8 checks and the Latin-1 and visible forms of a text.
#include "explain/utf8.h"

namespace blocos {

namespace {

// Finds where well-formed UTF-8 characters begin and end, and rewrites text for display or as
// UTF-8. One function measures the character at a position; the whole-text check and the visible
// form step through a text by its lengths and take 0 to mean no character starts there. The
// Latin-1 conversion does not need it, since each byte stands alone.
bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// `at` must be below `text.size()`: the lead byte is read before any length check.
std::size_t utf8_character_length(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  // Must come before the loop, which reads up to `length - 1` bytes past the lead.
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!is_continuation(byte(i))) return 0;
  }
  // The second byte's range rules out overlong forms, surrogates and
  // values past U+10FFFF.
  unsigned char second = byte(1);
  if (lead == 0xE0 && second < 0xA0) return 0;
  if (lead == 0xED && second > 0x9F) return 0;
  if (lead == 0xF0 && second < 0x90) return 0;
  if (lead == 0xF4 && second > 0x8F) return 0;
  return length;
}

bool is_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = utf8_character_length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

void append_latin1_as_utf8(std::string& out, std::string_view bytes) {
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      // The top two bits go in the first byte, the low six in the second: 0xE7 becomes 0xC3 0xA7.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
}

std::string visible(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    std::size_t length = utf8_character_length(text, at);
    if (byte == '\t') {
      out += "\\t";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || byte == 0x7F || length == 0) {
      out += "\\x";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 0xF];
    } else {
      out.append(text, at, length);
      at += length;
      continue;
    }
    // An escape consumes one byte only, so the bytes after a broken lead are judged afresh: 0xE2
    // 0x82 at the end gives \xe2\x82.
    ++at;
  }
  return out;
}

}  // namespace blocos
