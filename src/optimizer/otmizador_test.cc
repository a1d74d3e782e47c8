/*
 * Runs small programs through otmizador into a string and compares the exact bytes. A repeated
 * expression becomes a copy of the variable that holds it, as in "y= x", but only within one
 * block, so the rewritten lines show where blocks were cut. Line feeds come out as CR LF.
 */
#include <gtest/gtest.h>

#include <string>

#include "optimizer/optimizer.h"

namespace blocos {
namespace {

const std::string kRoad = "x=a+b\ny=a+b\ngoto L1\ne=a*f\nL1: g=b+c\nh=a*f\n";

std::string optimize(const Program& program, const LeaderList& raiz) {
  StringSink sink;
  {
    // The writer's scope ends before the sink is read, so nothing it does on destruction is
    // missed.
    TextWriter writer(sink);
    otmizador(program, raiz, writer);
  }
  return sink.bytes();
}

TEST(Otmizador, WithoutLeadersTheProgramIsOneBlock) {
  Program program(kRoad);
  EXPECT_EQ(optimize(program, LeaderList{}),
            "x=a+b\r\ny= x\r\ngoto L1\r\ne=a*f\r\nL1: g=b+c\r\nh= e\r\n");
}

TEST(Otmizador, CutsBlocksAtTheLeadersLineNumbers) {
  Program program(kRoad);
  LeaderList raiz;
  raiz.insere_bloco_basico(program.line(4), 4);
  raiz.insere_bloco_basico(program.line(5).substr(0), 5);
  EXPECT_EQ(optimize(program, raiz),
            "x=a+b\r\ny= x\r\ngoto L1\r\ne=a*f\r\nL1: g=b+c\r\nh=a*f\r\n");
}

TEST(Otmizador, AnIndentedTargetStillStartsItsBlock) {
  Program program("x=a+b\n  L2: y=a+b\ngoto L2\nz=a+b\n");
  LeaderList raiz;
  raiz.insere_bloco_basico(program.line(2).substr(2), 2);  // the label's tail
  raiz.insere_bloco_basico(program.line(4), 4);
  EXPECT_EQ(optimize(program, raiz), "x=a+b\r\n  L2: y=a+b\r\ngoto L2\r\nz=a+b\r\n");
}

TEST(Otmizador, ALeaderOnLineOneAndTheLastLineWithoutLineFeed) {
  Program program("x=a+b\ny=a+b\nz=a+b");
  LeaderList raiz;
  raiz.insere_bloco_basico(program.line(1), 1);
  raiz.insere_bloco_basico(program.line(3), 3);
  EXPECT_EQ(optimize(program, raiz), "x=a+b\r\ny= x\r\nz=a+b");
}

TEST(Otmizador, AnEmptyProgramWritesNothing) {
  EXPECT_EQ(optimize(Program(""), LeaderList{}), "");
}

}  // namespace
}  // namespace blocos
