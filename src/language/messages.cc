// Looking messages up in the catalog and putting values into them.
#include "language/messages.h"

#include <libintl.h>

namespace blocos {

const char* translate(const char* english) { return dgettext(kTextDomain, english); }

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(pattern.size() + 32);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    bool placeholder = pattern[i] == '{' && i + 2 < pattern.size() &&
                       pattern[i + 1] >= '1' && pattern[i + 1] <= '9' && pattern[i + 2] == '}';
    std::size_t index = placeholder ? static_cast<std::size_t>(pattern[i + 1] - '1') : 0;
    if (placeholder && index < values.size()) {
      out += values.begin()[index];
      i += 2;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace blocos
