// The pieces of a JSON document appended to a text as they are met: a
// number, a string with its escapes, a key. The document for a program of a
// million lines has millions of them, too many to build as a tree first.
// The escapes are the fewest JSON allows: the quote, the backslash and the
// control characters, the usual five by letter and the rest as \u00xx, and
// every other byte as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace blocos {

// The decimal digits of `value`.
void append_json_number(std::string& out, std::uint64_t value);

// `text` in quotes, escaped. When `latin1`, each byte from 0x80 up is taken
// for the character of its number and written in UTF-8; else `text` must be
// UTF-8 already.
void append_json_string(std::string& out, std::string_view text, bool latin1);

// `"key":`, for a key that needs no escape.
inline void append_json_key(std::string& out, std::string_view key) {
  out += '"';
  out += key;
  out += "\":";
}

}  // namespace blocos
