// The run sequence: read, find leaders, optimize, list, write, view.
#include <cerrno>
#include <cstdio>

#include "driver/driver.h"
#include "driver/files.h"
#include "driver/viewer.h"
#include "leaders/leaders.h"
#include "listing/listing.h"
#include "optimizer/optimizer.h"

namespace blocos {

namespace {

constexpr const char* kUsageMessage =
    "VOCE ESQUECEU DE DIGITAR O NOME DO ARQUIVO";
constexpr const char* kOpenMessage = "ERRO NA ABERTURA DO ARQUIVO";
constexpr const char* kSameFileMessage =
    "O ARQUIVO DE ENTRADA E UM DOS ARQUIVOS DE SAIDA: ";
constexpr const char* kWriteMessage = "ERRO NA GRAVACAO DO ARQUIVO ";

// Writes one result; reports a failure on `err`. Gives whether it was written.
bool write(FileSystem& fs, const char* name, std::ostream& err,
           const std::function<void(TextWriter&)>& produce) {
  std::optional<std::string> failure = write_result(fs, name, produce);
  if (failure) err << kWriteMessage << name << ": " << *failure << "\n";
  return !failure;
}

}  // namespace

int run(const std::vector<std::string>& args, FileSystem& fs,
        std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    out << kUsageMessage;
    return kUsageError;
  }
  std::optional<Input> arquivo = open_input(fs, args[0].c_str());
  if (!arquivo) {
    out << kOpenMessage;
    return kFailure;
  }
  for (const char* name : {kListingName, kOptimizedName}) {
    if (is_same_file(fs, *arquivo, name)) {
      fs.close(arquivo->fd);
      err << kSameFileMessage << name << "\n";
      return kFailure;
    }
  }
  std::optional<std::string> bytes = read_input(fs, *arquivo);
  if (!bytes) {
    out << kOpenMessage;
    return kFailure;
  }

  const Program programa(std::move(*bytes));
  const LeaderList raiz = cria_blocos_basicos(programa);
  bool optimized = write(fs, kOptimizedName, err, [&](TextWriter& saida) {
    otmizador(programa, raiz, saida);
  });
  bool listed = write(fs, kListingName, err, [&](TextWriter& saida) {
    cria_arquivo_bloco_basico(programa, raiz, saida);
  });

  if (std::optional<std::string> viewer = choose_viewer()) {
    for (auto [name, written] : {std::pair{kListingName, listed},
                                 std::pair{kOptimizedName, optimized}}) {
      if (!written) continue;
      out.flush();
      err.flush();
      std::fflush(nullptr);
      view(*viewer, name);
    }
  }
  return optimized && listed ? kSuccess : kFailure;
}

}  // namespace blocos
