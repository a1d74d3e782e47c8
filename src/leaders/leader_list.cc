// The leader list: ordered by line number, the first text of a line wins.
#include "leader_list.h"

namespace blocos {

void LeaderList::insere_bloco_basico(std::string_view lider, std::size_t linha) {
  if (!leaders_.empty() && leaders_.back().linha >= linha) return;
  leaders_.push_back(bloco_basico{lider, linha});
}

}  // namespace blocos
