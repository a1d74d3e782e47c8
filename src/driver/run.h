// The tool's run: from the command line's arguments to the exit status.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "driver/file_system.h"

namespace blocos {

inline constexpr const char* kListingName = "bloco_basico.txt";
inline constexpr const char* kOptimizedName = "arquivo_otmizado.pas";

// Exit statuses.
enum Status : int {
  kSuccess = 0,
  kFailure = 1,      // the input could not be read or a result written
  kUsageError = 2,   // the command line is wrong
  kOutOfMemory = 3,
  kUnproved = 4,     // --verificar could not prove every block
};

// Runs the tool on the arguments after the program name, with files reached
// through `fs`; messages go to `out` and `err`. Gives the exit status.
int run(const std::vector<std::string>& args, FileSystem& fs,
        std::ostream& out, std::ostream& err);

}  // namespace blocos
