// --nivel and --verificar, seen from outside: level 1 is the default byte
// for byte, level 2 rewrites by value with the same listing, and the
// checker's report and exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool.h"

namespace blocos_test {
namespace {

// Runs the tool on small programs and on the stored cases, then compares its exit status, its
// output and the two files it leaves in the scratch folder. A run comes first, and `optimized` and
// `listing` then read what is in the folder at that moment, so a text to compare across runs has
// to be copied before the next run.
class Levels : public testing::Test {
 protected:
  Outcome run(std::vector<std::string> args) {
    return run_tool({std::move(args), work_.path(), {{"BLOCOS_VIEWER", ""}}, {}, {}});
  }
  std::string optimized() { return read_file(work_ / "arquivo_otmizado.pas"); }
  std::string listing() { return read_file(work_ / "bloco_basico.txt"); }
  ScratchFolder work_;
};

TEST_F(Levels, LevelOneIsTheDefaultOnEveryCase) {
  for (const std::string& name : list_folder(BLOCOS_CASES)) {
    std::string input = std::string(BLOCOS_CASES) + "/" + name + "/input.txt";
    // All cases share one folder, so a failed run must stop the test here, or the files of the
    // case before it would be compared.
    ASSERT_EQ(run({"--nivel", "1", input}).status, 0) << name;
    EXPECT_EQ(optimized(),
              read_file(std::string(BLOCOS_CASES) + "/" + name + "/arquivo_otmizado.pas"))
        << name;
    EXPECT_EQ(listing(), read_file(std::string(BLOCOS_CASES) + "/" + name + "/bloco_basico.txt"))
        << name;
  }
}

TEST_F(Levels, LevelTwoRewritesByValueWithTheSameListing) {
  write_file(work_ / "p.txt", "x = a + b\ny= x\nx=5\nz := b+a;\nif z < 1 goto L1\nL1: w=a+b\n");
  ASSERT_EQ(run({"p.txt"}).status, 0);
  std::string first_listing = listing();
  EXPECT_EQ(optimized(),
            "x = a + b\r\ny= x\r\nx=5\r\nz := b+a;\r\nif z < 1 goto L1\r\nL1: w=a+b\r\n");
  for (std::vector<std::string> args : {std::vector<std::string>{"--nivel", "2", "p.txt"},
                                        std::vector<std::string>{"p.txt", "--nivel=2"}}) {
    Outcome outcome = run(args);
    ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(optimized(),
              "x = a + b\r\ny= x\r\nx=5\r\nz :=  y;\r\nif z < 1 goto L1\r\nL1: w=a+b\r\n");
    EXPECT_EQ(listing(), first_listing);
  }
}

TEST_F(Levels, QuicksortGetsAtLevelTwoWhatLevelOneGetsAndBothAreProved) {
  std::string input = std::string(BLOCOS_CASES) + "/quicksort/input.txt";
  for (const char* level : {"1", "2"}) {
    Outcome outcome = run({"--nivel", level, "--verificar", input});
    EXPECT_EQ(outcome.status, 0) << level;
    EXPECT_EQ(outcome.out, "verificado: 6 blocos, 4 reescritas\n") << level;
    std::string text = optimized();
    // The CR LF ends each pattern at the end of its line, so `t6` cannot match the start of a
    // longer name such as `t60`.
    for (const char* rewrite :
         {"t7 =  t6\r\n", "t10 =  t8\r\n", "t12 =  t11\r\n", "t15 =  t13\r\n"}) {
      EXPECT_NE(text.find(rewrite), std::string::npos) << level << " " << rewrite;
    }
  }
}

TEST_F(Levels, OnlyLevelsOneAndTwo) {
  write_file(work_ / "p.txt", kProgram);
  for (std::vector<std::string> args : {std::vector<std::string>{"--nivel", "3", "p.txt"},
                                        {"--nivel=0", "p.txt"},
                                        {"--nivel", "dois", "p.txt"},
                                        {"p.txt", "--nivel"},
                                        {"--nivel=", "p.txt"}}) {
    Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 2) << args[0];
    EXPECT_EQ(outcome.out, "VOCE ESQUECEU DE DIGITAR O NOME DO ARQUIVO") << args[0];
  }
  // A refused level must also leave no result behind: the input is still the only file.
  EXPECT_EQ(list_folder(work_.path()), std::vector<std::string>{"p.txt"});
}

TEST_F(Levels, AProvedProgramGetsTheSummaryAndStatusZero) {
  write_file(work_ / "p.txt", "x=a+b\ny=a+b\ngoto L1\ne=a*f\nL1: g=b+c\nh=a*f\n");
  for (const char* level : {"1", "2"}) {
    Outcome outcome = run({"--verificar", "--nivel", level, "p.txt"});
    EXPECT_EQ(outcome.status, 0) << level;
    EXPECT_EQ(outcome.out, "verificado: 3 blocos, 1 reescrita\n") << level;
    EXPECT_EQ(optimized(), "x=a+b\r\ny= x\r\ngoto L1\r\ne=a*f\r\nL1: g=b+c\r\nh=a*f\r\n");
  }
}

TEST_F(Levels, WhatLevelOneCannotProveEndsWithStatusFour) {
  write_file(work_ / "p.txt",
             "x=a[i]+1\nb=2\na[j]=0\ny=a[i]+1\ngoto L1\nL1: u=a+b\nf(a)\nv=a+b\nw=v*2\n");
  Outcome outcome = run({"--verificar", "p.txt"});
  EXPECT_EQ(outcome.status, 4);
  EXPECT_EQ(outcome.out,
            "bloco 1, linha 4: `y= x` (era `y=a[i]+1`): reusa `x` da linha 1, mas a linha 3 "
            "pode mudar `a[i]`\n"
            "bloco 2, linha 8: `v= u` (era `v=a+b`): reusa `u`, mas a linha 7 pode mudar `u`\n"
            "sem prova: 2 blocos de 2 blocos, 2 reescritas\n");
  // Status 4 does not hold back the result: the program is written with the unproved rewrites in
  // it.
  EXPECT_EQ(optimized(),
            "x=a[i]+1\r\nb=2\r\na[j]=0\r\ny= x\r\ngoto L1\r\nL1: u=a+b\r\nf(a)\r\n"
            "v= u\r\nw=v*2\r\n");
  // Level 2 leaves both lines as they were, so there is nothing left to doubt.
  Outcome level_two = run({"--verificar", "--nivel", "2", "p.txt"});
  EXPECT_EQ(level_two.status, 0);
  EXPECT_EQ(level_two.out, "verificado: 2 blocos, 0 reescritas\n");
}

TEST_F(Levels, HelpTellsTheLevelsTheCheckerAndItsStatus) {
  Outcome outcome = run({"--help"});
  EXPECT_NE(outcome.out.find("--nivel N"), std::string::npos);
  EXPECT_NE(outcome.out.find("--verificar"), std::string::npos);
  EXPECT_NE(outcome.out.find("  4  --verificar could not prove every block\n"), std::string::npos);
}

}  // namespace
}  // namespace blocos_test
