// Writing the flow graph: DOT text as it is, or a picture drawn by
// Graphviz's dot program.
#pragma once

#include <optional>
#include <string>

#include "driver/file_system.h"

namespace blocos {

enum class GraphFormat { kDot, kSvg, kPng };

// The format a graph file's name asks for, by its ending.
std::optional<GraphFormat> graph_format(const std::string& path);

// Writes `dot_text` to `path` in `format`, so that the file appears whole
// or not at all. Puts the reason in `err` on failure.
bool write_graph(FileSystem& fs, const std::string& path, GraphFormat format,
                 const std::string& dot_text, std::string* err);

}  // namespace blocos
