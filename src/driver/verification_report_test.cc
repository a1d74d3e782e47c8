// The verification's report: every kind of reason and the summary's
// singular and plural, in English and, from the compiled catalog, in
// Portuguese.
#include "driver/verification_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "portuguese_messages.h"

namespace blocos {
namespace {

std::string printed(const Verification& verification) {
  std::ostringstream out;
  print_verification(verification, out);
  return out.str();
}

Unproved unproved(std::uint32_t block, std::uint32_t line, Reason why) {
  return Unproved{block, line, "y = a + b", "y= x", std::move(why)};
}

// Eight blocks of nine not proved, one for each kind of reason.
Verification every_reason() {
  Reason changed_line;
  changed_line.refusal = Refusal::kChangedLine;
  changed_line.effect = LineEffect::kAll;
  Reason target = changed_line;
  target.effect = LineEffect::kTarget;
  target.target = "y";
  Reason other_target;
  other_target.refusal = Refusal::kOtherTarget;
  other_target.target = "y";
  other_target.output_target = "z";
  Reason operand;
  operand.refusal = Refusal::kOperandChanged;
  operand.holder = "x";
  operand.since = 0;
  operand.changed = "a";
  operand.change_line = 2;
  operand.certain = true;
  Reason holder = operand;
  holder.refusal = Refusal::kHolderChanged;
  holder.changed = "x";
  Reason memory = operand;
  memory.refusal = Refusal::kMemoryChanged;
  memory.since = 1;
  memory.changed = "a[i]";
  Reason values;
  values.target = "y";
  values.holder = "x";
  values.since = 1;
  values.output_value = "a - b";
  values.input_value = "b - a";
  Reason too_large;
  too_large.refusal = Refusal::kTooLarge;

  Verification v;
  v.blocks = 9;
  v.rewrites = 1;
  for (Reason r :
       {changed_line, target, other_target, operand, holder, memory, values, too_large}) {
    v.unproved.push_back(unproved(static_cast<std::uint32_t>(v.unproved.size() + 1), 3, r));
  }
  return v;
}

TEST(VerificationReport, SaysEachReasonInEnglish) {
  const std::string head = ", line 3: `y= x` (was `y = a + b`): ";
  const std::string rule = ", and only an assignment that only reads values can be rewritten\n";
  EXPECT_EQ(printed(every_reason()),
            "block 1" + head + "the input line makes a call that may change any variable" +
                rule + "block 2" + head + "the value the input line gives `y` is not known" +
                rule + "block 3" + head + "the output changes `z`, the input changes `y`\n" +
                "block 4" + head + "reuses `x` from the start of the block, but line 2 changes " +
                "`a`\n" + "block 5" + head + "reuses `x`, but line 2 may change `x`\n" +
                "block 6" + head + "reuses `x` from line 1, but line 2 may change `a[i]`\n" +
                "block 7" + head +
                "reuses `x` from line 1: the output gives `y` the value `a - b`, the input " +
                "`b - a`\n" + "block 8" + head + "the values are too large to compare\n" +
                "not proved: 8 blocks of 9 blocks, 1 rewrite\n");
}

TEST(VerificationReport, SaysEachReasonInPortuguese) {
  blocos_test::PortugueseMessages portuguese;
  const std::string head = ", linha 3: `y= x` (era `y = a + b`): ";
  const std::string rule =
      ", e s\xC3\xB3 uma atribui\xC3\xA7\xC3\xA3o que apenas l\xC3\xAA valores pode ser "
      "reescrita\n";
  EXPECT_EQ(printed(every_reason()),
            "bloco 1" + head +
                "a linha lida faz uma chamada que pode mudar qualquer vari\xC3\xA1vel" + rule +
                "bloco 2" + head +
                "o valor que a linha lida d\xC3\xA1 a `y` n\xC3\xA3o \xC3\xA9 conhecido" + rule +
                "bloco 3" + head + "a sa\xC3\xAD" "da muda `z`, a entrada muda `y`\n" +
                "bloco 4" + head + "reusa `x` do in\xC3\xAD" "cio do bloco, mas a linha 2 muda "
                "`a`\n" + "bloco 5" + head + "reusa `x`, mas a linha 2 pode mudar `x`\n" +
                "bloco 6" + head + "reusa `x` da linha 1, mas a linha 2 pode mudar `a[i]`\n" +
                "bloco 7" + head +
                "reusa `x` da linha 1: a sa\xC3\xAD" "da d\xC3\xA1 a `y` o valor `a - b`, a "
                "entrada `b - a`\n" +
                "bloco 8" + head + "os valores s\xC3\xA3o grandes demais para comparar\n" +
                "sem prova: 8 blocos de 9 blocos, 1 reescrita\n");
}

TEST(VerificationReport, TheSummaryCountsInTheSingularAndThePlural) {
  struct Row {
    std::size_t blocks;
    std::size_t rewrites;
    const char* english;
    const char* portuguese;
  };
  const Row rows[] = {
      {1, 0, "verified: 1 block, 0 rewrites\n", "verificado: 1 bloco, 0 reescritas\n"},
      {2, 1, "verified: 2 blocks, 1 rewrite\n", "verificado: 2 blocos, 1 reescrita\n"},
      {6, 4, "verified: 6 blocks, 4 rewrites\n", "verificado: 6 blocos, 4 reescritas\n"},
  };
  for (const Row& row : rows) {
    Verification v;
    v.blocks = row.blocks;
    v.rewrites = row.rewrites;
    EXPECT_EQ(printed(v), row.english);
    blocos_test::PortugueseMessages portuguese;
    EXPECT_EQ(printed(v), row.portuguese);
  }
}

}  // namespace
}  // namespace blocos
