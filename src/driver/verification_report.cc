// The verification's report, in Portuguese like the tool's other messages
// (every word of it is here; the checker gives its reasons as data):
//   bloco 2, linha 7: `y= x` (era `y = a[i]+1`): reusa `x` da linha 3, ...
//   verificado: 6 blocos, 4 reescritas
#include "driver/verification_report.h"

#include <string>

namespace blocos {

namespace {

std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string quoted(std::string_view text) { return "`" + std::string(text) + "`"; }

// "reusa `x` da linha 3"
std::string reuse(const Reason& why) {
  return "reusa " + quoted(why.holder) +
         (why.since == 0 ? std::string(" do inicio do bloco")
                         : " da linha " + std::to_string(why.since));
}

std::string changed_line(const Reason& why) {
  const std::string rule = ", e so uma atribuicao que apenas le valores pode ser reescrita";
  switch (why.effect) {
    case LineEffect::kAll:
      return "a linha lida faz uma chamada que pode mudar qualquer variavel" + rule;
    case LineEffect::kMentioned:
      return "a linha lida pode mudar as variaveis que menciona" + rule;
    case LineEffect::kTarget:
      return "o valor que a linha lida da a " + quoted(why.target) + " nao e conhecido" + rule;
    case LineEffect::kMemory:
      return "a linha lida grava na memoria" + rule;
    case LineEffect::kNothing:
      return "a linha lida nao e uma atribuicao" + rule;
    case LineEffect::kValue:
      break;
  }
  return "a linha otimizada nao e uma atribuicao que apenas le valores";
}

std::string reason(const Reason& why) {
  std::string at = "a linha " + std::to_string(why.change_line);
  switch (why.refusal) {
    case Refusal::kChangedLine:
      return changed_line(why);
    case Refusal::kOtherTarget:
      return "a saida muda " + quoted(why.output_target) + ", a entrada muda " + quoted(why.target);
    case Refusal::kTooLarge:
      return "os valores sao grandes demais para comparar";
    case Refusal::kHolderChanged:
      return "reusa " + quoted(why.holder) + ", mas " + at + " pode mudar " + quoted(why.changed);
    case Refusal::kOperandChanged:
      return reuse(why) + ", mas " + at + (why.certain ? " muda " : " pode mudar ") +
             quoted(why.changed);
    case Refusal::kMemoryChanged:
      return reuse(why) + ", mas " + at + " pode mudar " + quoted(why.changed);
    case Refusal::kOtherValue:
      break;
  }
  return (why.holder.empty() ? "" : reuse(why) + ": ") + "a saida da a " + quoted(why.target) +
         " o valor " + quoted(why.output_value) + ", a entrada " + quoted(why.input_value);
}

}  // namespace

Verification verify_analysis(const Program& program, const Analysis& analysis) {
  // The lines come in order, so the rewritten ones are met in order too.
  const std::vector<Analysis::RewrittenLine>& rewritten = analysis.rewritten_lines();
  auto next = rewritten.begin();
  return verify(program, analysis.blocks, [&](std::size_t line) {
    while (next != rewritten.end() && next->line < line) ++next;
    return next != rewritten.end() && next->line == line ? next->text : program.line(line);
  });
}

bool print_verification(const Verification& verification, std::ostream& out) {
  for (const Unproved& u : verification.unproved) {
    out << "bloco " << u.block << ", linha " << u.line << ": `" << u.output << "` (era `" << u.input
        << "`): " << reason(u.why) << "\n";
  }
  std::string counts = counted(verification.blocks, "bloco", "blocos") + ", " +
                       counted(verification.rewrites, "reescrita", "reescritas");
  if (verification.unproved.empty()) {
    out << "verificado: " << counts << "\n";
    return true;
  }
  out << "sem prova: " << counted(verification.unproved.size(), "bloco", "blocos") << " de "
      << counts << "\n";
  return false;
}

}  // namespace blocos
