// The tool's own words: every message is written in English in the source
// and looked up in the user's language through GNU gettext. A message with
// values names them {1}, {2}... so that a translation can put them in the
// order its language wants.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace blocos {

// The gettext domain of the tool's catalog (blocos.mo).
inline constexpr const char* kTextDomain = "blocos";

// `english` in the user's language; `english` itself where the catalog has
// no translation or no catalog was found.
const char* translate(const char* english);

// The form of a message about `count` things in the user's language, by
// its plural rules: `one` or `many` where no translation was found.
const char* translate_plural(const char* one, const char* many, unsigned long count);

// `pattern` with each {n} replaced by the n-th of `values` (from 1). A
// brace not followed by a digit and "}" is kept as it stands.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

// The same, appended to `out`.
void append_filled(std::string& out, std::string_view pattern,
                   std::initializer_list<std::string_view> values);

}  // namespace blocos
