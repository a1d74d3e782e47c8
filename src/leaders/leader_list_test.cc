#include <gtest/gtest.h>

#include "leader_contents.h"
#include "leaders/leader_list.h"

namespace blocos {
namespace {

using blocos_test::contents;
using blocos_test::Leaders;

TEST(LeaderList, TheFirstTextOfALineWins) {
  LeaderList raiz;
  raiz.insere_bloco_basico("L1: g=b+c\n", 5);
  raiz.insere_bloco_basico("g=b+c\n", 5);
  EXPECT_EQ(contents(raiz), (Leaders{{5, "L1: g=b+c\n"}}));
}

}  // namespace
}  // namespace blocos
