#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "leaders/leader_list.h"

namespace blocos {
namespace {

std::vector<std::pair<std::size_t, std::string>> contents(const LeaderList& raiz) {
  std::vector<std::pair<std::size_t, std::string>> out;
  for (const bloco_basico& leader : raiz.leaders()) {
    out.emplace_back(leader.linha, std::string(leader.lider));
  }
  return out;
}

TEST(LeaderList, TheFirstTextOfALineWins) {
  LeaderList raiz;
  raiz.insere_bloco_basico("L1: g=b+c\n", 5);
  raiz.insere_bloco_basico("g=b+c\n", 5);
  EXPECT_EQ(contents(raiz),
            (std::vector<std::pair<std::size_t, std::string>>{{5, "L1: g=b+c\n"}}));
}

}  // namespace
}  // namespace blocos
