// The run sequence: read, find leaders, optimize, list, write, view.
#include <cstdio>

#include "driver/driver.h"
#include "driver/files.h"
#include "driver/graph_output.h"
#include "driver/options.h"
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
  -h, --help        show this help and exit
      --version     show the version and exit

A PROGRAM whose name begins with "-" is given as ./-name or after "--".

Exit status:
  0  both results written
  1  the program could not be read, a file could not be written (then
     neither result replaces its previous file), or standard output could
     not be written
  2  a wrong command line
  3  out of memory

Environment:
  BLOCOS_VIEWER  the command that shows each result, given the file's name;
                 set but empty (or blank), nothing is shown. Unset, $PAGER
                 or less shows them when standard input and output are a
                 terminal.
  BLOCOS_DOT_TIMEOUT  the seconds dot may take to draw the graph (default
                 60); then it is stopped and the graph is not written.
)";

// Writes one file; reports a failure on `err`. Gives whether it was written.
bool report(const std::string& name, std::optional<std::string> failure, std::ostream& err) {
  if (failure) err << kWriteMessage << name << ": " << *failure << "\n";
  return !failure;
}

// Shows the results, the listing first.
void show(std::ostream& out, std::ostream& err) {
  std::optional<std::string> viewer = choose_viewer();
  if (!viewer) return;
  for (const char* name : {kListingName, kOptimizedName}) {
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
  std::vector<WriteFailure> failures = write_results(fs, {
      {kOptimizedName, [&](TextWriter& saida) {
        optimize(programa, raiz, [&](std::size_t, std::string_view texto) {
          saida.write(texto);
          if (graph) graph->add_line(texto);
        });
      }},
      {kListingName, [&](TextWriter& saida) { cria_arquivo_bloco_basico(programa, raiz, saida); }}});
  for (const WriteFailure& failure : failures) report(failure.name, failure.reason, err);
  bool drawn = !graph || report(*options.graph,
                                write_graph(fs, *options.graph, *graph_format_wanted, graph->dot()),
                                err);

  if (failures.empty()) show(out, err);
  return failures.empty() && drawn ? kSuccess : kFailure;
}

}  // namespace blocos
