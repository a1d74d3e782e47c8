#include <gtest/gtest.h>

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

TEST(LeaderList, KeepsLineOrderWhateverTheInsertionOrder) {
  LeaderList raiz;
  raiz.insere_bloco_basico("e\n", 5);
  raiz.insere_bloco_basico("d\n", 4);
  raiz.insere_bloco_basico("i\n", 9);
  raiz.insere_bloco_basico("a\n", 1);  // smaller than all: the new head
  raiz.insere_bloco_basico("g\n", 7);
  EXPECT_EQ(contents(raiz), (std::vector<std::pair<std::size_t, std::string>>{
                                {1, "a\n"}, {4, "d\n"}, {5, "e\n"}, {7, "g\n"}, {9, "i\n"}}));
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
