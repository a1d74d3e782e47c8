/*
 * Runs BlockPass over small programs and compares the resulting text, so that both the block cuts
 * and the rewrites inside each block show in one string. A helper joins every visited line for the
 * whole-program tests; the test of a run of blocks calls optimize_lines itself and records only
 * changed lines. Leaders are inserted by hand in ascending line order, since the search for the
 * next leader relies on it.
 */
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
  // Counts from 1, so a skipped, repeated or misplaced line fails at once.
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

// A run of blocks tells only of the lines the pass rewrote, with their new
// texts, in order.
TEST(Optimize, ARunOfBlocksTellsOnlyOfTheLinesItRewrote) {
  Program program(kRoad + "x=a+b\nv=a+b\nv=a+b\n");
  LeaderList raiz;
  raiz.insere_bloco_basico(program.line(5), 5);
  BlockPass parser;
  std::string told;
  optimize_lines(program, raiz, 1, program.line_count(), parser,
                 [&](std::size_t linha, std::string_view texto) {
                   told += std::to_string(linha) + ":" + std::string(texto);
                 });
  EXPECT_EQ(told, "2:y= x\n8:v= x\n9:v= x\n");
}

TEST(Optimize, AnEmptyProgramWritesNothing) {
  EXPECT_EQ(optimize(Program(""), LeaderList{}), "");
}

}  // namespace
}  // namespace blocos
