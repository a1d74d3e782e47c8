// The leader list: the lines that begin a basic block, kept in line order.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "text/unset_allocator.h"

namespace blocos {

// One leader, not a block (doc/glossary.md). `lider` is the text recorded
// for it: the whole line for the line after a jump, the line from the label
// on for a jump target. It views the program's text, which outlives the list.
struct bloco_basico {
  std::string_view lider;
  std::size_t linha;  // 1-based line number
};

// The leader list, `raiz` where it is passed (the "root" that headed it when
// it was a linked list, not a tree): ascending line numbers, each at most
// once.
class LeaderList {
 public:
  // Made at once and as long as a tenth of the program or more: in huge
  // pages when large.
  using Leaders = HugeArray<bloco_basico>;

  LeaderList() = default;
  // The leaders `leaders`, in ascending line order, each line once.
  explicit LeaderList(Leaders leaders) : leaders_(std::move(leaders)) {}

  // Records a leader after the last one. Leaders come in ascending line
  // order, since detection sorts them first; a line already recorded keeps
  // its first text.
  void insere_bloco_basico(std::string_view lider, std::size_t linha);
  void reserve(std::size_t leaders) { leaders_.reserve(leaders); }
  const Leaders& leaders() const { return leaders_; }

 private:
  Leaders leaders_;
};

}  // namespace blocos
