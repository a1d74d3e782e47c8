// Faults met by the real executable once it has a program to work on: a
// result that cannot be written or is cut short, a working folder that is
// gone, memory that runs out, a run killed or signalled while it writes,
// runs at once in one folder, and inputs far larger than a program. Each
// checks the status, the messages, and which files are left: a fault may
// cost the two new results, never the previous pair, and mixes them only
// where SIGKILL lands between the two swaps that put a pair in place.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <map>
#include <memory>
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
// that the write itself fails. 512-byte blocks, as POSIX counts them. The
// two results are one: even an optimized program that fits does not
// replace its previous file when the listing does not.
TEST_F(Faults, AWriteCutShortLeavesBothPreviousResultsWhole) {
  struct Limit {
    int blocks;
    bool optimized_fits;
  };
  const std::string text = repeats(2000);
  ScratchFolder unlimited;
  ASSERT_EQ(run_tool({{program(text)}, unlimited.path(), {}, {}, {}}).status, 0);
  ASSERT_LT(read_file(unlimited / "arquivo_otmizado.pas").size(), 120u * 512);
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
    expect_previous_results();
    EXPECT_EQ(list_folder(work_.path()), kResults);  // no temporary file left
  }
}

// The listing cannot take the place of a folder, so neither result is put
// in place.
TEST_F(Faults, TheListingNameTakenByAFolderCostsBothResults) {
  write_file(work_ / "arquivo_otmizado.pas", kOptimized);
  ASSERT_EQ(unlink((work_ / "bloco_basico.txt").c_str()), 0);
  ASSERT_EQ(mkdir((work_ / "bloco_basico.txt").c_str(), 0755), 0);
  Outcome outcome = run({program("p=c*d\nq=c*d\n")});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, kWrite + std::string("bloco_basico.txt: Is a directory\n"));
  EXPECT_EQ(read_file(work_ / "arquivo_otmizado.pas"), kOptimized);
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

// A shell line that sends `signal` to the tool once one of its open files
// in the working folder (a result's temporary file, named or not) has
// bytes in it.
std::string signal_once_writing(const std::string& signal) {
  return "(while kill -0 $$ 2>/dev/null; do for fd in /proc/$$/fd/*; do "
         "case $(readlink $fd) in \"$PWD\"/*) if [ -s $fd ]; then kill -" +
         signal + " $$; exit; fi;; esac; done; done) &";
}

// Whether the file system of `folder` has unnamed files (O_TMPFILE).
bool has_unnamed_files(const std::string& folder) {
  int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Ended while the results are being written: the previous results are
// whole, and no temporary file is left. None has a name until the pair is
// put in place, so even SIGKILL leaves nothing; where the file system has
// no unnamed files, the catchable signals still leave nothing, SIGKILL may
// leave the hidden named one.
TEST_F(Faults, ARunEndedBySignalWhileWritingLeavesThePreviousResultsAndNothingElse) {
  bool unnamed = has_unnamed_files(work_.path());
  std::size_t pairs = 500000;
  for (auto [name, number] : {std::pair{"KILL", SIGKILL}, {"TERM", SIGTERM},
                              {"INT", SIGINT}, {"HUP", SIGHUP}}) {
    SCOPED_TRACE(name);
    // On a loaded machine the watching loop can be slower than the whole
    // run, or its signal, sent while the results were written, can land
    // once they are in place: then the program grows and the run is tried
    // again. A run that never keeps the previous results fails every time.
    Outcome outcome;
    for (int attempt = 0; attempt < 4; ++attempt) {
      std::string text;
      for (std::size_t i = 0; i < pairs; ++i) text += "x=a+b\ny=a+b\n";
      write_file(work_ / "bloco_basico.txt", kListing);
      write_file(work_ / "arquivo_otmizado.pas", kOptimized);
      outcome = run({program(text)}, {signal_once_writing(name)});
      bool kept = read_file(work_ / "bloco_basico.txt") == kListing &&
                  read_file(work_ / "arquivo_otmizado.pas") == kOptimized;
      if (outcome.status != 0 && kept) break;
      pairs *= 2;
    }
    ASSERT_EQ(outcome.status, 128 + number) << "the run ended before the signal";
    expect_previous_results();
    std::vector<std::string> left = list_folder(work_.path());
    if (number == SIGKILL && !unnamed) {
      left.erase(std::remove_if(left.begin(), left.end(),
                                [](const std::string& n) { return n[0] == '.'; }),
                 left.end());
      for (const std::string& n : list_folder(work_.path())) {
        if (n[0] == '.') unlink((work_ / n).c_str());
      }
    }
    EXPECT_EQ(left, kResults);
  }
}

// Which of a run's results, or the previous ones, `bytes` is: the new
// results are megabytes long, so they are named rather than printed.
std::string which_result(const std::string& bytes, const std::string& listing,
                         const std::string& optimized) {
  if (bytes == kListing) return "the previous listing";
  if (bytes == kOptimized) return "the previous optimized program";
  if (bytes == listing) return "the new listing";
  if (bytes == optimized) return "the new optimized program";
  return std::to_string(bytes.size()) + " bytes of neither run";
}

// Whether a killed run left what a kill between the two swaps that put the
// pair in place leaves: the new optimized program beside the previous
// listing, the new listing whole under its hidden name, and under any other
// hidden name only the previous optimized program, which the first swap
// set aside.
bool parted_between_the_swaps(const std::string& listing_left, const std::string& optimized_left,
                              const std::vector<std::string>& hidden, const std::string& listing,
                              const std::string& optimized) {
  if (listing_left != kListing || optimized_left != optimized) return false;
  bool listing_kept = false;
  for (const std::string& bytes : hidden) {
    if (bytes == listing) {
      listing_kept = true;
    } else if (bytes != kOptimized) {
      return false;
    }
  }
  return listing_kept;
}

// SIGKILL at moments spread over the second half of runs, where the
// results are written and put in place. No system call puts two names in
// place at once: the pair goes in by two swaps that follow each other, and
// a kill that lands between them leaves it parted, as above. A loaded
// machine, which can stall a run in or after the first swap, makes it likelier
// but never leaves anything else: every other kill leaves the previous pair
// or the new one, none leaves a result cut short, and a run that ends well
// leaves the new pair. What a kill inside the few calls that put the pair
// in place may also leave is a hidden name.
TEST_F(Faults, AKillAtAnyMomentLeavesBothResultsFromOneRun) {
  std::string text;
  for (int i = 0; i < 150000; ++i) text += "x=a+b\ny=a+b\ngoto L1\nL1: z=a+b\n";
  std::string input = program(text);
  using Clock = std::chrono::steady_clock;
  ScratchFolder alone;
  Clock::time_point started = Clock::now();
  ASSERT_EQ(run_tool({{input}, alone.path(), {}, {}, {}}).status, 0);
  // How long a whole run takes; the shortest seen, as the machine's load
  // changes while the test runs.
  double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  const std::string listing = read_file(alone / "bloco_basico.txt");
  const std::string optimized = read_file(alone / "arquivo_otmizado.pas");
  int killed = 0;
  for (int i = 1; i <= 20; ++i) {
    SCOPED_TRACE(i);
    write_file(work_ / "bloco_basico.txt", kListing);
    write_file(work_ / "arquivo_otmizado.pas", kOptimized);
    started = Clock::now();
    Outcome outcome =
        run({input}, {"(sleep " + std::to_string(seconds * (0.5 + i / 40.0)) + "; kill -KILL $$) &"});
    ASSERT_TRUE(outcome.status == 0 || outcome.status == 128 + SIGKILL) << outcome.status;
    killed += outcome.status != 0;
    if (outcome.status == 0) {
      seconds = std::min(seconds, std::chrono::duration<double>(Clock::now() - started).count());
    }
    std::string listing_left = read_file(work_ / "bloco_basico.txt");
    std::string optimized_left = read_file(work_ / "arquivo_otmizado.pas");
    std::vector<std::string> hidden;
    std::string seen = which_result(listing_left, listing, optimized) + " beside " +
                       which_result(optimized_left, listing, optimized);
    for (const std::string& name : list_folder(work_.path())) {
      if (name == kResults[0] || name == kResults[1]) continue;
      EXPECT_TRUE(outcome.status != 0 && name[0] == '.') << name;
      hidden.push_back(read_file(work_ / name));
      seen += ", " + name + " holding " + which_result(hidden.back(), listing, optimized);
      unlink((work_ / name).c_str());
    }
    bool fresh = listing_left == listing && optimized_left == optimized;
    EXPECT_TRUE((listing_left == kListing && optimized_left == kOptimized) || fresh ||
                parted_between_the_swaps(listing_left, optimized_left, hidden, listing,
                                         optimized))
        << seen;
    EXPECT_TRUE(outcome.status != 0 || fresh) << "a run that ended well left " << seen;
  }
  EXPECT_GE(killed, 5);
}

// Ten runs at once in one folder, each on a program of its own, the larger
// ones started first and the smaller ones a little later, so that some
// run's whole writing falls inside another's: over six rounds of
// different spacing the pair left is always one run's, and nothing else is
// left.
TEST_F(Faults, TenRunsAtOnceInOneFolderLeaveOneRunsPair) {
  constexpr int kRuns = 10;
  std::vector<std::string> inputs, listings, optimized;
  for (int i = 0; i < kRuns; ++i) {
    std::string text;
    std::string name = "v" + std::to_string(i);
    for (int line = 0; line < 30000 * (kRuns - i); ++line) text += name + "=a+b\nw=a+b\n";
    inputs.push_back(inputs_ / (name + ".txt"));
    write_file(inputs.back(), text);
    ScratchFolder alone;
    ASSERT_EQ(run_tool({{inputs.back()}, alone.path(), {}, {}, {}}).status, 0);
    listings.push_back(read_file(alone / "bloco_basico.txt"));
    optimized.push_back(read_file(alone / "arquivo_otmizado.pas"));
  }
  for (int spacing_ms = 20; spacing_ms <= 45; spacing_ms += 5) {
    SCOPED_TRACE(spacing_ms);
    std::vector<std::unique_ptr<RunningTool>> runs;
    for (int i = 0; i < kRuns; ++i) {
      std::string delay = "sleep " + std::to_string(i * spacing_ms / 1000.0);
      runs.push_back(std::make_unique<RunningTool>(
          Invocation{{inputs[i]}, work_.path(), {{"BLOCOS_VIEWER", ""}}, {}, {delay}}));
    }
    for (auto& running : runs) {
      Outcome outcome = running->finish();
      EXPECT_EQ(outcome.status, 0) << outcome.err;
    }
    std::string listing = read_file(work_ / "bloco_basico.txt");
    auto found = std::find(listings.begin(), listings.end(), listing);
    ASSERT_NE(found, listings.end());
    EXPECT_TRUE(read_file(work_ / "arquivo_otmizado.pas") == optimized[found - listings.begin()]);
    EXPECT_EQ(list_folder(work_.path()), kResults);
  }
}

// A result that is replaced keeps the permissions its previous file had,
// as sed -i does; a new one gets those the umask allows.
TEST_F(Faults, AReplacedResultKeepsItsPermissions) {
  struct Kept {
    std::string name;
    mode_t mode;
  };
  write_file(work_ / "g.dot", "previous graph\n");
  std::vector<Kept> kept = {{"bloco_basico.txt", 0600}, {"arquivo_otmizado.pas", 0640},
                            {"g.dot", 0604}};
  for (const Kept& file : kept) ASSERT_EQ(chmod((work_ / file.name).c_str(), file.mode), 0);
  ASSERT_EQ(run({"--grafo", "g.dot", program(kProgram)}, {"umask 022"}).status, 0);
  for (const Kept& file : kept) {
    struct stat info {};
    ASSERT_EQ(stat((work_ / file.name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, file.mode) << file.name;
  }
  for (const Kept& file : kept) ASSERT_EQ(unlink((work_ / file.name).c_str()), 0);
  ASSERT_EQ(run({"--grafo", "g.dot", program(kProgram)}, {"umask 027"}).status, 0);
  for (const Kept& file : kept) {
    struct stat info {};
    ASSERT_EQ(stat((work_ / file.name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << file.name;
  }
}

// A stand-in for Graphviz's dot, on a PATH of its own: `script` is its body.
std::map<std::string, std::string> with_dot(const ScratchFolder& folder,
                                            const std::string& script) {
  std::string bin = folder / "bin";
  mkdir(bin.c_str(), 0755);
  write_file(bin + "/dot", "#!/bin/sh\n" + script);
  chmod((bin + "/dot").c_str(), 0755);
  return {{"BLOCOS_VIEWER", ""}, {"PATH", bin + ":/usr/bin:/bin"}};
}

// A slow dot, while another user's loop swaps every hidden name in the
// folder for a link to a file it wants overwritten: the picture is drawn
// onto the open temporary file, never through a name, so the victim stays
// whole. The stand-in writes where -o says, as dot does, else to its
// standard output; it says when it is done, so that the loop stops before
// the picture is put in place.
TEST_F(Faults, ALinkPlantedWhileDotDrawsCannotRedirectThePicture) {
  std::string victim = inputs_ / "victim";
  std::string done = inputs_ / "dot-done";
  write_file(victim, "victim\n");
  auto env = with_dot(inputs_,
                      "sleep 0.5; touch '" + done + "'; sleep 0.3\n"
                      "out=; while [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=$2; shift; done\n"
                      "cat >/dev/null\n"
                      "if [ -n \"$out\" ]; then echo '<svg/>' > \"$out\"; else echo '<svg/>'; fi\n");
  std::string planter = "(while [ ! -e '" + done + "' ]; do for f in .g.svg.*; do "
                        "[ -f \"$f\" ] && [ ! -L \"$f\" ] && ln -sf '" + victim +
                        "' \"$f\"; done; done) &";
  Outcome outcome = run_tool({{"--grafo", "g.svg", program(kProgram)}, work_.path(), env, {},
                              {planter}});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(read_file(victim), "victim\n");
  // A hidden name the loop can see is one it can swap for its link, which
  // then takes the picture's place: still no other file is written.
  if (has_unnamed_files(work_.path())) {
    EXPECT_EQ(read_file(work_ / "g.svg"), "<svg/>\n");
  }
  std::vector<std::string> expected = kResults;
  expected.push_back("g.svg");
  EXPECT_EQ(list_folder(work_.path()), expected);
}

// A dot that never ends is stopped after BLOCOS_DOT_TIMEOUT seconds: the
// graph fails like any file, the pair is still written, and nothing is left
// of the picture. A time that is not a number of seconds fails the graph.
TEST_F(Faults, ADotThatTakesTooLongIsStoppedAndLeavesNothing) {
  struct Case {
    std::string timeout;
    std::string reason;
  };
  std::string input = program("p=c*d\nq=c*d\n");
  for (const Case& c : {Case{"0.5", "dot did not finish within 0.5 seconds"},
                        Case{"abc", "BLOCOS_DOT_TIMEOUT is not a number of seconds above 0: abc"},
                        Case{"0", "BLOCOS_DOT_TIMEOUT is not a number of seconds above 0: 0"},
                        Case{"-1", "BLOCOS_DOT_TIMEOUT is not a number of seconds above 0: -1"}}) {
    SCOPED_TRACE(c.timeout);
    auto env = with_dot(inputs_, "exec sleep 30\n");
    env["BLOCOS_DOT_TIMEOUT"] = c.timeout;
    auto started = std::chrono::steady_clock::now();
    Outcome outcome = run_tool({{"--grafo", "g.svg", input}, work_.path(), env, {}, {}});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, kWrite + std::string("g.svg: ") + c.reason + "\n");
    EXPECT_EQ(read_file(work_ / "arquivo_otmizado.pas"), "p=c*d\r\nq= p\r\n");
    EXPECT_EQ(list_folder(work_.path()), kResults);
  }
}

bool is_running(const std::string& pid) {
  std::string stat = read_file("/proc/" + pid + "/stat");
  std::size_t end = stat.rfind(')');
  return end != std::string::npos && stat.size() > end + 2 && stat[end + 2] != 'Z';
}

// A run ended by a signal while dot draws takes dot with it.
TEST_F(Faults, ASignalWhileDotDrawsEndsDotToo) {
  std::string pid_file = inputs_ / "dot.pid";
  auto env = with_dot(inputs_, "echo $$ > '" + pid_file + ".new'; mv '" + pid_file + ".new' '" +
                                   pid_file + "'; exec sleep 30\n");
  Outcome outcome = run_tool({{"--grafo", "g.svg", program(kProgram)}, work_.path(), env, {},
                              {"(while [ ! -e '" + pid_file + "' ]; do :; done; kill -TERM $$) &"}});
  EXPECT_EQ(outcome.status, 128 + SIGTERM);
  std::string pid = read_file(pid_file);
  pid.erase(pid.find_last_not_of('\n') + 1);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (is_running(pid) && std::chrono::steady_clock::now() < deadline) usleep(10000);
  EXPECT_FALSE(is_running(pid));
  expect_previous_results();
  EXPECT_EQ(list_folder(work_.path()), kResults);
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
