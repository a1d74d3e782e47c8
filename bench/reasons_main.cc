// blocos_reasons_run PROGRAM: the tool's run when an output asks for every
// reason: the analysis keeps the leaders' causes, the edges, every rewrite
// and every end, then the listing and the optimized program are written as
// the tool writes them. For the benchmark to time and weigh the reasons'
// cost beside the plain run.
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "analysis/analysis.h"
#include "driver/driver.h"
#include "driver/files.h"
#include "listing/listing.h"
#include "listing/otmizador.h"

namespace {

bool write_or_report(blocos::FileSystem& fs, const char* name,
                     const std::function<void(blocos::TextWriter&)>& produce) {
  std::optional<std::string> failure = blocos::write_result(fs, name, produce);
  if (failure) std::cerr << "cannot write " << name << ": " << *failure << "\n";
  return !failure;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " PROGRAM\n";
    return 2;
  }
  blocos::PosixFileSystem fs;
  std::optional<blocos::Input> input = blocos::open_input(fs, argv[1]);
  std::optional<std::string> bytes;
  if (input) bytes = blocos::read_input(fs, *input);
  if (!bytes) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 1;
  }
  const blocos::Program programa(std::move(*bytes));
  blocos::AnalysisOptions everything;
  everything.reasons = true;
  const blocos::Analysis analysis = blocos::analyse(programa, everything);
  bool optimized = write_or_report(fs, blocos::kOptimizedName, [&](blocos::TextWriter& saida) {
    blocos::otmizador(programa, analysis, saida);
  });
  bool listed = write_or_report(fs, blocos::kListingName, [&](blocos::TextWriter& saida) {
    blocos::cria_arquivo_bloco_basico(programa, analysis.blocks, saida);
  });
  return optimized && listed ? 0 : 1;
}
