// The run sequence: read, find leaders, optimize, list, write, view.
#include <cstdio>

#include "driver/driver.h"
#include "driver/files.h"
#include "driver/graph_output.h"
#include "driver/options.h"
#include "driver/verification_report.h"
#include "driver/viewer.h"
#include "leaders/leaders.h"
#include "listing/flow_graph.h"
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
constexpr const char* kGraphNameMessage =
    "blocos: the graph file's name must end in .dot, .svg or .png: ";

constexpr const char* kHelp = R"(Usage: blocos [OPTION]... PROGRAM
Divide PROGRAM, a program written one statement per line, into basic blocks,
and remove the expressions repeated inside each block.

Writes in the working directory, each line ending in CR LF:
  bloco_basico.txt      the program divided into numbered basic blocks
  arquivo_otmizado.pas  the program with the repeated expressions replaced
then shows both, the listing first.

Options:
      --grafo FILE  also write the flow graph of the blocks to FILE: Graphviz
                    text if FILE ends in .dot, a picture drawn by Graphviz's
                    dot program if it ends in .svg or .png
      --nivel N     how repeated expressions are found: 1 (the default) by
                    their text, 2 by their value (local value numbering:
                    b+a is a+b, copies are followed)
      --verificar   after writing the results, prove block by block that the
                    optimized program computes what PROGRAM computes; print
                    each block that could not be proved, then a summary
  -h, --help        show this help and exit
      --version     show the version and exit

A PROGRAM whose name begins with "-" is given as ./-name or after "--".

Exit status:
  0  both results written
  1  the program could not be read, or a file could not be written
  2  a wrong command line
  3  out of memory
  4  --verificar could not prove every block

Environment:
  BLOCOS_VIEWER  the command that shows each result, given the file's name;
                 set but empty, nothing is shown. Unset, $PAGER or less shows
                 them when standard input and output are a terminal.
)";

// Writes one file; reports a failure on `err`. Gives whether it was written.
bool report(const std::string& name, std::optional<std::string> failure, std::ostream& err) {
  if (failure) err << kWriteMessage << name << ": " << *failure << "\n";
  return !failure;
}

// Shows the results that were written, the listing first.
void show(bool listed, bool optimized, std::ostream& out, std::ostream& err) {
  std::optional<std::string> viewer = choose_viewer();
  if (!viewer) return;
  for (auto [name, written] :
       {std::pair{kListingName, listed}, std::pair{kOptimizedName, optimized}}) {
    if (!written) continue;
    out.flush();
    err.flush();
    std::fflush(nullptr);
    view(*viewer, name);
  }
}

}  // namespace

int run(const std::vector<std::string>& args, FileSystem& fs,
        std::ostream& out, std::ostream& err) {
  Options options = parse_options(args);
  if (options.help && !options.wrong) {
    out << kHelp;
    return kSuccess;
  }
  if (options.version && !options.wrong) {
    out << "blocos " << BLOCOS_VERSION << "\n";
    return kSuccess;
  }
  if (options.wrong || options.programs.size() != 1) {
    out << kUsageMessage;
    return kUsageError;
  }
  std::optional<GraphFormat> graph_format_wanted;
  if (options.graph) {
    graph_format_wanted = graph_format(*options.graph);
    if (!graph_format_wanted) {
      err << kGraphNameMessage << *options.graph << "\n";
      return kUsageError;
    }
  }

  std::optional<Input> arquivo = open_input(fs, options.programs[0].c_str());
  if (!arquivo) {
    out << kOpenMessage;
    return kFailure;
  }
  std::vector<std::string> outputs = {kListingName, kOptimizedName};
  if (options.graph) outputs.push_back(*options.graph);
  for (const std::string& name : outputs) {
    if (is_same_file(fs, *arquivo, name.c_str())) {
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
  std::optional<FlowGraph> graph;
  if (options.graph) graph.emplace(programa, raiz);
  KeptLines optimized_lines;  // kept only for the checker
  bool optimized = report(kOptimizedName, write_result(fs, kOptimizedName, [&](TextWriter& saida) {
    optimize(programa, raiz, [&](std::size_t, std::string_view texto) {
      saida.write(texto);
      if (graph) graph->add_line(texto);
      if (options.verify) optimized_lines.add(texto);
    }, options.level == 2 ? Level::kValues : Level::kText);
  }), err);
  bool listed = report(kListingName, write_result(fs, kListingName, [&](TextWriter& saida) {
    cria_arquivo_bloco_basico(programa, raiz, saida);
  }), err);
  bool drawn = !graph || report(*options.graph,
                                write_graph(fs, *options.graph, *graph_format_wanted, graph->dot()),
                                err);

  show(listed, optimized, out, err);
  if (!(optimized && listed && drawn)) return kFailure;
  if (!options.verify) return kSuccess;
  Verification verification =
      verify(programa, blocks_of(raiz, programa.line_count()),
             [&](std::size_t line) { return optimized_lines.line(line); });
  return print_verification(verification, out) ? kSuccess : kUnproved;
}

}  // namespace blocos
