// The leader list as the direct detection builds it: leaders recorded in any
// order, each jump's targets before or after the lines already there. The
// tool's detection sorts its leaders first, so its LeaderList only appends.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "leaders/leader_list.h"

namespace blocos::oracle {

class SortedLeaders {
 public:
  // Records a leader in its place by line number; a line already present
  // keeps its first text.
  void insere_bloco_basico(std::string_view lider, std::size_t linha);
  // The leaders, in line order.
  LeaderList list() const;

 private:
  std::vector<bloco_basico> leaders_;
};

}  // namespace blocos::oracle
