// blocos_reasons_run PROGRAM: the tool's run when an output asks for every
// reason: the analysis keeps the leaders' causes, the edges, every rewrite
// and every end, then the listing and the optimized program are written as
// the tool writes them. For the benchmark to time and weigh the reasons'
// cost beside the plain run.
#include <functional>
#include <iostream>
#include <string>

#include "analysis/analysis.h"
#include "driver/driver.h"
#include "driver/files.h"
#include "listing/listing.h"
#include "listing/otmizador.h"

namespace {

bool write_or_report(blocos::FileSystem& fs, const char* name,
                     const std::function<void(blocos::TextWriter&)>& produce) {
  std::string err;
  if (blocos::write_result(fs, name, produce, &err)) return true;
  std::cerr << "cannot write " << name << ": " << err << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " PROGRAM\n";
    return 2;
  }
  blocos::PosixFileSystem fs;
  blocos::Input input;
  std::string bytes;
  std::string err;
  if (!blocos::open_input(fs, argv[1], &input, &err) ||
      !blocos::read_input(fs, input, &bytes, &err)) {
    std::cerr << "cannot read " << argv[1] << ": " << err << "\n";
    return 1;
  }
  const blocos::Program programa(std::move(bytes));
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
