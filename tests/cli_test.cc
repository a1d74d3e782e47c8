// The executable's command line, failures and viewer, seen from outside:
// status, messages, and which files exist afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tool.h"

namespace blocos_test {
namespace {


// Runs the built tool on a small program and checks its exit status, its two output streams and
// the files it leaves. The fixture keeps the input in one folder and runs the tool in another, so
// a listing of the second shows just what the tool put there. Viewers are watched through a script
// that logs each file it is handed, and the tests read that log back. Status 2 stands for wrong
// usage, and status 1 for an input or a result that failed.
constexpr const char* kUsage = "VOCE ESQUECEU DE DIGITAR O NOME DO ARQUIVO";
// Expected on standard output; the file's name and the system's reason go to standard error.
constexpr const char* kOpen = "ERRO NA ABERTURA DO ARQUIVO";

class Cli : public testing::Test {
 protected:
  void SetUp() override {
    input_ = inputs_ / "program.txt";
    write_file(input_, kProgram);
  }
  Outcome run(std::vector<std::string> args,
              std::map<std::string, std::string> env = {}) {
    return run_tool({std::move(args), work_.path(), std::move(env), {}, {}});
  }
  // A viewer that records each file it is given, with the file's size.
  std::map<std::string, std::string> recording_viewer(int status = 0) {
    // The script appends to its log, so calls add up in order, over several runs too. Reading the
    // file through `<` makes wc print the size without the name.
    std::string script = inputs_ / "viewer.sh";
    write_file(script, "#!/bin/sh\nprintf '%s %s\\n' \"$1\" \"$(wc -c < \"$1\")\" >> " +
                           (inputs_ / "viewed") + "\nexit " + std::to_string(status) + "\n");
    // The script has to be executable to be started by its path.
    chmod(script.c_str(), 0755);
    return {{"BLOCOS_VIEWER", script}};
  }
  std::string viewed() { return read_file(inputs_ / "viewed"); }

  ScratchFolder inputs_;
  ScratchFolder work_;
  std::string input_;
};

TEST_F(Cli, WritesBothResultsAndSaysNothing) {
  Outcome outcome = run({input_});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out + outcome.err, "");
  EXPECT_EQ(read_file(work_ / "bloco_basico.txt"), kListing);
  EXPECT_EQ(read_file(work_ / "arquivo_otmizado.pas"), kOptimized);
}

TEST_F(Cli, WrongArgumentCountIsAUsageError) {
  // No argument at all, then one too many.
  for (std::vector<std::string> args : {std::vector<std::string>{},
                                        std::vector<std::string>{input_, input_}}) {
    Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, kUsage);
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(list_folder(work_.path()).empty());
  }
}

TEST_F(Cli, UnreadableInputIsReportedAndWritesNothing) {
  std::string locked = inputs_ / "locked.txt";
  write_file(locked, kProgram);
  // With no permission bits set, opening the file fails for any user but root.
  chmod(locked.c_str(), 0);
  struct Unreadable {
    std::string input;
    std::string reason;  // the system's, after the message
  };
  std::vector<Unreadable> inputs = {{inputs_ / "missing.txt", "No such file or directory"},
                                    {inputs_.path(), "Is a directory"}};
  if (geteuid() != 0) inputs.push_back({locked, "Permission denied"});  // root reads it anyway
  for (const Unreadable& input : inputs) {
    SCOPED_TRACE(input.input);
    Outcome outcome = run({input.input});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, kOpen);
    EXPECT_EQ(outcome.err, "blocos: " + input.input + ": " + input.reason + "\n");
    EXPECT_TRUE(list_folder(work_.path()).empty());
  }
}

// A pipe has no size to read up to: a named pipe given by name, and
// /dev/stdin when standard input is a pipe (the setup's "|" ends its line,
// so the pipeline goes on into the tool's own command).
TEST_F(Cli, ReadsAProgramFromAPipe) {
  std::string fifo = inputs_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a named pipe to write waits until someone opens it to read, so its `cat` goes to the
  // background; in front, it would keep the tool from ever starting.
  for (auto [arg, setup] : {std::pair<std::string, std::string>{
                                fifo, "cat '" + input_ + "' > '" + fifo + "' &"},
                            {"/dev/stdin", "cat '" + input_ + "' |"}}) {
    Outcome outcome = run_tool({{arg}, work_.path(), {}, {}, {setup}});
    EXPECT_EQ(outcome.status, 0) << arg << outcome.out << outcome.err;
    EXPECT_EQ(outcome.out + outcome.err, "") << arg;
    EXPECT_EQ(read_file(work_ / "bloco_basico.txt"), kListing) << arg;
    EXPECT_EQ(read_file(work_ / "arquivo_otmizado.pas"), kOptimized) << arg;
    EXPECT_EQ(list_folder(work_.path()), kResults) << arg;
    // Takes the results away, so that the second way in can't pass on files left by the first.
    for (const std::string& name : kResults) unlink((work_ / name).c_str());
  }
}

TEST_F(Cli, RefusesAnInputThatIsOneOfTheResults) {
  // The results must exist first, as the inputs refused below are those very files.
  ASSERT_EQ(run({input_}).status, 0);
  std::string linked = inputs_ / "linked.txt";
  // A hard link is the same file under another name in another folder, so comparing paths would
  // not find it out.
  ASSERT_EQ(link((work_ / "arquivo_otmizado.pas").c_str(), linked.c_str()), 0);
  struct Refusal {
    std::string input;
    std::string result;
  };
  // The same folder's file by its bare name, by its path, and through the link.
  for (const Refusal& refusal : {Refusal{"bloco_basico.txt", "bloco_basico.txt"},
                                 Refusal{work_ / "bloco_basico.txt", "bloco_basico.txt"},
                                 Refusal{linked, "arquivo_otmizado.pas"}}) {
    Outcome outcome = run({refusal.input});
    EXPECT_EQ(outcome.status, 1) << refusal.input;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err,
              "O ARQUIVO DE ENTRADA E UM DOS ARQUIVOS DE SAIDA: " + refusal.result + "\n");
    // The refusal has to come before anything is written: both results still hold what the first
    // run gave them.
    EXPECT_EQ(read_file(work_ / "bloco_basico.txt"), kListing);
    EXPECT_EQ(read_file(work_ / "arquivo_otmizado.pas"), kOptimized);
    EXPECT_EQ(list_folder(work_.path()), kResults);
  }
}

TEST_F(Cli, ViewsTheListingThenTheOptimizedProgramOnceBothAreWritten) {
  Outcome outcome = run({input_}, recording_viewer());
  EXPECT_EQ(outcome.status, 0);
  // The log's order is the order of viewing, and the full sizes show that each file was complete
  // when its viewer opened it.
  EXPECT_EQ(viewed(), "bloco_basico.txt " + std::to_string(kListing.size()) +
                          "\narquivo_otmizado.pas " +
                          std::to_string(kOptimized.size()) + "\n");
}

TEST_F(Cli, AFailingViewerChangesNothing) {
  // One viewer runs and exits with 7, the other can't be started at all.
  for (auto env : {recording_viewer(7),
                   std::map<std::string, std::string>{{"BLOCOS_VIEWER", "no-such-viewer"}}}) {
    Outcome outcome = run({input_}, env);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(read_file(work_ / "bloco_basico.txt"), kListing);
    EXPECT_EQ(read_file(work_ / "arquivo_otmizado.pas"), kOptimized);
  }
  // Just the first of the two runs leaves a log, and it has both files: the viewer's failure on
  // the listing did not keep the optimized program from being shown.
  EXPECT_EQ(viewed(), "bloco_basico.txt " + std::to_string(kListing.size()) +
                          "\narquivo_otmizado.pas " +
                          std::to_string(kOptimized.size()) + "\n");
}

TEST_F(Cli, NoViewerWhenTheSettingIsEmptyOrThereIsNoTerminal) {
  auto recorder = recording_viewer();
  run({input_}, {{"BLOCOS_VIEWER", ""}});
  // PAGER names a viewer that works, but it counts only on a terminal, which this run doesn't
  // have.
  run({input_}, {{"PAGER", recorder["BLOCOS_VIEWER"]}});
  // The recorder creates its log at its first call, so no file means no call.
  EXPECT_FALSE(exists(inputs_ / "viewed"));
}

// Runs the tool on a terminal of its own (script's), as a user at a prompt.
int run_in_terminal(const std::string& folder, const std::string& environment,
                    const std::string& input) {
  // `env -u` drops a BLOCOS_VIEWER inherited from whoever runs the tests, which could be used in
  // place of the pager. For script, -e passes on the tool's exit status and -c gives the command
  // to run; its record of the session goes to /dev/null.
  std::string command = "cd '" + folder + "' && env -u BLOCOS_VIEWER " + environment +
                        " script -qec \"" BLOCOS_EXECUTABLE " '" + input +
                        "'\" /dev/null </dev/null >/dev/null 2>&1";
  return std::system(command.c_str());
}

TEST_F(Cli, InATerminalThePagerOrElseLessShowsTheResults) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script";
  std::string recorder = recording_viewer()["BLOCOS_VIEWER"];
  std::string both = "bloco_basico.txt " + std::to_string(kListing.size()) +
                     "\narquivo_otmizado.pas " + std::to_string(kOptimized.size()) + "\n";
  ASSERT_EQ(run_in_terminal(work_.path(), "PAGER='" + recorder + "'", input_), 0);
  EXPECT_EQ(viewed(), both);
  // With no pager, less: here a stand-in for it on the PATH.
  std::string bin = inputs_ / "bin";
  ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
  // The link leads to the recorder, and its folder comes first on the PATH below, ahead of a real
  // less.
  ASSERT_EQ(symlink(recorder.c_str(), (bin + "/less").c_str()), 0);
  ASSERT_EQ(run_in_terminal(work_.path(), "PAGER= PATH='" + bin + ":/usr/bin:/bin'", input_), 0);
  // The log still has the first run's two lines, so the second run's come after them.
  EXPECT_EQ(viewed(), both + both);
}

TEST_F(Cli, AResultThatCannotBeWrittenIsReportedAndTheOtherIsStillWritten) {
  // A folder with the result's name is in the way, so no file can take that name.
  ASSERT_EQ(mkdir((work_ / "arquivo_otmizado.pas").c_str(), 0755), 0);
  Outcome outcome = run({input_}, recording_viewer());
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  // Searching back from position 0 can match only there, so this checks how the message begins and
  // leaves the system's reason open.
  EXPECT_EQ(outcome.err.rfind("ERRO NA GRAVACAO DO ARQUIVO arquivo_otmizado.pas: ", 0), 0u)
      << outcome.err;
  EXPECT_EQ(outcome.err.back(), '\n');
  EXPECT_EQ(read_file(work_ / "bloco_basico.txt"), kListing);
  // The folder made above counts as one of the two names.
  EXPECT_EQ(list_folder(work_.path()), kResults);  // no temporary file left
  // A result that failed is not shown, while the other one still is.
  EXPECT_EQ(viewed(), "bloco_basico.txt " + std::to_string(kListing.size()) + "\n");
}

TEST_F(Cli, AnUnwritableFolderIsReportedForBothResults) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  // The folder can still be entered and read, but nothing can be created in it.
  ASSERT_EQ(chmod(work_.path().c_str(), 0555), 0);
  Outcome outcome = run({input_});
  EXPECT_EQ(outcome.status, 1);
  // One failure doesn't hide the other: both are reported, the optimized program's first.
  EXPECT_EQ(outcome.err,
            "ERRO NA GRAVACAO DO ARQUIVO arquivo_otmizado.pas: Permission denied\n"
            "ERRO NA GRAVACAO DO ARQUIVO bloco_basico.txt: Permission denied\n");
  EXPECT_TRUE(list_folder(work_.path()).empty());
}

}  // namespace
}  // namespace blocos_test
