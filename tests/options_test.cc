// The command line's options, seen from outside: help, version, the flow
// graph in each format, the explanations' files, the number of threads, and
// what a wrong option gets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tool.h"

namespace blocos_test {
namespace {

// Runs the tool through run_tool in a scratch folder and judges each run by its exit status, its
// two streams and the files it leaves. SetUp puts loop.txt in a new folder before each test, so a
// listing of that one name means that the run wrote nothing. The tests expect status 0 for
// success, 2 for a command line that is refused, and 1 when a file or stream cannot be written or
// when an output would be the input itself. Where results must stay the same, a plain run comes
// first and later runs are compared with what it wrote.
constexpr const char* kUsage = "VOCE ESQUECEU DE DIGITAR O NOME DO ARQUIVO";
const std::string kLoop = "i=0\nL1: i=i+1\nif i < 10 goto L1\nwriteln(i)\n";
// The whole file is compared, so the order of nodes and edges counts. Block 2 has two edges: to b3
// when the condition fails, and back to itself through the jump to L1. In the file "\l" is a
// backslash and an l, Graphviz's mark for ending a left-aligned line.
const std::string kDot =
    "digraph blocos {\n  node [shape=box, fontname=\"monospace\"];\n"
    "  b1 [label=\"BLOCO BASICO 1\\l\\li=0\\l\"];\n"
    "  b2 [label=\"BLOCO BASICO 2\\l\\lL1: i=i+1\\lif i < 10 goto L1\\l\"];\n"
    "  b3 [label=\"BLOCO BASICO 3\\l\\lwriteln(i)\\l\"];\n"
    "  b1 -> b2;\n  b2 -> b3;\n  b2 -> b2;\n}\n";

class Options : public testing::Test {
 protected:
  void SetUp() override { write_file(work_ / "loop.txt", kLoop); }
  Outcome run(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    // emplace leaves a key that is already there alone, so a test that passes its own
    // BLOCOS_VIEWER keeps it and the others get the empty value.
    env.emplace("BLOCOS_VIEWER", "");
    return run_tool({std::move(args), work_.path(), std::move(env), {}, {}});
  }
  std::vector<std::string> files() { return list_folder(work_.path()); }
  ScratchFolder work_;
};

TEST_F(Options, HelpAndVersionAnswerAndWriteNothing) {
  for (const char* option : {"--help", "-h"}) {
    Outcome outcome = run({option});
    EXPECT_EQ(outcome.status, 0);
    // rfind from position 0 can match only at the very start, which makes this a test of the
    // prefix.
    EXPECT_EQ(outcome.out.rfind("Usage: blocos [OPTION]... PROGRAM\n", 0), 0u);
    EXPECT_NE(outcome.out.find("BLOCOS_VIEWER"), std::string::npos);
    EXPECT_NE(outcome.out.find("BLOCOS_DOT_TIMEOUT"), std::string::npos);
    EXPECT_NE(outcome.out.find("--grafo FILE"), std::string::npos);
    EXPECT_NE(outcome.out.find("--jobs N"), std::string::npos);
  }
  Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("blocos ", 0), 0u);
  EXPECT_EQ(version.out.back(), '\n');
  EXPECT_EQ(files(), std::vector<std::string>{"loop.txt"});
}

TEST_F(Options, AWrongCommandLineGetsTheUsageMessage) {
  // The first row spells out its type because the loop deduces the element type from it; the other
  // rows are converted to it. In the row "--grafo g.dot" the option takes g.dot as its value,
  // which leaves no program. 1025 is one more than the largest number of jobs accepted further
  // down.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"--bogus", "loop.txt"}, {"-x", "loop.txt"},
        {"loop.txt", "--grafo"}, {"--", "loop.txt", "loop.txt"}, {"--grafo", "g.dot"},
        {"--jobs", "0", "loop.txt"}, {"--jobs", "x", "loop.txt"}, {"--jobs=", "loop.txt"},
        {"--jobs=1025", "loop.txt"}, {"--jobs", "2x", "loop.txt"}, {"loop.txt", "--jobs"}}) {
    Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 2) << args[0];
    EXPECT_EQ(outcome.out, kUsage) << args[0];
    // Checked after each refusal, so a command line that wrote results before it was refused would
    // show up here.
    EXPECT_EQ(files(), std::vector<std::string>{"loop.txt"});
  }
}

TEST_F(Options, AProgramNamedLikeAnOptionComesAfterDashDashOrAsAPath) {
  write_file(work_ / "-loop", kLoop);
  // A bare "-loop" starts with a dash like an option. "--" ends the options before it, and "./"
  // gives the name another first character.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"--", "-loop"}, std::vector<std::string>{"./-loop"}}) {
    Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
  }
}

TEST_F(Options, TheGraphAsDotTextBesideTheUnchangedResults) {
  // This run has no graph option, and its two result files are the baseline for the runs below.
  ASSERT_EQ(run({"loop.txt"}).status, 0);
  std::string listing = read_file(work_ / "bloco_basico.txt");
  std::string optimized = read_file(work_ / "arquivo_otmizado.pas");
  ASSERT_EQ(mkdir((work_ / "out").c_str(), 0755), 0);
  for (std::vector<std::string> args :
       {std::vector<std::string>{"--grafo", "out/g.dot", "loop.txt"},
        std::vector<std::string>{"loop.txt", "--grafo=out/g.dot"}}) {
    Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(read_file(work_ / "out/g.dot"), kDot);
    EXPECT_EQ(read_file(work_ / "bloco_basico.txt"), listing);
    EXPECT_EQ(read_file(work_ / "arquivo_otmizado.pas"), optimized);
    // The folder holds g.dot alone, so a temporary file left beside the graph would fail the test.
    EXPECT_EQ(list_folder(work_ / "out"), std::vector<std::string>{"g.dot"});
  }
}

// A program of many blocks of every size, so that each number of threads
// cuts it differently.
std::string many_blocks() {
  std::string text;
  // Block n has n % 11 groups of four lines between its label line and its jump, so blocks run
  // from 2 lines (n = 0) to 42 (n = 10). 37 and 300 share no factor, so each label is the target
  // of exactly one jump: block 1 goes to L37, block 9 to 333 % 300 = L33.
  for (int block = 0; block < 300; ++block) {
    text += "L" + std::to_string(block) + ": x=a+b\n";
    // In the first group y=a+b repeats the x=a+b of the label line and can become a copy of x. a=q
    // then changes an operand, so the next group has to compute a+b afresh.
    for (int line = 0; line < block % 11; ++line) text += "y=a+b\nz=y*c\nw=y*c\na=q\n";
    text += "if x < 3 goto L" + std::to_string((block * 37) % 300) + "\n";
  }
  return text;
}

TEST_F(Options, EveryNumberOfJobsWritesTheSameResults) {
  write_file(work_ / "many.txt", many_blocks());
  ASSERT_EQ(run({"--jobs", "1", "many.txt"}).status, 0);
  std::string listing = read_file(work_ / "bloco_basico.txt");
  std::string optimized = read_file(work_ / "arquivo_otmizado.pas");
  // Without this check, the comparisons below would also pass if no expression had been replaced
  // at all.
  ASSERT_NE(optimized.find("y= x"), std::string::npos);
  // 1024 jobs are more than the 300 blocks, and the last row leaves the number to the tool.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"--jobs", "2", "many.txt"}, {"--jobs=3", "many.txt"},
        {"many.txt", "--jobs", "16"}, {"--jobs=1024", "many.txt"}, {"many.txt"}}) {
    Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 0) << args[0] << outcome.err;
    EXPECT_EQ(read_file(work_ / "bloco_basico.txt"), listing) << args[0];
    EXPECT_EQ(read_file(work_ / "arquivo_otmizado.pas"), optimized) << args[0];
  }
}

// Whether Graphviz's dot is on the PATH the tool is given.
bool dot_installed() {
  // `command -v` exits with 0 only when the shell finds dot, and both its streams are discarded to
  // keep the test's output quiet.
  return std::system("PATH=/usr/local/bin:/usr/bin:/bin command -v dot >/dev/null 2>&1") == 0;
}

TEST_F(Options, TheGraphDrawnByDot) {
  if (!dot_installed()) {
    // CI installs Graphviz; elsewhere the picture is only checked where dot is.
    if (std::getenv("CI") != nullptr) FAIL() << "Graphviz's dot is not installed";
    GTEST_SKIP() << "Graphviz's dot is not installed";
  }
  Outcome outcome = run({"--grafo", "g.png", "loop.txt"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // These eight bytes open every PNG file. None of them is zero, so the literal is compared in
  // full.
  EXPECT_EQ(read_file(work_ / "g.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  Outcome svg = run({"--grafo", "g.svg", "loop.txt"});
  ASSERT_EQ(svg.status, 0) << svg.err;
  EXPECT_NE(read_file(work_ / "g.svg").find("BLOCO BASICO 3"), std::string::npos);
}

TEST_F(Options, WithoutDotThePictureFailsAndTheResultsAreStillWritten) {
  Outcome outcome = run({"--grafo", "g.svg", "loop.txt"}, {{"PATH", "/nonexistent"}});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err,
            "ERRO NA GRAVACAO DO ARQUIVO g.svg: Graphviz's dot program is not installed\n");
  // loop.txt sorts after the results' names, so appending it keeps the listing's order. g.svg is
  // not in the list, so a picture left half made would fail here.
  std::vector<std::string> expected = kResults;
  expected.push_back("loop.txt");
  EXPECT_EQ(files(), expected);
}

TEST_F(Options, ADotThatStopsReadingIsAFailureNotACrash) {
  std::string bin = work_ / "bin";
  ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
  write_file(bin + "/dot", "#!/bin/sh\nexit 0\n");
  ASSERT_EQ(chmod((bin + "/dot").c_str(), 0755), 0);
  std::string big;
  // The program comes to more than 500 KB, all of it in one block's label. A small graph could fit
  // in the pipe's buffer (64 KiB by default on Linux) and be written without an error; this one
  // cannot, and an unhandled SIGPIPE would kill the tool instead of giving status 1.
  for (int i = 0; i < 50000; ++i) big += "x" + std::to_string(i) + "=a+b\n";
  write_file(work_ / "big.txt", big);
  // The scratch bin comes first, so the script is found before any installed dot.
  Outcome outcome = run({"--grafo", "g.svg", "big.txt"}, {{"PATH", bin + ":/usr/bin:/bin"}});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "ERRO NA GRAVACAO DO ARQUIVO g.svg: dot could not draw the graph\n");
  EXPECT_FALSE(exists(work_ / "g.svg"));
}

TEST_F(Options, AGraphFileOfAnotherKindIsRefused) {
  Outcome outcome = run({"--grafo", "g.txt", "loop.txt"});
  EXPECT_EQ(outcome.status, 2);
  // Unlike the usage message, this one goes to standard error, though the status is 2 as well.
  EXPECT_EQ(outcome.err, "blocos: the graph file's name must end in .dot, .svg or .png: g.txt\n");
  EXPECT_EQ(files(), std::vector<std::string>{"loop.txt"});
}

TEST_F(Options, TheInputIsNeverTheGraph) {
  // The input needs a name ending in .dot; otherwise the graph would be refused for its ending
  // before this rule was tested.
  write_file(work_ / "loop.dot", kLoop);
  Outcome outcome = run({"--grafo", "loop.dot", "loop.dot"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "O ARQUIVO DE ENTRADA E UM DOS ARQUIVOS DE SAIDA: loop.dot\n");
  EXPECT_EQ(read_file(work_ / "loop.dot"), kLoop);
}

// The explanations' options, each row one command line: its status, what
// the two streams begin with, and the files left beside loop.txt.
TEST_F(Options, TheExplanationsGoToTheirFilesOrToStandardOutput) {
  // The rows use this folder in three ways: to hold an output, to spell a path through "..", and
  // as a name that cannot be written because it is a directory.
  ASSERT_EQ(mkdir((work_ / "out").c_str(), 0755), 0);
  const std::string kClash = "blocos: two outputs would be written to the same file: ";
  const std::string kExplanation =
      "Level 1: repeated expressions found by their text\n\nBlock 1: line 1\n";
  const std::string kJson = "{\"format\":\"blocos-analysis\",";
  const std::vector<std::string> kNothing = {"loop.txt", "out"};
  std::vector<std::string> results = {"arquivo_otmizado.pas", "bloco_basico.txt", "loop.txt",
                                      "out"};
  // Listings are compared in order, so the merged names are sorted: a.json comes before
  // arquivo_otmizado.pas, and e.txt between bloco_basico.txt and loop.txt.
  auto with = [&](std::vector<std::string> names) {
    names.insert(names.end(), results.begin(), results.end());
    std::sort(names.begin(), names.end());
    return names;
  };
  struct Row {
    std::vector<std::string> args;
    int status;
    std::string out;  // what standard output begins with
    std::string err;  // what standard error begins with
    std::vector<std::string> files;
  };
  // Several refused rows spell one file in two ways, such as x and out/../x, so comparing the
  // options' texts alone would not catch them.
  const Row rows[] = {
      // A value missing, or empty.
      {{"loop.txt", "--explicar"}, 2, kUsage, "", kNothing},
      {{"loop.txt", "--json"}, 2, kUsage, "", kNothing},
      {{"--json=", "loop.txt"}, 2, kUsage, "", kNothing},
      // To files, together and with the graph, given both ways.
      {{"--explicar", "e.txt", "--json=a.json", "--grafo", "g.dot", "loop.txt"}, 0, "", "",
       with({"a.json", "e.txt", "g.dot"})},
      {{"--explicar=out/e.txt", "loop.txt"}, 0, "", "", with({})},
      // "-" is standard output.
      {{"--explicar", "-", "loop.txt"}, 0, kExplanation, "", with({})},
      {{"--json", "-", "--explicar", "e.txt", "loop.txt"}, 0, kJson, "", with({"e.txt"})},
      // Names refused: the input, a result, the other output.
      {{"--json", "loop.txt", "loop.txt"}, 1, "",
       "O ARQUIVO DE ENTRADA E UM DOS ARQUIVOS DE SAIDA: loop.txt\n", kNothing},
      {{"--explicar", "./loop.txt", "loop.txt"}, 1, "",
       "O ARQUIVO DE ENTRADA E UM DOS ARQUIVOS DE SAIDA: ./loop.txt\n", kNothing},
      {{"--json", "bloco_basico.txt", "loop.txt"}, 2, "", kClash + "bloco_basico.txt\n", kNothing},
      {{"--explicar", "out/../arquivo_otmizado.pas", "loop.txt"}, 2, "",
       kClash + "out/../arquivo_otmizado.pas\n", kNothing},
      {{"--grafo", "g.dot", "--json", "./g.dot", "loop.txt"}, 2, "", kClash + "./g.dot\n",
       kNothing},
      {{"--explicar", "x", "--json", "out/../x", "loop.txt"}, 2, "", kClash + "out/../x\n",
       kNothing},
      {{"--explicar", "-", "--json", "-", "loop.txt"}, 2, "", kClash + "-\n", kNothing},
      // A file that cannot be written costs that file alone.
      {{"--json", "missing/a.json", "--explicar", "e.txt", "loop.txt"}, 1, "",
       "ERRO NA GRAVACAO DO ARQUIVO missing/a.json: No such file or directory\n",
       with({"e.txt"})},
      {{"--explicar", "out", "--json", "-", "loop.txt"}, 1, kJson,
       "ERRO NA GRAVACAO DO ARQUIVO out: Is a directory\n", with({})},
  };
  for (const Row& row : rows) {
    Outcome outcome = run(row.args);
    std::string what = testing::PrintToString(row.args);
    EXPECT_EQ(outcome.status, row.status) << what << outcome.err;
    EXPECT_EQ(outcome.out.substr(0, row.out.size()), row.out) << what;
    // An empty prefix matches anything, so a row without expected output needs this stricter
    // check.
    if (row.out.empty()) {
      EXPECT_EQ(outcome.out, "") << what;
    }
    // Compared whole, not as a prefix: an empty `err` demands silence.
    EXPECT_EQ(outcome.err, row.err) << what;
    EXPECT_EQ(files(), row.files) << what;
    // Each row must start from loop.txt and out alone, or its listing would include the files of
    // the row before.
    for (const std::string& name : files()) {
      if (name != "loop.txt" && name != "out") unlink((work_ / name).c_str());
    }
    // The listing does not look inside out, so this file is removed by name; the call simply fails
    // for rows that did not write it.
    unlink((work_ / "out/e.txt").c_str());
  }
}

TEST_F(Options, AnExplanationOnStandardOutputKeepsTheViewerAway) {
  std::string script = work_ / "viewer.sh";
  // Appends one line per call, so `viewed` records which files were shown and in what order.
  write_file(script, "#!/bin/sh\necho \"$1\" >> viewed\n");
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  EXPECT_EQ(run({"--json", "-", "loop.txt"}, {{"BLOCOS_VIEWER", script}}).status, 0);
  EXPECT_FALSE(exists(work_ / "viewed"));
  // The same script does run when the JSON goes to a file, so its silence above comes from the "-"
  // and not from a broken script.
  EXPECT_EQ(run({"--json", "a.json", "loop.txt"}, {{"BLOCOS_VIEWER", script}}).status, 0);
  EXPECT_EQ(read_file(work_ / "viewed"), "bloco_basico.txt\narquivo_otmizado.pas\n");
}

TEST_F(Options, StandardOutputThatCannotBeWrittenIsReported) {
  // Writes to /dev/full fail with "No space left on device". run() leaves the last field empty, so
  // run_tool is called directly.
  Outcome outcome = run_tool({{"--json", "-", "loop.txt"}, work_.path(),
                              {{"BLOCOS_VIEWER", ""}}, {}, {"exec >/dev/full"}});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "blocos: standard output could not be written: No space left on device\n");
  // Both results are still written: only the explanation is lost.
  EXPECT_EQ(files(), (std::vector<std::string>{"arquivo_otmizado.pas", "bloco_basico.txt",
                                               "loop.txt"}));
}

}  // namespace
}  // namespace blocos_test
