// blocos_reasons_run PROGRAM: the tool's run when an output asks for every
// reason: the analysis keeps the leaders' causes, the edges, every rewrite
// and every end, then the listing and the optimized program are written as
// the tool writes them, on as many threads as the tool would use. For the
// benchmark to time and weigh the reasons' cost beside the plain run.
#include <iostream>
#include <vector>

#include "analysis/analysis.h"
#include "driver/files.h"
#include "driver/jobs.h"
#include "driver/posix_file_system.h"
#include "driver/results.h"
#include "stand_in.h"

int main(int argc, char** argv) {
  blocos::PosixFileSystem fs;
  std::optional<blocos::Program> programa = blocos_bench::read_program(fs, argc, argv);
  if (!programa) return 1;
  blocos::AnalysisOptions everything;
  everything.reasons = true;
  everything.jobs = blocos::jobs_for(std::nullopt, programa->text().size());  // as the tool
  const blocos::Analysis analysis = blocos::analyse(*programa, everything);
  std::vector<blocos::WriteFailure> failures;
  bool written = blocos::write_results(
      fs, blocos::tool_results(*programa, analysis, everything.jobs), &failures, everything.jobs);
  for (const blocos::WriteFailure& failure : failures) {
    std::cerr << "cannot write " << failure.name << ": " << failure.reason << "\n";
  }
  return written ? 0 : 1;
}
