// Faults met by the real executable once it has a program to work on: a
// result that cannot be written or is cut short, a working folder that is
// gone, memory that runs out, a run killed while it writes, and inputs far
// larger than a program. Each checks the status, the messages, and which
// files are left: a fault may cost the result being written, never the
// previous one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "tool.h"

namespace blocos_test {
namespace {

constexpr const char* kWrite = "ERRO NA GRAVACAO DO ARQUIVO ";

// One block of `pairs` pairs of lines, each pair a repeat: its optimized
// program is much shorter than its listing.
std::string repeats(int pairs) {
  std::string text;
  for (int i = 0; i < pairs; ++i) text += "t=aaaaaaaa+bbbbbbbb\nu=aaaaaaaa+bbbbbbbb\n";
  return text;
}

class Faults : public testing::Test {
 protected:
  void SetUp() override {
    write_file(inputs_ / "previous.txt", kProgram);
    ASSERT_EQ(run({inputs_ / "previous.txt"}).status, 0);
  }
  Outcome run(std::vector<std::string> args, std::vector<std::string> setup = {}) {
    return run_tool({std::move(args), work_.path(), {{"BLOCOS_VIEWER", ""}}, {},
                     std::move(setup)});
  }
  std::string program(const std::string& text) {
    std::string path = inputs_ / "program.txt";
    write_file(path, text);
    return path;
  }
  void expect_previous_results() {
    EXPECT_EQ(read_file(work_ / "bloco_basico.txt"), kListing);
    EXPECT_EQ(read_file(work_ / "arquivo_otmizado.pas"), kOptimized);
  }

  ScratchFolder inputs_;
  ScratchFolder work_;
};

// A write that fails part-way: a file-size limit, with SIGXFSZ ignored so
// that the write itself fails. 512-byte blocks, as POSIX counts them.
TEST_F(Faults, AWriteCutShortLeavesThePreviousResultWhole) {
  struct Limit {
    int blocks;
    bool optimized_fits;
  };
  const std::string text = repeats(2000);
  ScratchFolder unlimited;
  ASSERT_EQ(run_tool({{program(text)}, unlimited.path(), {}, {}, {}}).status, 0);
  const std::string optimized = read_file(unlimited / "arquivo_otmizado.pas");
  ASSERT_LT(optimized.size(), 120u * 512);
  ASSERT_GT(read_file(unlimited / "bloco_basico.txt").size(), 120u * 512);
  for (Limit limit : {Limit{8, false}, Limit{120, true}}) {
    SCOPED_TRACE(limit.blocks);
    Outcome outcome = run({program(text)}, {"trap '' XFSZ",
                                            "ulimit -f " + std::to_string(limit.blocks)});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    std::string listing_failed = kWrite + std::string("bloco_basico.txt: File too large\n");
    EXPECT_EQ(outcome.err, limit.optimized_fits
                               ? listing_failed
                               : kWrite + std::string("arquivo_otmizado.pas: File too large\n") +
                                     listing_failed);
    EXPECT_EQ(read_file(work_ / "bloco_basico.txt"), kListing);
    if (limit.optimized_fits) {
      EXPECT_TRUE(read_file(work_ / "arquivo_otmizado.pas") == optimized);
    } else {
      EXPECT_EQ(read_file(work_ / "arquivo_otmizado.pas"), kOptimized);
    }
    EXPECT_EQ(list_folder(work_.path()), kResults);  // no temporary file left
    write_file(work_ / "arquivo_otmizado.pas", kOptimized);
  }
}

TEST_F(Faults, TheListingNameTakenByAFolderCostsOnlyTheListing) {
  ASSERT_EQ(unlink((work_ / "bloco_basico.txt").c_str()), 0);
  ASSERT_EQ(mkdir((work_ / "bloco_basico.txt").c_str(), 0755), 0);
  Outcome outcome = run({program("p=c*d\nq=c*d\n")});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err.rfind(kWrite + std::string("bloco_basico.txt: "), 0), 0u)
      << outcome.err;
  EXPECT_EQ(read_file(work_ / "arquivo_otmizado.pas"), "p=c*d\r\nq= p\r\n");
  EXPECT_EQ(list_folder(work_ / "bloco_basico.txt"), std::vector<std::string>{});
  EXPECT_EQ(list_folder(work_.path()), kResults);
}

// Permissions do not bind root, a folder that is gone binds everyone.
TEST_F(Faults, AWorkingFolderThatIsGoneIsReportedForBothResults) {
  Outcome outcome = run({program(kProgram)},
                        {"rm bloco_basico.txt arquivo_otmizado.pas", "rmdir \"$PWD\""});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            kWrite + std::string("arquivo_otmizado.pas: No such file or directory\n") +
                kWrite + "bloco_basico.txt: No such file or directory\n");
  EXPECT_FALSE(exists(work_.path()));
}

// The graph is drawn from the analysis, never from a result that was
// written: with the working folder gone it is still whole where it can be
// written, and reported where it cannot.
TEST_F(Faults, TheGraphDoesNotDependOnTheResultsBeingWritten) {
  const std::string loop = "i=0\nL1: i=i+1\nif i < 10 goto L1\nwriteln(i)\n";
  ScratchFolder elsewhere;
  ASSERT_EQ(run_tool({{"--grafo", "g.dot", program(loop)}, elsewhere.path(),
                      {{"BLOCOS_VIEWER", ""}}, {}, {}}).status, 0);
  const std::string whole_graph = read_file(elsewhere / "g.dot");
  ASSERT_NE(whole_graph.find("if i < 10 goto L1"), std::string::npos);
  struct GraphRow {
    std::string graph;         // the --grafo path
    bool written;              // whether it can be written
  };
  const std::string gone =
      kWrite + std::string("arquivo_otmizado.pas: No such file or directory\n") + kWrite +
      "bloco_basico.txt: No such file or directory\n";
  for (const GraphRow& row : {GraphRow{inputs_ / "g.dot", true}, GraphRow{"g.dot", false}}) {
    SCOPED_TRACE(row.graph);
    ScratchFolder work;
    Outcome outcome = run_tool({{"--grafo", row.graph, program(loop)}, work.path(),
                                {{"BLOCOS_VIEWER", ""}}, {}, {"rmdir \"$PWD\""}});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    if (row.written) {
      EXPECT_EQ(outcome.err, gone);
      EXPECT_EQ(read_file(row.graph), whole_graph);
    } else {
      EXPECT_EQ(outcome.err, gone + kWrite + "g.dot: No such file or directory\n");
    }
  }
}

// An address-space limit that the program's lines do not fit in. Sanitizers
// reserve more address space than any such limit allows.
TEST_F(Faults, RunningOutOfMemoryEndsTheRunAndWritesNothing) {
  if (BLOCOS_SANITIZED) GTEST_SKIP() << "sanitizers cannot run under ulimit -v";
  std::string text;
  for (int i = 0; i < 2000000; ++i) text += "x=a+b\n";
  Outcome outcome = run({program(text)}, {"ulimit -v 32768"});
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "\nAbnormal program termination\n");
  expect_previous_results();
  EXPECT_EQ(list_folder(work_.path()), kResults);
}

// Killed once the optimized program's temporary file has bytes in it: the
// previous results are whole. The temporary file stays where it was, since
// nothing runs after SIGKILL to remove it.
TEST_F(Faults, ARunKilledWhileWritingLeavesThePreviousResultsWhole) {
  std::string text;
  for (int i = 0; i < 500000; ++i) text += "x=a+b\ny=a+b\n";
  std::string killer =
      "(temporary=.arquivo_otmizado.pas.$$-0.tmp; "
      "while kill -0 $$ 2>/dev/null && [ ! -s $temporary ]; do :; done; "
      "kill -KILL $$) &";
  Outcome outcome = run({program(text)}, {killer});
  ASSERT_EQ(outcome.status, 128 + SIGKILL) << "the run ended before the kill";
  expect_previous_results();
  for (const std::string& name : list_folder(work_.path())) {
    EXPECT_TRUE(name == kResults[0] || name == kResults[1] ||
                name.rfind(".arquivo_otmizado.pas.", 0) == 0)
        << name;
  }
}

// Inputs far larger than any program, each run in memory proportional to
// its size.
TEST_F(Faults, HugeInputsAreProcessedInMemoryProportionalToThem) {
  std::string one_line = "x=" + std::string(100 << 20, 'a') + "+b";
  std::string noise(50 << 20, '\0');
  std::mt19937 random(1);
  for (char& c : noise) {
    c = static_cast<char>(random());
    if (c == '\x1a') c = 'z';  // a Ctrl-Z would end the program there
  }
  for (const std::string* text : {&noise, &one_line}) {
    Outcome outcome = run({program(*text)});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out + outcome.err, "");
    EXPECT_EQ(list_folder(work_.path()), kResults);
    if (!BLOCOS_SANITIZED) {
      EXPECT_LT(outcome.peak_rss_kb, 4 * static_cast<long>(text->size() / 1024) + 65536);
    }
  }
  EXPECT_TRUE(read_file(work_ / "arquivo_otmizado.pas") == one_line);
  EXPECT_TRUE(read_file(work_ / "bloco_basico.txt") == "BLOCO BASICO 1\r\n\r\n" + one_line);
}

}  // namespace
}  // namespace blocos_test
