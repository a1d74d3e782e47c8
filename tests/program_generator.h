// Random programs in the tool's input language, for the differential test
// and the fuzz target's checks: assignments in both forms, labels, jumps,
// copies, calls and the odd shapes that the tokenizing rules must survive.
#pragma once

#include <cstdint>
#include <string>

namespace blocos_test {

// A program of about `lines` lines, the same for the same seed.
std::string generate_program(std::uint32_t seed, int lines);

}  // namespace blocos_test
