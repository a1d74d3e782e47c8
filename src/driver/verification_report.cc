// The verification's report, in Portuguese like the tool's other messages:
//   bloco 2, linha 7: `y= x` (era `y = a[i]+1`): reusa `x` da linha 3, ...
//   verificado: 6 blocos, 4 reescritas
#include "driver/verification_report.h"

#include <string>

namespace blocos {

namespace {

std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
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
        << "`): " << u.why << "\n";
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
