// The leader list: the lines that begin a basic block, kept in line order.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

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
  LeaderList() = default;
  // The leaders `leaders`, in ascending line order, each line once.
  explicit LeaderList(std::vector<bloco_basico> leaders) : leaders_(std::move(leaders)) {}

  // Records a leader after the last one. Leaders come in ascending line
  // order, since detection sorts them first; a line already recorded keeps
  // its first text.
  void insere_bloco_basico(std::string_view lider, std::size_t linha);
  void reserve(std::size_t leaders) { leaders_.reserve(leaders); }
  const std::vector<bloco_basico>& leaders() const { return leaders_; }

 private:
  std::vector<bloco_basico> leaders_;
};

}  // namespace blocos
