// The fields of an assignment line as the rules read, one field at a time,
// each found by its own token scans: what the direct pass reads, and what
// the tool's one-pass fields_of is checked against.
#pragma once

#include <optional>
#include <string_view>

#include "optimizer/line_fields.h"

namespace blocos::oracle {

// The first symbol of `vet` that occurs anywhere in the line.
std::optional<char> line_operator(std::string_view line);

// The variable the line assigns (`operador`): the first word before the
// first "=", with leading labels set aside and the ":" of ":=" dropped.
std::optional<std::string_view> target_of(std::string_view line);

// `operando1`: the first word between the first "=" and the next `op`.
std::optional<std::string_view> first_operand(std::string_view line, char op);

// `operando2`: the first word after the line's first `op`, less its line feed.
std::optional<std::string_view> second_operand(std::string_view line, char op);

// Every field of a line, as the rules above give them one by one.
Fields fields_by_rules(std::string_view line);

}  // namespace blocos::oracle
