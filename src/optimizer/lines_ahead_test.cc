#include "optimizer/lines_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "optimizer/cse_pass.h"
#include "optimizer/optimizer.h"
#include "optimizer/value_numbering.h"
#include "program_generator.h"

namespace blocos {
namespace {

// Tells every step and end the pass logs, as one text.
class TextLog : public PassLog {
 public:
  void rewrote(std::size_t position, const RewriteStep& step) override {
    text += std::to_string(position) + " " + std::string(step.before) + ">" +
            std::string(step.after) + " by " + std::string(step.holder) + " of " +
            std::to_string(step.reused) + "\n";
  }
  void ended(std::size_t position, std::size_t recorded, std::string_view variable,
             bool holder) override {
    text += std::to_string(position) + " ends " + std::to_string(recorded) + " by " +
            std::string(variable) + (holder ? " holder\n" : "\n");
  }
  std::string text;
};

// Lines `first` to `last` of `program` through one pass, each line's text
// after it and what the pass logged; prepared on `threads` threads in
// chunks of `chunk_lines`, or read by the pass itself when `threads` is
// negative.
std::string through_pass(const Program& program, std::size_t first, std::size_t last,
                         int threads, std::size_t chunk_lines = LinesAhead::kChunkLines) {
  TextArena texts;
  TextLog log;
  BlockPass pass(texts, &log);
  std::string out;
  auto keep = [&](std::size_t line, std::string_view text) {
    out += std::to_string(line) + ":" + std::string(text) + "|";
  };
  if (threads < 0) {
    for (std::size_t line = first; line <= last; ++line) {
      keep(line, pass.line(program.line(line), line));
    }
  } else {
    LinesAhead ahead(program, first, last, pass.preparer(), static_cast<unsigned>(threads),
                     chunk_lines);
    for (std::size_t line = first; line <= last; ++line) {
      keep(line, pass.line(program.line(line), ahead.prepared(line), line));
    }
  }
  pass.tell_log();
  return out + log.text;
}

// Repeats, chains of them, ends by operand and by holder, a rewritten line
// re-read, labels, jumps and lines without "=".
const char* const kBlock =
    "x=a+b\n"
    "y=a+b\n"
    "z0 *=a*b\n"
    "z1 *=a*b\n"
    "z2 *=a*b\n"
    "b=1\n"
    "w=a+b\n"
    "L1: v=a+b\n"
    "x-y=a+b\n"
    "q=x-y\n"
    "r=x-y\n"
    "writeln(q)\n"
    "y := c - d;\n"
    "u := c - d;\n"
    "if a+b = c goto L1\n"
    "v=-a\n"
    "s=-a";

TEST(LinesAhead, ThePassFedPreparedLinesDoesWhatItDoesReadingThem) {
  const std::vector<std::string> programs = {
      kBlock,
      "",
      "x=a+b\n",
      "no assignment\n",
      blocos_test::generate_program(7, 300),
      blocos_test::generate_program(11, 1000),
  };
  for (const std::string& text : programs) {
    const Program program(text);
    const std::size_t lines = program.line_count();
    const std::string plain = through_pass(program, 1, lines, -1);
    for (int threads : {0, 1, 2, 5}) {
      // A chunk of one line, of a few (so that chunks end inside chains of
      // rewrites), of about half the program, and of more than all of it.
      for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                                std::size_t{7}, lines / 2 + 1, lines + 10}) {
        EXPECT_EQ(through_pass(program, 1, lines, threads, chunk), plain)
            << threads << " threads, chunks of " << chunk << " lines, program of " << lines;
      }
    }
  }
}

TEST(LinesAhead, ARunFromTheMiddleOfTheProgramIsPreparedFromItsOwnFirstLine) {
  const Program program(blocos_test::generate_program(4, 400));
  const std::size_t last = program.line_count() - 5;
  ASSERT_GT(last, 40u);
  const std::string plain = through_pass(program, 37, last, -1);
  for (int threads : {0, 3}) {
    for (std::size_t chunk : {1, 5, 64}) {
      EXPECT_EQ(through_pass(program, 37, last, threads, chunk), plain)
          << threads << " threads, chunks of " << chunk;
    }
  }
}

TEST(LinesAhead, APassThatStopsEarlyStopsTheThreads) {
  const Program program(blocos_test::generate_program(5, 2000));
  BlockPass pass;
  for (std::size_t read : {0, 1, 9, 100}) {
    LinesAhead ahead(program, 1, program.line_count(), pass.preparer(), 4, 3);
    for (std::size_t line = 1; line <= read; ++line) {
      pass.line(program.line(line), ahead.prepared(line), line);
    }
  }  // each destructor returns once its threads are done
}

// Tells every reuse value numbering logs, as one text.
class ValueText : public ValueLog {
 public:
  void reused(std::size_t position, std::string_view before, std::string_view after,
              std::string_view holder, std::size_t computed, std::size_t since) override {
    text += std::to_string(position) + " " + std::string(before) + ">" + std::string(after) +
            " by " + std::string(holder) + " of " + std::to_string(computed) + " since " +
            std::to_string(since) + "\n";
  }
  std::string text;
};

// The program through value numbering, each line's text after it and what
// the pass logged; its statements prepared ahead on `threads` threads in
// chunks of `chunk_lines`, or read by the pass itself when `threads` is
// negative. A pass that lets go of values often lets go of them between a
// line's look-ahead and the line.
std::string through_values(const Program& program, int threads, std::size_t chunk_lines) {
  TextArena texts;
  ValueText log;
  ValueNumberingPass pass(texts, &log, 16);
  std::string out;
  auto keep = [&](std::size_t line, std::string_view text) {
    out += std::to_string(line) + ":" + std::string(text) + "|";
  };
  const LeaderList raiz({bloco_basico{"", 5}, bloco_basico{"", 40}});
  const std::size_t lines = program.line_count();
  if (threads < 0) {
    optimize_lines(program, raiz, 1, lines, pass, keep);
  } else {
    StatementsAhead ahead(program, 1, lines, pass.preparer(), static_cast<unsigned>(threads),
                          chunk_lines);
    optimize_lines(program, raiz, 1, lines, pass, ahead, keep);
  }
  return out + log.text;
}

TEST(LinesAhead, ValueNumberingFedPreparedStatementsDoesWhatItDoesReadingThem) {
  const std::vector<std::string> programs = {
      kBlock,
      "x = a + b\ny = x\nx = 5\nz = b + a\nread(y)\nw = a + b\nf(x)\nv = b + a\n",
      blocos_test::generate_program(7, 300),
      blocos_test::generate_program(12, 2000),
  };
  for (const std::string& text : programs) {
    const Program program(text);
    const std::string plain = through_values(program, -1, 1);
    for (int threads : {0, 1, 3}) {
      for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{64},
                                program.line_count() + 10}) {
        EXPECT_EQ(through_values(program, threads, chunk), plain)
            << threads << " threads, chunks of " << chunk << " lines";
      }
    }
  }
}

// The lines a pass over lines `first` to `last` tells, each with its text:
// those it rewrote, or with kProgress those and the ones it tells to say
// how far it has come.
template <typename Pass, typename Ahead>
std::vector<std::pair<std::size_t, std::string>> told_lines(const Program& program,
                                                            std::size_t first, std::size_t last,
                                                            LinesTold told) {
  TextArena texts;
  Pass pass(texts, nullptr);
  Ahead ahead(program, first, last, pass.preparer(), 2);
  std::vector<std::pair<std::size_t, std::string>> lines;
  const LeaderList raiz({bloco_basico{"", 5}, bloco_basico{"", 1500}});
  optimize_lines(
      program, raiz, first, last, pass, ahead,
      [&](std::size_t line, std::string_view text) { lines.emplace_back(line, text); }, told);
  return lines;
}

TEST(LinesAhead, APassFollowedIsToldEveryRewriteAndNowAndThenALine) {
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    const std::string t = "t" + std::to_string(i);
    text += i % 7 == 6 ? "a = " + t + "\n" : t + " = a + b\n";
  }
  const Program program(text);
  const std::size_t first = 37;
  const std::size_t last = program.line_count() - 3;
  ASSERT_GT(last, first + 2 * kProgressLines);
  auto check = [&](const auto& rewritten, const auto& progress) {
    ASSERT_FALSE(rewritten.empty());
    std::vector<std::pair<std::size_t, std::string>> expected;
    auto next = rewritten.begin();
    for (std::size_t line = first; line <= last; ++line) {
      const bool told = (line + 1 - first) % kProgressLines == 0 || line == last;
      if (next != rewritten.end() && next->first == line) {
        expected.push_back(*next++);
      } else if (told) {
        expected.emplace_back(line, program.line(line));
      }
    }
    EXPECT_EQ(progress, expected);
  };
  check(told_lines<BlockPass, LinesAhead>(program, first, last, LinesTold::kRewritten),
        told_lines<BlockPass, LinesAhead>(program, first, last, LinesTold::kProgress));
  check(told_lines<ValueNumberingPass, StatementsAhead>(program, first, last,
                                                        LinesTold::kRewritten),
        told_lines<ValueNumberingPass, StatementsAhead>(program, first, last,
                                                        LinesTold::kProgress));
}

}  // namespace
}  // namespace blocos
