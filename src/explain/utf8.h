// The two ways the explanations show a line's bytes: as UTF-8 where they are
// UTF-8, and otherwise byte by byte, so that nothing is lost or replaced.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace blocos {

// The length of the well-formed UTF-8 character that starts at `at`, or 0
// when the bytes there are not one (overlong forms, surrogates and values
// past U+10FFFF are not).
std::size_t utf8_character_length(std::string_view text, std::size_t at);

bool is_utf8(std::string_view text);

// Appends each byte as the character of the same number (Latin-1), in
// UTF-8, to `out`.
void append_latin1_as_utf8(std::string& out, std::string_view bytes);

// The text as a terminal shows it safely: UTF-8 characters as they are,
// tab, carriage return and line feed as \t \r \n, and every other control
// byte or byte that is not part of a UTF-8 character as \xNN.
std::string visible(std::string_view text);

}  // namespace blocos
