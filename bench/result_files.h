// Reading back what a run wrote, a line at a time so that the benchmark's own
// memory stays small: how many blocks the listing has, how many lines the
// optimizer rewrote, and whether two runs wrote the same bytes.
#pragma once

#include <string>

namespace blocos_bench {

// The number of "BLOCO BASICO n" headers in the listing at `path`.
long count_blocks(const std::string& listing_path);

// The number of lines of the optimized program that differ from the input's
// line of the same number (the output's CR LF read as a line feed).
long count_rewritten(const std::string& input_path, const std::string& optimized_path);

bool same_bytes(const std::string& path, const std::string& other_path);

}  // namespace blocos_bench
