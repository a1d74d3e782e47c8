// The tool's passes against their direct forms, on thousands of generated
// programs: the same leaders, the same optimized text, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "direct_leaders.h"
#include "direct_pass.h"
#include "leaders/detection.h"
#include "optimizer/cse_pass.h"
#include "optimizer/optimizer.h"
#include "program_generator.h"

namespace blocos_test {
namespace {

using Leaders = std::vector<std::pair<std::size_t, std::string>>;

Leaders contents(const blocos::LeaderList& raiz) {
  Leaders out;
  for (const blocos::bloco_basico& leader : raiz.leaders()) {
    out.emplace_back(leader.linha, std::string(leader.lider));
  }
  return out;
}

std::string optimized(const blocos::Program& program, const blocos::LeaderList& raiz) {
  std::string out;
  blocos::BlockPass parser;
  blocos::optimize(program, raiz, parser, [&](std::size_t, std::string_view text) { out += text; });
  return out;
}

void expect_same_as_oracle(const std::string& text) {
  blocos::Program program(text);
  blocos::LeaderList raiz = blocos::cria_blocos_basicos(program).raiz;
  ASSERT_EQ(contents(raiz), contents(blocos::oracle::cria_blocos_basicos(program))) << text;
  ASSERT_EQ(optimized(program, raiz), blocos::oracle::optimized_text(program, raiz)) << text;
  // Without leaders every program is one long block.
  ASSERT_EQ(optimized(program, blocos::LeaderList{}),
            blocos::oracle::optimized_text(program, blocos::LeaderList{}))
      << text;
}

TEST(Differential, GeneratedProgramsGiveTheOraclesBytes) {
  for (std::uint32_t seed = 1; seed <= 4000; ++seed) {
    expect_same_as_oracle(generate_program(seed, 1 + static_cast<int>(seed % 40)));
    if (HasFatalFailure()) return;
  }
}

TEST(Differential, ProgramsDenseInRepeatsGiveTheOraclesBytes) {
  // Few names and long blocks: records live long and many lines match.
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    std::string text;
    std::string program = generate_program(seed, 200);
    for (char c : program) {
      if (c == 'g') c = 'h';  // no jumps: one block
      text += c;
    }
    expect_same_as_oracle(text);
    if (HasFatalFailure()) return;
  }
}

// The analysis reads the program in ranges of lines for the labels, and
// cuts the blocks into runs, a thread each: the leaders and the text are the
// direct passes' for every number of threads.
TEST(Differential, TheAnalysisOnAnyNumberOfThreadsGivesTheOraclesBytes) {
  for (std::uint32_t seed = 1; seed <= 600; ++seed) {
    blocos::Program program(generate_program(seed, 1 + static_cast<int>(seed % 300)));
    Leaders leaders = contents(blocos::oracle::cria_blocos_basicos(program));
    blocos::LeaderList raiz = blocos::cria_blocos_basicos(program).raiz;
    std::string expected = blocos::oracle::optimized_text(program, raiz);
    for (unsigned jobs : {1u, 2u, 3u, 8u}) {
      blocos::AnalysisOptions options;
      options.jobs = jobs;
      options.reasons = seed % 2 == 0;
      blocos::Analysis analysis = blocos::analyse(program, options);
      ASSERT_EQ(contents(analysis.leaders), leaders) << jobs << " threads, seed " << seed;
      std::string text;
      for (std::size_t line = 1; line <= program.line_count(); ++line) {
        text += analysis.optimized_line(line);
      }
      ASSERT_EQ(text, expected) << jobs << " threads, seed " << seed;
    }
  }
}

TEST(Differential, ChainsOfRewritesAndLinesThatBeginWithEquals) {
  const char* programs[] = {
      "a+b=c*d\nx=c*d\ny=a+b\nz=a+b\n",
      "=a=b+c\n=a=b+c\n=a=b+c\nq=b+c\n",
      "p=b+c\n=a=b+c\n=a=b+c\nq==\n=a=b+c\n",
      "u-v=a+b\nw=u-v\nr=a+b\ns=u-v\n",
      "=q=b+c\nz=b+c\n= z=b+c\n= r=z+z\n",
      "=q=b+c\n= r=x+y\n=s=b+c\nw=x+y\n",  // the new target "=" ends "= r=x+y"
  };
  for (const char* text : programs) expect_same_as_oracle(text);
}

}  // namespace
}  // namespace blocos_test
