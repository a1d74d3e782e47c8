// The tool's two results as the writing of files takes them: the optimized
// program and the listing, cut into the same ranges of lines, so that the
// run's threads make them part by part.
#pragma once

#include <vector>

#include "analysis/analysis.h"
#include "driver/files.h"
#include "text/program.h"

namespace blocos {

// The optimized program and the listing of `programa`, in that order, in
// as many parts as `jobs` threads want (write_parts). They read `programa`
// and `analysis`, which must outlive them.
std::vector<Result> tool_results(const Program& programa, const Analysis& analysis,
                                 unsigned jobs);

}  // namespace blocos
