// Finding where labels occur, for every jump at once: the first lines that
// contain each label text anywhere, found by one read of the program with an
// automaton over all the labels; and the first line that carries each
// label's name among its leading labels, found by looking each leading
// label up among the names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/program.h"
#include "text/text_ids.h"

namespace blocos {

// Where a text occurs: a line and the position of its first occurrence.
struct Occurrence {
  std::size_t linha = 0;  // 0: nowhere
  std::size_t at = 0;
};

class LabelIndex {
 public:
  // Adds a jump's label before the read; gives its number (the same for
  // the same text). The label's bytes must outlive the index.
  std::uint32_t add(std::string_view label);

  // Reads `programa` once, after every label was added; then no label can
  // be added.
  void find(const Program& programa);

  // The first two lines that contain label `label` anywhere.
  const std::array<Occurrence, 2>& containing(std::uint32_t label) const;

  // The first line that carries the name of label `label` (the label less
  // one trailing ";") among its leading labels.
  Occurrence carrying(std::uint32_t label) const;

 private:
  class Automaton;

  void find_containing(const Program& programa, const Automaton& automaton);
  void find_carrying(const Program& programa);

  TextIds labels_;
  TextIds names_;
  std::vector<std::uint32_t> name_of_;            // by label; kNoName for none
  std::vector<std::array<Occurrence, 2>> found_;  // by label
  std::vector<Occurrence> carriers_;              // by name
};

}  // namespace blocos
