// Finding where labels occur, for every jump at once: the first lines that
// contain each label text anywhere, and the first line that carries each
// label name as its label. One read of the program serves every label.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/flat_map.h"
#include "text/text_hash.h"
#include "text/text.h"

namespace blocos {

// Where a text occurs: a line and the position of its first occurrence.
struct Occurrence {
  std::size_t linha = 0;  // 0: nowhere
  std::size_t at = 0;
};

class LabelIndex {
 public:
  // Indexes `labels` (jump labels, repeats allowed) over `programa`.
  LabelIndex(const Program& programa, const std::vector<std::string_view>& labels);

  // The first two lines that contain `label` anywhere. `label` must be one
  // of the indexed labels.
  const std::array<Occurrence, 2>& containing(std::string_view label) const;

  // The first line that carries `name` as its label (label_position).
  Occurrence carrying(std::string_view name) const;

 private:
  void find_containing(const Program& programa);
  void find_carrying(const Program& programa);

  std::vector<std::string_view> patterns_;  // the distinct labels
  FlatMap<std::string_view, std::uint32_t, TextHash> pattern_ids_;
  std::vector<std::array<Occurrence, 2>> found_;
  FlatMap<std::string_view, Occurrence, TextHash> carriers_;  // by label name
};

}  // namespace blocos
