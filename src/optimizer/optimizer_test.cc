#include <gtest/gtest.h>

#include <string>

#include "optimizer/cse_pass.h"
#include "optimizer/optimizer.h"

namespace blocos {
namespace {

const std::string kRoad = "x=a+b\ny=a+b\ngoto L1\ne=a*f\nL1: g=b+c\nh=a*f\n";

// The optimized text, lines in order, with the line feeds that the written
// program turns into CR LF.
std::string optimize(const Program& program, const LeaderList& raiz) {
  BlockPass parser;
  std::string out;
  std::size_t expected = 1;
  optimize(program, raiz, parser, [&](std::size_t linha, std::string_view texto) {
    EXPECT_EQ(linha, expected++);
    out += texto;
  });
  return out;
}

TEST(Optimize, WithoutLeadersTheProgramIsOneBlock) {
  Program program(kRoad);
  EXPECT_EQ(optimize(program, LeaderList{}),
            "x=a+b\ny= x\ngoto L1\ne=a*f\nL1: g=b+c\nh= e\n");
}

TEST(Optimize, CutsBlocksAtTheLeadersLineNumbers) {
  Program program(kRoad);
  LeaderList raiz;
  raiz.insere_bloco_basico(program.line(4), 4);
  raiz.insere_bloco_basico(program.line(5).substr(0), 5);
  EXPECT_EQ(optimize(program, raiz),
            "x=a+b\ny= x\ngoto L1\ne=a*f\nL1: g=b+c\nh=a*f\n");
}

TEST(Optimize, AnIndentedTargetStillStartsItsBlock) {
  Program program("x=a+b\n  L2: y=a+b\ngoto L2\nz=a+b\n");
  LeaderList raiz;
  raiz.insere_bloco_basico(program.line(2).substr(2), 2);  // the label's tail
  raiz.insere_bloco_basico(program.line(4), 4);
  EXPECT_EQ(optimize(program, raiz), "x=a+b\n  L2: y=a+b\ngoto L2\nz=a+b\n");
}

TEST(Optimize, ALeaderOnLineOneAndTheLastLineWithoutLineFeed) {
  Program program("x=a+b\ny=a+b\nz=a+b");
  LeaderList raiz;
  raiz.insere_bloco_basico(program.line(1), 1);
  raiz.insere_bloco_basico(program.line(3), 3);
  EXPECT_EQ(optimize(program, raiz), "x=a+b\ny= x\nz=a+b");
}

TEST(Optimize, AnEmptyProgramWritesNothing) {
  EXPECT_EQ(optimize(Program(""), LeaderList{}), "");
}

}  // namespace
}  // namespace blocos
