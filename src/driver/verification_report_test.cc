/*
 * Pins the exact Portuguese text that print_verification writes for hand-made Verification values,
 * with no program analysed here. One test wraps eight reasons with unproved and collects them in
 * one Verification; the other leaves the list of unproved blocks empty and varies the counts. Both
 * compare the whole output through printed, so a changed word, backquote or line feed fails them.
 */
#include "driver/verification_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace blocos {
namespace {

std::string printed(const Verification& verification) {
  // The returned verdict is dropped, so these tests check the text alone.
  std::ostringstream out;
  print_verification(verification, out);
  return out.str();
}

Unproved unproved(std::uint32_t block, std::uint32_t line, Reason why) {
  return Unproved{block, line, "y = a + b", "y= x", std::move(why)};
}

TEST(VerificationReport, SaysEachReasonInPortuguese) {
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
  // A since of 0 prints as `do inicio do bloco`, and 1 as `da linha 1`.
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
  // The refusal keeps its default here, and block 7's text, which sets the two values side by
  // side, is what that default must print.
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
    // The size is read before the push, so the blocks are numbered 1 to 8 in list order, matching
    // the expected text.
    v.unproved.push_back(unproved(static_cast<std::uint32_t>(v.unproved.size() + 1), 3, r));
  }
  const std::string head = ", linha 3: `y= x` (era `y = a + b`): ";
  // Ends only the two kChangedLine messages, and brings their line feed with it.
  const std::string rule = ", e so uma atribuicao que apenas le valores pode ser reescrita\n";
  EXPECT_EQ(printed(v),
            "bloco 1" + head + "a linha lida faz uma chamada que pode mudar qualquer variavel" +
                rule + "bloco 2" + head + "o valor que a linha lida da a `y` nao e conhecido" +
                rule + "bloco 3" + head + "a saida muda `z`, a entrada muda `y`\n" + "bloco 4" +
                head + "reusa `x` do inicio do bloco, mas a linha 2 muda `a`\n" + "bloco 5" + head +
                "reusa `x`, mas a linha 2 pode mudar `x`\n" + "bloco 6" + head +
                "reusa `x` da linha 1, mas a linha 2 pode mudar `a[i]`\n" + "bloco 7" + head +
                "reusa `x` da linha 1: a saida da a `y` o valor `a - b`, a entrada `b - a`\n" +
                "bloco 8" + head + "os valores sao grandes demais para comparar\n" +
                "sem prova: 8 blocos de 9 blocos, 1 reescrita\n");
}

// With nothing unproved the summary opens with `verificado`. Only 1 takes the singular: 0 gives `0
// reescritas`.
TEST(VerificationReport, TheSummaryCountsInTheSingularAndThePlural) {
  Verification v;
  v.blocks = 1;
  v.rewrites = 0;
  EXPECT_EQ(printed(v), "verificado: 1 bloco, 0 reescritas\n");
  v.blocks = 6;
  v.rewrites = 4;
  EXPECT_EQ(printed(v), "verificado: 6 blocos, 4 reescritas\n");
}

}  // namespace
}  // namespace blocos
