// A leader list as plain values, line number and text, so that a test can
// compare it with the list it expects and print both when they differ.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "leaders/leader_list.h"

namespace blocos_test {

using Leaders = std::vector<std::pair<std::size_t, std::string>>;

inline Leaders contents(const blocos::LeaderList& raiz) {
  Leaders out;
  for (const blocos::bloco_basico& leader : raiz.leaders()) {
    out.emplace_back(leader.linha, std::string(leader.lider));
  }
  return out;
}

}  // namespace blocos_test
