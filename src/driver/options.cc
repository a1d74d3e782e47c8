// Reading the command line.
#include "driver/options.h"

#include "driver/jobs.h"

namespace blocos {

namespace {

// Takes the value of the option `name` at args[i], given as "NAME VALUE" or
// "NAME=VALUE". Gives whether args[i] is that option with a value.
bool take_value(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
                std::optional<std::string>& value) {
  const std::string& arg = args[i];
  // The next argument is the value whatever it looks like, so "--json --help" names a file
  // "--help". Moving `i`, the caller's own index, keeps the value from being read again as an
  // argument.
  if (arg == name && i + 1 < args.size()) {
    value = args[++i];
    return true;
  }
  // The size must exceed the name and "=", so "--json=" is not taken and ends as a wrong option.
  if (arg.size() > name.size() + 1 && arg.compare(0, name.size() + 1, name + "=") == 0) {
    value = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

// "1" or "2": the levels of optimization.
int level_named(const std::string& text) { return text == "1" ? 1 : text == "2" ? 2 : 0; }

}  // namespace

Options parse_options(const std::vector<std::string>& args) {
  Options options;
  bool only_paths = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The size test lets "" and "-" through as paths. Options are still recognized after a path,
    // until "--".
    if (only_paths || arg.size() < 2 || arg[0] != '-') {
      options.programs.push_back(arg);
    } else if (arg == "--") {
      only_paths = true;
    } else if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (std::optional<std::string> jobs; take_value(args, i, "--jobs", jobs)) {
      options.jobs = jobs_number(*jobs);
      // `wrong` is only ever raised: in "--jobs 0 --jobs 4" the second value is kept, but the line
      // stays wrong.
      options.wrong = options.wrong || !options.jobs;
    } else if (std::optional<std::string> level; take_value(args, i, "--nivel", level)) {
      options.level = level_named(*level);
      options.wrong = options.wrong || options.level == 0;
    } else if (arg == "--verificar") {
      // The calls below store the value as they test, and && stops at the first that matches, so
      // one argument fills one field.
      options.verify = true;
    } else if (!take_value(args, i, "--grafo", options.graph) &&
               !take_value(args, i, "--explicar", options.explanation) &&
               !take_value(args, i, "--json", options.json)) {
      options.wrong = true;
    }
  }
  return options;
}

}  // namespace blocos
