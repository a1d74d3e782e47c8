// What --verificar prints: a line for each block the checker could not
// prove, then the summary.
#pragma once

#include <ostream>

#include "analysis/analysis.h"
#include "checker/checker.h"

namespace blocos {

// Verifies the analysis's optimized program against `program`, on up to
// `jobs` threads.
Verification verify_analysis(const Program& program, const Analysis& analysis,
                             unsigned jobs = 1);

// Prints the verification; gives whether every block was proved.
bool print_verification(const Verification& verification, std::ostream& out);

}  // namespace blocos
