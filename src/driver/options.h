// The command line: options first, then the program's path.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace blocos {

struct Options {
  bool help = false;
  bool version = false;
  bool wrong = false;                // an unknown option, or one missing its value
  std::optional<std::string> graph;  // --grafo FILE
  std::optional<std::string> explanation;  // --explicar FILE, "-" for standard output
  std::optional<std::string> json;         // --json FILE, "-" for standard output
  int level = 1;                     // --nivel 1|2
  bool verify = false;               // --verificar
  std::optional<unsigned> jobs;      // --jobs N
  std::vector<std::string> programs;
};

// Reads the arguments after the program name. "--" ends the options; a
// lone "-" is a path.
Options parse_options(const std::vector<std::string>& args);

}  // namespace blocos
