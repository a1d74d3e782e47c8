// Finding where labels occur, for every jump at once: the first lines that
// contain each label text anywhere, and the first line that carries each
// label's name among its leading labels, both found by one read of the
// program with an automaton over all the labels and their names
// (label_automaton.h, range_reader.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "leaders/label_table.h"
#include "text/prefetch.h"
#include "text/program.h"
#include "text/unset_allocator.h"

namespace blocos {

// Where a text occurs: a line and the position of its first occurrence.
struct Occurrence {
  std::size_t linha = 0;  // 0: nowhere
  std::size_t at = 0;
};

// How the read walks the lines: alone, or several at once so that their
// waits on memory overlap; by default by the size of the labels' automaton.
enum class LineWalk { kBySize, kAlone, kInLanes };

class LabelIndex {
 public:
  // Adds a jump's label before the read; gives its number (the same for
  // the same text). The label's bytes must outlive the index.
  std::uint32_t add(std::string_view label);
  // Adds every label of `labels` to an index with none yet, each keeping
  // its number there: the labels of the first range of jumps need no second
  // lookup.
  void add_all(LabelTable&& labels);

  // Reads `programa` once, after every label was added, in ranges of lines
  // on up to `jobs` threads; then no label can be added. What is found is
  // the same for every `jobs` and every `walk`.
  void find(const Program& programa, unsigned jobs = 1, LineWalk walk = LineWalk::kBySize);

  // The first two lines that contain label `label` anywhere.
  const std::array<Occurrence, 2>& containing(std::uint32_t label) const;

  // The first line that carries the name of label `label` (the label less
  // one trailing ";") among its leading labels.
  Occurrence carrying(std::uint32_t label) const;

  // Asks for what containing() and carrying() will read of label `label`:
  // the jumps ask in the order of the program, at random among the labels,
  // and one that asks a few jumps ahead waits on no one label.
  void prefetch(std::uint32_t label) const {
    const char* at = reinterpret_cast<const char*>(&found_[label]);
    prefetch_to_read(at);
    prefetch_to_read(at + sizeof(Findings) - 1);
  }

 private:
  // What a range of lines found: a text's number, and where.
  struct Found {
    std::uint32_t text;
    Occurrence where;
  };
  struct PartFound {
    std::vector<Found> contained;
    std::vector<Found> carried;
  };
  using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;
  // The most a part of the read keeps besides what one read keeps: a few
  // bits a text, and what it finds, two lines a label and one a name. The
  // parts together may keep as much as the program's text, no more, so a
  // program with many labels for its size is read in fewer parts, or in one.
  std::size_t part_bytes() const;

  std::uint32_t add_text(std::string_view text);
  // Makes text `id` the label `label`, with its name.
  void add_name(std::uint32_t id, std::string_view label);
  void read(const Program& programa, const Ranges& ranges, LineWalk walk);
  template <typename Reader>
  void read_in_parts(const Ranges& ranges, const Reader& read_range);
  void keep_contained(std::uint32_t text, bool second, Occurrence where) {
    found_[text].containing[second ? 1 : 0] = where;
  }
  void keep_carried(std::uint32_t text, Occurrence where) { carriers_[text] = where; }

  // The labels and their names, numbered together: a name is often a label.
  LabelTable texts_;
  std::vector<std::uint32_t> name_of_;  // by label, until the read is done; or kNone
  std::vector<std::uint8_t> kinds_;     // by text: kLabel, kName
  // What a jump asks of its label, in one record, as the jumps ask in the
  // order of the program and not of the labels.
  struct Findings {
    std::array<Occurrence, 2> containing;
    Occurrence carrier;  // of its name, once the read is done
  };
  HugeArray<Findings> found_;       // by label
  HugeArray<Occurrence> carriers_;  // by name, until the read is done
};

}  // namespace blocos
