// Finding where labels occur, for every jump at once: the first lines that
// contain each label text anywhere, found by one read of the program with an
// automaton over all the labels (label_automaton.h); and the first line that
// carries each label's name among its leading labels, found by looking each
// leading label up among the names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "leaders/label_automaton.h"
#include "leaders/label_table.h"
#include "text/program.h"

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

  // Reads `programa` once, after every label was added, in ranges of lines
  // on up to `jobs` threads; then no label can be added. What is found is
  // the same for every `jobs`.
  void find(const Program& programa, unsigned jobs = 1);

  // The first two lines that contain label `label` anywhere.
  const std::array<Occurrence, 2>& containing(std::uint32_t label) const;

  // The first line that carries the name of label `label` (the label less
  // one trailing ";") among its leading labels.
  Occurrence carrying(std::uint32_t label) const;

 private:
  // What a range of lines found: a label's (or a name's) number, and where.
  struct Found {
    std::uint32_t id;
    Occurrence where;
  };
  using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;
  // A part is given a range of lines for each this many bytes a label of the
  // program: a part keeps a few bits a label, and 24 bytes for each line it finds,
  // besides what one read keeps, and a program with many labels for its
  // size would pass its memory bounds if read in many parts.
  static constexpr std::size_t kPartBytesPerLabel = 256;

  void find_containing(const Program& programa, const Ranges& ranges);
  void find_carrying(const Program& programa, const Ranges& ranges);
  template <typename Report>
  void containing_in(const Program& programa, const LabelAutomaton& automaton,
                     std::pair<std::size_t, std::size_t> range, const Report& report) const;
  template <typename Keep>
  void containing_in_parts(const Program& programa, const LabelAutomaton& automaton,
                           const Ranges& ranges, const Keep& keep);
  template <typename Report>
  void carrying_in(const Program& programa, std::pair<std::size_t, std::size_t> range,
                   const Report& report) const;

  LabelTable labels_;
  LabelTable names_;
  std::vector<std::uint32_t> name_of_;            // by label; kNoName for none
  std::vector<std::array<Occurrence, 2>> found_;  // by label
  std::vector<Occurrence> carriers_;              // by name
};

}  // namespace blocos
