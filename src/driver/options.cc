// Reading the command line.
#include "driver/options.h"

#include "driver/jobs.h"

namespace blocos {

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
    } else if (arg == "--jobs" || arg.rfind("--jobs=", 0) == 0) {
      std::optional<unsigned> jobs =
          arg == "--jobs" ? (i + 1 < args.size() ? jobs_number(args[++i]) : std::nullopt)
                          : jobs_number(std::string_view(arg).substr(7));
      options.jobs = jobs;
      options.wrong = options.wrong || !jobs;
    } else {
      options.wrong = true;
    }
  }
  return options;
}

}  // namespace blocos
