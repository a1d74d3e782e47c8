// Finding where labels occur, for every jump at once: the first lines that
// contain each label text anywhere, and the first line that carries each
// label's name as its label. One automaton over all the labels serves both,
// and one read of the program finds everything.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "text/program.h"

namespace blocos {

// Where a text occurs: a line and the position of its first occurrence.
struct Occurrence {
  std::size_t linha = 0;  // 0: nowhere
  std::size_t at = 0;
};

class LabelIndex {
 public:
  LabelIndex();
  ~LabelIndex();

  // Adds a jump's label before the read; gives its number (the same for
  // the same text).
  std::uint32_t add(std::string_view label);

  // Reads `programa` once, after every label was added.
  void find(const Program& programa);

  // The first two lines that contain label `label` anywhere.
  const std::array<Occurrence, 2>& containing(std::uint32_t label) const;

  // The first line that carries the name of label `label` (the label less
  // one trailing ";") as its label.
  Occurrence carrying(std::uint32_t label) const;

 private:
  class Trie;
  class Automaton;

  void find_containing(const Program& programa, const Automaton& automaton);
  void find_carrying(const Program& programa, const Automaton& automaton);

  std::unique_ptr<Trie> trie_;
  std::vector<std::size_t> sizes_;         // of each label
  std::vector<std::uint32_t> name_of_;     // each label's name
  std::vector<std::array<Occurrence, 2>> found_;  // by label
  std::vector<Occurrence> carriers_;              // by name
};

}  // namespace blocos
