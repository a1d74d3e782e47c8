// The run sequence: read, analyse, write each output, view.
#include <cstdio>

#include "driver/driver.h"
#include "driver/files.h"
#include "driver/graph_output.h"
#include "driver/options.h"
#include "driver/verification_report.h"
#include "driver/viewer.h"
#include "analysis/analysis.h"
#include "listing/flow_graph.h"
#include "listing/listing.h"
#include "listing/otmizador.h"

namespace blocos {

namespace {

// These two go to standard output as they stand, with no line end: the
// scripts and graders that run the tool compare those exact texts, so
// neither the words nor the missing line end may change. A reason for the
// second goes to standard error, after it.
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

// Reports a result that could not be written, with the system's reason.
void report(const std::string& name, bool written, const std::string& reason,
            std::ostream& err) {
  if (!written) err << kWriteMessage << name << ": " << reason << "\n";
}

// Reports an input that could not be read, with the system's reason.
int unreadable(const std::string& path, const std::string& reason, std::ostream& out,
               std::ostream& err) {
  out << kOpenMessage;  // as it stands, no line end: callers compare this text
  out.flush();
  err << "blocos: " << path << ": " << reason << "\n";
  return kFailure;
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
    out << kUsageMessage;  // as it stands, no line end: callers compare this text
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

  const std::string& path = options.programs[0];
  std::string reason;
  Input arquivo;
  if (!open_input(fs, path.c_str(), &arquivo, &reason)) return unreadable(path, reason, out, err);
  std::vector<std::string> outputs = {kListingName, kOptimizedName};
  if (options.graph) outputs.push_back(*options.graph);
  for (const std::string& name : outputs) {
    if (is_same_file(fs, arquivo, name.c_str())) {
      fs.close(arquivo.fd);
      err << kSameFileMessage << name << "\n";
      return kFailure;
    }
  }
  std::string bytes;
  if (!read_input(fs, arquivo, &bytes, &reason)) return unreadable(path, reason, out, err);

  const Program programa(std::move(bytes));
  AnalysisOptions wanted;
  wanted.edges = options.graph.has_value();
  wanted.level = options.level == 2 ? Level::kValues : Level::kText;
  const Analysis analysis = analyse(programa, wanted);

  bool optimized = write_result(fs, kOptimizedName, [&](TextWriter& saida) {
    otmizador(programa, analysis, saida);
  }, &reason);
  report(kOptimizedName, optimized, reason, err);
  bool listed = write_result(fs, kListingName, [&](TextWriter& saida) {
    cria_arquivo_bloco_basico(programa, analysis.blocks, saida);
  }, &reason);
  report(kListingName, listed, reason, err);
  bool drawn = true;
  if (options.graph) {
    drawn = write_graph(fs, *options.graph, *graph_format_wanted, flow_graph_dot(analysis),
                        &reason);
    report(*options.graph, drawn, reason, err);
  }

  show(listed, optimized, out, err);
  if (!(optimized && listed && drawn)) return kFailure;
  if (!options.verify) return kSuccess;
  return print_verification(verify_analysis(programa, analysis), out) ? kSuccess : kUnproved;
}

}  // namespace blocos
