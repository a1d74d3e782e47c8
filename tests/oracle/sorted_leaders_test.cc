#include <gtest/gtest.h>

#include "leader_contents.h"
#include "sorted_leaders.h"

namespace blocos::oracle {
namespace {

using blocos_test::contents;
using blocos_test::Leaders;

TEST(SortedLeaders, KeepLineOrderWhateverTheInsertionOrder) {
  SortedLeaders raiz;
  raiz.insere_bloco_basico("e\n", 5);
  raiz.insere_bloco_basico("d\n", 4);
  raiz.insere_bloco_basico("i\n", 9);
  raiz.insere_bloco_basico("a\n", 1);  // smaller than all: the new head
  raiz.insere_bloco_basico("g\n", 7);
  raiz.insere_bloco_basico("x\n", 4);  // a line inside the list keeps its first text
  EXPECT_EQ(contents(raiz.list()),
            (Leaders{{1, "a\n"}, {4, "d\n"}, {5, "e\n"}, {7, "g\n"}, {9, "i\n"}}));
}

}  // namespace
}  // namespace blocos::oracle
