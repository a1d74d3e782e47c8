// Finding one name among a line's leading labels.
#include "label_rules.h"

#include "leaders/labels.h"

namespace blocos::oracle {

std::optional<std::size_t> label_position(std::string_view line, std::string_view name) {
  for (std::optional<LeadingLabel> label = leading_label(line); label;
       label = leading_label(line, label->after)) {
    if (line.substr(label->begin, label->size) == name) return label->begin;
  }
  return std::nullopt;
}

}  // namespace blocos::oracle
