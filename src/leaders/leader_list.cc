// The leader list: ordered by line number, the first text of a line wins.
#include <algorithm>

#include "leader_list.h"

namespace blocos {

void LeaderList::insere_bloco_basico(std::string_view lider,
                                     std::size_t linha) {
  if (leaders_.empty() || leaders_.back().linha < linha) {
    leaders_.push_back(bloco_basico{lider, linha});
    return;
  }
  auto at = std::lower_bound(
      leaders_.begin(), leaders_.end(), linha,
      [](const bloco_basico& leader, std::size_t n) { return leader.linha < n; });
  if (at != leaders_.end() && at->linha == linha) return;
  leaders_.insert(at, bloco_basico{lider, linha});
}

}  // namespace blocos
