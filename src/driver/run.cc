// The run sequence: read, analyse, write each output, view.
#include <cstdio>

#include "driver/driver.h"
#include "driver/files.h"
#include "driver/graph_output.h"
#include "driver/jobs.h"
#include "driver/options.h"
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
      --jobs N      optimize the blocks on at most N threads (1 to 1024; 1 is
                    one thread); by default one thread for a program under
                    1 MiB and one a core from there. The results are the same
                    for every N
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

// Reports a result that could not be written, with the system's reason.
void report(const std::string& name, bool written, const std::string& reason,
            std::ostream& err) {
  if (!written) err << kWriteMessage << name << ": " << reason << "\n";
}

// Reports an input that could not be read: the system's reason on standard
// error, then the message on standard output, whose missing line end would
// otherwise run the reason into it on a terminal.
int unreadable(const std::string& path, const std::string& reason, std::ostream& out,
               std::ostream& err) {
  err << "blocos: " << path << ": " << reason << "\n";
  err.flush();
  out << kOpenMessage;  // as it stands, no line end: callers compare this text
  return kFailure;
}

// What a command line that names no program to work on gets: help, the
// version, or the word that it is wrong. None when there is a program.
std::optional<int> answer(const Options& options, std::ostream& out, std::ostream& err) {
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
  if (options.graph && !graph_format(*options.graph)) {
    err << kGraphNameMessage << *options.graph << "\n";
    return kUsageError;
  }
  return std::nullopt;
}

// Reads the program into `bytes`, unless it cannot be read or is one of the
// files the run writes. Gives the exit status so far.
int read_program(FileSystem& fs, const Options& options, std::string* bytes, std::ostream& out,
                 std::ostream& err) {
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
  if (!read_input(fs, arquivo, bytes, &reason)) return unreadable(path, reason, out, err);
  return kSuccess;
}

// Which of the outputs were written; a failure is reported as it happens.
struct Written {
  bool results = false;  // both, as one
  bool drawn = true;     // or not asked for
};

Written write_outputs(FileSystem& fs, const Options& options, const Program& programa,
                      const Analysis& analysis, std::ostream& err) {
  Written written;
  std::vector<WriteFailure> failures;
  written.results = write_results(fs, {
      {kOptimizedName, [&](TextWriter& saida) { otmizador(programa, analysis, saida); }},
      {kListingName,
       [&](TextWriter& saida) { cria_arquivo_bloco_basico(programa, analysis.blocks, saida); }}},
      &failures);
  for (const WriteFailure& failure : failures) report(failure.name, false, failure.reason, err);
  std::string reason;
  if (options.graph) {
    written.drawn = write_graph(fs, *options.graph, *graph_format(*options.graph),
                                flow_graph_dot(analysis), &reason);
    report(*options.graph, written.drawn, reason, err);
  }
  return written;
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
  if (std::optional<int> status = answer(options, out, err)) return *status;

  std::string bytes;
  if (int status = read_program(fs, options, &bytes, out, err); status != kSuccess) return status;
  const Program programa(std::move(bytes));

  AnalysisOptions wanted;
  wanted.edges = options.graph.has_value();  // the flow graph draws them
  wanted.jobs = jobs_for(options.jobs, programa.text().size());
  const Analysis analysis = analyse(programa, wanted);

  Written written = write_outputs(fs, options, programa, analysis, err);

  if (written.results) show(out, err);
  return written.results && written.drawn ? kSuccess : kFailure;
}

}  // namespace blocos
