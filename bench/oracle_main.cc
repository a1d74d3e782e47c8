// blocos_oracle_run PROGRAM: the tool's work done with the direct forms of
// its passes, for the benchmark to time against the tool. Reads the program,
// finds the leaders and the optimized text the direct way, and writes
// arquivo_otmizado.pas and bloco_basico.txt in the working directory through
// the tool's own reading and writing, so that only the passes differ.
#include <functional>
#include <iostream>
#include <string>

#include "driver/driver.h"
#include "driver/files.h"
#include "listing/listing.h"
#include "oracle.h"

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
  const blocos::LeaderList raiz = blocos::oracle::cria_blocos_basicos(programa);
  bool optimized = write_or_report(fs, blocos::kOptimizedName, [&](blocos::TextWriter& saida) {
    saida.write(blocos::oracle::optimized_text(programa, raiz));
  });
  bool listed = write_or_report(fs, blocos::kListingName, [&](blocos::TextWriter& saida) {
    blocos::cria_arquivo_bloco_basico(programa, blocos::blocks_of(raiz, programa.line_count()),
                                      saida);
  });
  return optimized && listed ? 0 : 1;
}
