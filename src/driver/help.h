// The text that --help shows, in the user's language.
#pragma once

#include <string>

namespace blocos {

std::string help_text();

}  // namespace blocos
