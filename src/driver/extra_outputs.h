// The outputs asked for beside the two results (--explicar, --json): "-"
// for standard output, which names clash, and writing one of them.
#pragma once

#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "driver/file_system.h"
#include "driver/options.h"
#include "text/text_writer.h"

namespace blocos {

inline constexpr const char* kStandardOutput = "-";

// The outputs that --explicar and --json ask for, in that order.
std::vector<std::string> explanation_outputs(const Options& options);

// The name of an explanation that would be written over a result, the
// graph or the other explanation; none when every output has its own file.
std::optional<std::string> clashing_output(FileSystem& fs, const Options& options);

// Whether the paths `a` and `b` name one file: the same folder, known by
// its identity so that "x", "./x" and "sub/../x" are one, and the same last
// name. Where a folder cannot be looked at, the two texts decide.
bool same_path(FileSystem& fs, const std::string& a, const std::string& b);

// Writes what `produce` gives, as it is, to `out` when `name` is "-", or
// else to the file `name` so that it appears whole or not at all. Whether
// `out` took it all is for its owner to ask.
bool write_output(FileSystem& fs, const std::string& name, std::ostream& out,
                  const std::function<void(ByteSink&)>& produce, std::string* err);

}  // namespace blocos
