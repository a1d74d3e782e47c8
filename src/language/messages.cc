// Looking messages up in the catalog and putting values into them.
#include "language/messages.h"

#include <libintl.h>

namespace blocos {

// Looks a message up in the tool's gettext domain, then fills its numbered placeholders in one
// pass over the pattern, copying plain stretches and values in turn without rescanning a value.
const char* translate(const char* english) { return dgettext(kTextDomain, english); }

const char* translate_plural(const char* one, const char* many, unsigned long count) {
  return dngettext(kTextDomain, one, many, count);
}

void append_filled(std::string& out, std::string_view pattern,
                   std::initializer_list<std::string_view> values) {
  std::size_t plain = 0;  // where the pattern's text not yet appended starts
  for (std::size_t brace = pattern.find('{'); brace != std::string_view::npos;
       brace = pattern.find('{', brace + 1)) {
    // The size test comes first so that neither later index passes the end: "{1" has size 2, and 0
    // + 2 < 2 fails.
    bool placeholder = brace + 2 < pattern.size() && pattern[brace + 1] >= '1' &&
                       pattern[brace + 1] <= '9' && pattern[brace + 2] == '}';
    if (!placeholder) continue;
    auto index = static_cast<std::size_t>(pattern[brace + 1] - '1');
    // A number beyond the values stays as text, since `plain` has not moved: {9} with one value
    // gives index 8.
    if (index >= values.size()) continue;
    out.append(pattern.substr(plain, brace - plain));
    out.append(values.begin()[index]);
    plain = brace + 3;
    brace += 2;
  }
  out.append(pattern.substr(plain));
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(pattern.size() + 32);
  append_filled(out, pattern, values);
  return out;
}

}  // namespace blocos
