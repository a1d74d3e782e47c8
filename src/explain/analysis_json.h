// The analysis for programs (--json): one JSON document in UTF-8, whose
// form doc/analysis.schema.json describes. Every text is a line's bytes, or
// part of them, without the line feed; an object whose texts are not all
// UTF-8 says "latin1": true and gives each of its bytes as the character of
// the same number, so that decoding them as Latin-1 gives the bytes back.
#pragma once

#include <string_view>

#include "analysis/analysis.h"
#include "text/text_writer.h"

namespace blocos {

// Raised when a field changes meaning.
inline constexpr int kAnalysisFormatVersion = 1;

struct JsonHeader {
  std::string_view program;  // the program's path as it was given
  int level = 1;             // the optimization level the rewrites come from
};

// Writes the document to `out`. The arrays are written one element at a
// time, so the document never stands whole in memory.
void write_analysis_json(const Analysis& analysis, const JsonHeader& header, ByteSink& out);

}  // namespace blocos
