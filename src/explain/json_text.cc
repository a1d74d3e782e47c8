// Appending JSON numbers and strings.
#include "explain/json_text.h"

#include <charconv>

namespace blocos {

namespace {

// Whether `byte` is written otherwise than as it is: escaped, or in
// Latin-1 as two bytes.
bool needs_care(unsigned char byte, bool latin1) {
  return byte < 0x20 || byte == '"' || byte == '\\' || (latin1 && byte >= 0x80);
}

void append_escaped(std::string& out, unsigned char byte, bool latin1) {
  static constexpr char kDigits[] = "0123456789abcdef";
  switch (byte) {
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    default: break;
  }
  if (byte < 0x20) {
    out += "\\u00";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
  } else if (latin1 && byte >= 0x80) {
    out += static_cast<char>(0xC0 | (byte >> 6));
    out += static_cast<char>(0x80 | (byte & 0x3F));
  } else {
    out += static_cast<char>(byte);
  }
}

}  // namespace

void append_json_number(std::string& out, std::uint64_t value) {
  char digits[20];
  std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end.ptr);
}

void append_json_string(std::string& out, std::string_view text, bool latin1) {
  out += '"';
  std::size_t plain = 0;  // the bytes from here on are written as they are
  for (std::size_t at = 0; at < text.size(); ++at) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (!needs_care(byte, latin1)) continue;
    out.append(text, plain, at - plain);
    append_escaped(out, byte, latin1);
    plain = at + 1;
  }
  out.append(text, plain, text.size() - plain);
  out += '"';
}

}  // namespace blocos
