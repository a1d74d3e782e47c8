// Inserting a leader in its place by line number.
#include "sorted_leaders.h"

#include <algorithm>

namespace blocos::oracle {

// Keeps the leaders sorted by finding each one's place with a binary search, and copies them out
// in that order.
void SortedLeaders::insere_bloco_basico(std::string_view lider, std::size_t linha) {
  auto at = std::lower_bound(
      leaders_.begin(), leaders_.end(), linha,
      [](const bloco_basico& leader, std::size_t n) { return leader.linha < n; });
  if (at != leaders_.end() && at->linha == linha) return;
  leaders_.insert(at, bloco_basico{lider, linha});
}

LeaderList SortedLeaders::list() const {
  LeaderList raiz;
  raiz.reserve(leaders_.size());
  // Ascending order matters here, because LeaderList only appends.
  for (const bloco_basico& leader : leaders_) raiz.insere_bloco_basico(leader.lider, leader.linha);
  return raiz;
}

}  // namespace blocos::oracle
