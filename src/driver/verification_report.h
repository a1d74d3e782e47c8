// What --verificar prints: a line for each block the checker could not
// prove, then the summary.
#pragma once

#include <ostream>

#include "checker/checker.h"

namespace blocos {

// Prints the verification; gives whether every block was proved.
bool print_verification(const Verification& verification, std::ostream& out);

}  // namespace blocos
