// The label rule as it reads, for the direct leader detection: a line is
// asked, one name at a time, whether it carries that name among its leading
// labels. The tool looks every leading label up among all the names at once.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace blocos::oracle {

// Where `name` begins if it is one of the leading labels of `line`.
std::optional<std::size_t> label_position(std::string_view line, std::string_view name);

}  // namespace blocos::oracle
