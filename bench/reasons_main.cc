// blocos_reasons_run PROGRAM: the tool's run when an output asks for every
// reason: the analysis keeps the leaders' causes, the edges, every rewrite
// and every end, then the listing and the optimized program are written as
// the tool writes them, on as many threads as the tool would use. For the
// benchmark to time and weigh the reasons' cost beside the plain run.
#include "analysis/analysis.h"
#include "driver/jobs.h"
#include "driver/posix_file_system.h"
#include "listing/listing.h"
#include "listing/otmizador.h"
#include "stand_in.h"

int main(int argc, char** argv) {
  blocos::PosixFileSystem fs;
  std::optional<blocos::Program> programa = blocos_bench::read_program(fs, argc, argv);
  if (!programa) return 1;
  blocos::AnalysisOptions everything;
  everything.reasons = true;
  everything.jobs = blocos::jobs_for(std::nullopt, programa->text().size());  // as the tool
  const blocos::Analysis analysis = blocos::analyse(*programa, everything);
  return blocos_bench::write_results(
      fs, [&](blocos::TextWriter& saida) { blocos::otmizador(*programa, analysis, saida); },
      [&](blocos::TextWriter& saida) {
        blocos::cria_arquivo_bloco_basico(*programa, analysis.blocks, saida);
      });
}
