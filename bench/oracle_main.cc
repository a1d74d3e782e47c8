// blocos_oracle_run PROGRAM: the tool's work done with the direct forms of
// its passes, for the benchmark to time against the tool. Reads the program,
// finds the leaders and the optimized text the direct way, and writes
// arquivo_otmizado.pas and bloco_basico.txt in the working directory through
// the tool's own reading and writing, so that only the passes differ.
#include "analysis/analysis.h"
#include "direct_leaders.h"
#include "direct_pass.h"
#include "driver/posix_file_system.h"
#include "listing/listing.h"
#include "stand_in.h"

int main(int argc, char** argv) {
  blocos::PosixFileSystem fs;
  std::optional<blocos::Program> programa = blocos_bench::read_program(fs, argc, argv);
  if (!programa) return 1;
  const blocos::LeaderList raiz = blocos::oracle::cria_blocos_basicos(*programa);
  return blocos_bench::write_results(
      fs,
      [&](blocos::TextWriter& saida) {
        saida.write(blocos::oracle::optimized_text(*programa, raiz));
      },
      [&](blocos::TextWriter& saida) {
        blocos::cria_arquivo_bloco_basico(
            *programa, blocos::blocks_of(raiz, programa->line_count()), saida);
      });
}
