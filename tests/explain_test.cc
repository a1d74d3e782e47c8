// The explanation (--explicar) of three small programs, exactly, in English
// and in Portuguese: every kind of reason a block starts, a rewrite, the end
// of an expression by an operand and by its holder, an empty first block,
// and each kind of way out of a block.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "analysis_examples.h"
#include "tool.h"

namespace blocos_test {
namespace {

struct Explained {
  const char* name;
  const char* program;
  const char* english;
  const char* portuguese;
};

void PrintTo(const Explained& explained, std::ostream* out) { *out << explained.name; }

// A loop whose first line is the target of its own jump and carries its
// label; line 6 reuses line 3's i*4 until line 8 assigns i.
const Explained kLoop = {
    "loop",
    kCountingLoop,
    kCountingLoopExplanation,
    "Bloco 1: linhas 1-2\n"
    "  por que come\xC3\xA7" "a:\n"
    "    linha 1, a primeira linha do programa\n"
    "  para onde vai:\n"
    "    segue para o bloco 2\n"
    "\n"
    "Bloco 2: linhas 3-9\n"
    "  por que come\xC3\xA7" "a:\n"
    "    alvo do `goto L1` da linha 9 (a primeira outra linha que cont\xC3\xA9m L1)\n"
    "    tem o r\xC3\xB3tulo L1, para onde a linha 9 desvia\n"
    "  o que muda:\n"
    "    linha 6  `t3=i*4` passa a ser `t3= t1`:\n"
    "             `i*4` j\xC3\xA1 est\xC3\xA1 em `t1`, calculada na linha 3\n"
    "    linha 8  atribui `i`: `i*4` da linha 3 n\xC3\xA3o est\xC3\xA1 mais dispon\xC3\xADvel\n"
    "  para onde vai:\n"
    "    segue para o bloco 3\n"
    "    desvia para o bloco 2 (`goto L1` da linha 9)\n"
    "\n"
    "Bloco 3: linhas 10-11\n"
    "  por que come\xC3\xA7" "a:\n"
    "    depois do desvio da linha 9\n"
    "  para onde vai:\n"
    "    para nenhum lugar: o programa termina aqui\n"};

// The three kinds of reason on three lines: line 2 only mentions L1, line 4
// follows the jump, line 5 carries L1; the jump goes to the line that
// carries the label, and never falls through.
const Explained kMention = {
    "mention",
    "a=1\nwriteln(L1)\ngoto L1\nb=2\nL1: c=3\n",
    "Block 1: line 1\n"
    "  why it starts:\n"
    "    line 1, the first line of the program\n"
    "  where it goes:\n"
    "    falls through to block 2\n"
    "\n"
    "Block 2: lines 2-3\n"
    "  why it starts:\n"
    "    target of `goto L1` at line 3 (the first other line that contains L1)\n"
    "  where it goes:\n"
    "    jumps to block 4 (`goto L1` at line 3)\n"
    "\n"
    "Block 3: line 4\n"
    "  why it starts:\n"
    "    after the jump at line 3\n"
    "  where it goes:\n"
    "    falls through to block 4\n"
    "\n"
    "Block 4: line 5\n"
    "  why it starts:\n"
    "    carries the label L1 jumped to from line 3\n"
    "  where it goes:\n"
    "    nowhere: the program ends here\n",
    "Bloco 1: linha 1\n"
    "  por que come\xC3\xA7" "a:\n"
    "    linha 1, a primeira linha do programa\n"
    "  para onde vai:\n"
    "    segue para o bloco 2\n"
    "\n"
    "Bloco 2: linhas 2-3\n"
    "  por que come\xC3\xA7" "a:\n"
    "    alvo do `goto L1` da linha 3 (a primeira outra linha que cont\xC3\xA9m L1)\n"
    "  para onde vai:\n"
    "    desvia para o bloco 4 (`goto L1` da linha 3)\n"
    "\n"
    "Bloco 3: linha 4\n"
    "  por que come\xC3\xA7" "a:\n"
    "    depois do desvio da linha 3\n"
    "  para onde vai:\n"
    "    segue para o bloco 4\n"
    "\n"
    "Bloco 4: linha 5\n"
    "  por que come\xC3\xA7" "a:\n"
    "    tem o r\xC3\xB3tulo L1, para onde a linha 3 desvia\n"
    "  para onde vai:\n"
    "    para nenhum lugar: o programa termina aqui\n"};

// Line 1 is a leader, so block 1 is empty; line 3 assigns the holder t of
// line 1's x*y, so line 4 computes it again.
const Explained kHolder = {
    "holder",
    "L1: t=x*y\nu=x*y\nt=0\nv=x*y\nif v < 9 goto L1\n",
    "Block 1: no lines\n"
    "  where it goes:\n"
    "    falls through to block 2\n"
    "\n"
    "Block 2: lines 1-5\n"
    "  why it starts:\n"
    "    target of `goto L1` at line 5 (the first other line that contains L1)\n"
    "    carries the label L1 jumped to from line 5\n"
    "  what changes:\n"
    "    line 2  `u=x*y` becomes `u= t`:\n"
    "            `x*y` is already in `t`, computed at line 1\n"
    "    line 3  assigns `t`, which held `x*y` from line 1: it is no longer available\n"
    "  where it goes:\n"
    "    jumps to block 2 (`goto L1` at line 5)\n",
    "Bloco 1: nenhuma linha\n"
    "  para onde vai:\n"
    "    segue para o bloco 2\n"
    "\n"
    "Bloco 2: linhas 1-5\n"
    "  por que come\xC3\xA7" "a:\n"
    "    alvo do `goto L1` da linha 5 (a primeira outra linha que cont\xC3\xA9m L1)\n"
    "    tem o r\xC3\xB3tulo L1, para onde a linha 5 desvia\n"
    "  o que muda:\n"
    "    linha 2  `u=x*y` passa a ser `u= t`:\n"
    "             `x*y` j\xC3\xA1 est\xC3\xA1 em `t`, calculada na linha 1\n"
    "    linha 3  atribui `t`, que tinha `x*y` da linha 1: n\xC3\xA3o est\xC3\xA1 mais "
    "dispon\xC3\xADvel\n"
    "  para onde vai:\n"
    "    desvia para o bloco 2 (`goto L1` da linha 5)\n"};

class Explanation : public testing::TestWithParam<Explained> {
 protected:
  std::string explained(std::map<std::string, std::string> env) {
    write_file(work_ / "program.txt", GetParam().program);
    env.emplace("BLOCOS_VIEWER", "");
    Outcome outcome = run_tool({{"--explicar", "-", "program.txt"}, work_.path(), env, {}, {}});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    return outcome.out;
  }
  ScratchFolder work_;
};

TEST_P(Explanation, InEnglish) { EXPECT_EQ(explained({}), GetParam().english); }

TEST_P(Explanation, InPortuguese) {
  EXPECT_EQ(explained({{"LANGUAGE", "pt_BR"}}), GetParam().portuguese);
}

// Ordinary programs read in a terminal of 80 columns.
TEST_P(Explanation, FitsEightyColumns) {
  for (const char* text : {GetParam().english, GetParam().portuguese}) {
    std::string_view rest = text;
    while (!rest.empty()) {
      std::string_view line = rest.substr(0, rest.find('\n'));
      rest.remove_prefix(std::min(rest.size(), line.size() + 1));
      std::size_t columns = 0;
      for (char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      EXPECT_LE(columns, 80u) << line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, Explanation, testing::Values(kLoop, kMention, kHolder),
                         [](const testing::TestParamInfo<Explained>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace blocos_test
