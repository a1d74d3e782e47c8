// Showing the results: which viewer, if any, and running it on a file.
#pragma once

#include <optional>
#include <string>

namespace blocos {

// The viewer command. BLOCOS_VIEWER decides when it is set (empty or blank:
// none). Otherwise a viewer runs only when standard input and output are
// both terminals: $PAGER if it is not blank, else less if it is on the PATH.
std::optional<std::string> choose_viewer();

// Runs `viewer` on `file` through /bin/sh and waits for it. The file name
// reaches the shell as a positional parameter, never as command text. What
// the viewer does or returns is not the tool's concern.
void view(const std::string& viewer, const std::string& file);

}  // namespace blocos
