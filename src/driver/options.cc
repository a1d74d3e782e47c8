// Reading the command line.
#include "driver/options.h"

namespace blocos {

namespace {

// "1" or "2": the levels of optimization.
int level_named(const std::string& text) { return text == "1" ? 1 : text == "2" ? 2 : 0; }

}  // namespace

Options parse_options(const std::vector<std::string>& args) {
  Options options;
  bool only_paths = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (only_paths || arg.size() < 2 || arg[0] != '-') {
      options.programs.push_back(arg);
    } else if (arg == "--") {
      only_paths = true;
    } else if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--grafo" && i + 1 < args.size()) {
      options.graph = args[++i];
    } else if (arg.rfind("--grafo=", 0) == 0 && arg.size() > 8) {
      options.graph = arg.substr(8);
    } else if (arg == "--nivel" && i + 1 < args.size()) {
      options.level = level_named(args[++i]);
      options.wrong = options.wrong || options.level == 0;
    } else if (arg.rfind("--nivel=", 0) == 0) {
      options.level = level_named(arg.substr(8));
      options.wrong = options.wrong || options.level == 0;
    } else if (arg == "--verificar") {
      options.verify = true;
    } else {
      options.wrong = true;
    }
  }
  return options;
}

}  // namespace blocos
