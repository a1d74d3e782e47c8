// Which lines the textual method of level 1 handles safely, in the tests'
// own words: plain assignments, jumps and writeln, less two shapes where
// level 1 is known to be wrong (the checker's own test shows both refused).
// A label must have its ":" right after it, as in "L1: x=a+b", because
// level 1 reads "L1 : x=a+b" as an assignment to L1; and a unary minus must
// end in a line feed, because level 1 takes a last line "y=-a" for a
// repeat of "x=a-a".
#pragma once

#include <string_view>

namespace blocos_test {

bool is_safe_line(std::string_view line);

}  // namespace blocos_test
