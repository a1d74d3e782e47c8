#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sorted_leaders.h"

namespace blocos::oracle {
namespace {

std::vector<std::pair<std::size_t, std::string>> contents(const LeaderList& raiz) {
  std::vector<std::pair<std::size_t, std::string>> out;
  for (const bloco_basico& leader : raiz.leaders()) {
    out.emplace_back(leader.linha, std::string(leader.lider));
  }
  return out;
}

TEST(SortedLeaders, KeepLineOrderWhateverTheInsertionOrder) {
  SortedLeaders raiz;
  raiz.insere_bloco_basico("e\n", 5);
  raiz.insere_bloco_basico("d\n", 4);
  raiz.insere_bloco_basico("i\n", 9);
  raiz.insere_bloco_basico("a\n", 1);  // smaller than all: the new head
  raiz.insere_bloco_basico("g\n", 7);
  raiz.insere_bloco_basico("x\n", 4);  // a line inside the list keeps its first text
  EXPECT_EQ(contents(raiz.list()), (std::vector<std::pair<std::size_t, std::string>>{
                                       {1, "a\n"}, {4, "d\n"}, {5, "e\n"}, {7, "g\n"}, {9, "i\n"}}));
}

}  // namespace
}  // namespace blocos::oracle
