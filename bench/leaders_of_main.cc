// blocos_leaders_of PROGRAM: writes the line numbers of PROGRAM's leaders, as
// the tool finds them, one a line, to standard output: what blocos_floor
// is given, so that the floor writes the tool's listing without finding them.
#include <cstdio>

#include "analysis/analysis.h"
#include "driver/posix_file_system.h"
#include "stand_in.h"

int main(int argc, char** argv) {
  blocos::PosixFileSystem fs;
  std::optional<blocos::Program> programa = blocos_bench::read_program(fs, argc, argv);
  if (!programa) return 1;
  const blocos::LeaderDetection found = blocos::cria_blocos_basicos(*programa);
  for (const blocos::bloco_basico& leader : found.raiz.leaders()) {
    if (std::printf("%zu\n", leader.linha) < 0) return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
