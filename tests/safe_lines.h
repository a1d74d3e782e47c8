// Which lines the textual method of level 1 handles safely, in the tests'
// own words: plain assignments (after any leading labels, "L1 : " too),
// jumps and writeln.
#pragma once

#include <string_view>

namespace blocos_test {

bool is_safe_line(std::string_view line);

}  // namespace blocos_test
