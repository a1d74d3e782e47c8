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

// Raised when a field changes meaning. 2: at level 2 "reuses_line" is the
// line that first computed the value, whose target need not be the holder;
// "held_since" tells since when the holder has held it.
inline constexpr int kAnalysisFormatVersion = 2;

struct JsonHeader {
  std::string_view program;  // the program's path as it was given
};

// Writes the document to `out`, the long arrays made in chunks on up to
// `jobs` threads. The arrays are written a chunk at a time, so the document
// never stands whole in memory; it is the same for every `jobs`.
void write_analysis_json(const Analysis& analysis, const JsonHeader& header, ByteSink& out,
                         unsigned jobs = 1);

}  // namespace blocos
