// The run sequence: read, find leaders, optimize, list, write, view.
#include <algorithm>
#include <cstdio>

#include "analysis/analysis.h"
#include "driver/driver.h"
#include "driver/extra_outputs.h"
#include "driver/files.h"
#include "driver/graph_output.h"
#include "driver/help.h"
#include "driver/options.h"
#include "driver/viewer.h"
#include "explain/analysis_json.h"
#include "explain/explanation.h"
#include "language/messages.h"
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

// The outputs that --explicar and --json ask for.
std::vector<std::string> explanations(const Options& options) {
  std::vector<std::string> names;
  for (const std::optional<std::string>* name : {&options.explanation, &options.json}) {
    if (*name) names.push_back(**name);
  }
  return names;
}

// The name of an explanation that would be written over a result, the
// graph or the other explanation; none when every output has its own file.
std::optional<std::string> clashing_output(FileSystem& fs, const Options& options) {
  std::vector<std::string> earlier = {kListingName, kOptimizedName};
  if (options.graph) earlier.push_back(*options.graph);
  for (const std::string& name : explanations(options)) {
    for (const std::string& other : earlier) {
      if (same_path(fs, name, other)) return name;
    }
    earlier.push_back(name);
  }
  return std::nullopt;
}

// Writes the explanations asked for; reports each failure on `err`. Gives
// whether every one was written.
bool write_explanations(FileSystem& fs, const Program& programa, const Options& options,
                        std::ostream& out, std::ostream& err) {
  if (!options.explanation && !options.json) return true;
  AnalysisOptions wanted;
  wanted.reasons = true;
  const Analysis analysis = analyse(programa, wanted);
  bool written = true;
  if (options.explanation) {
    written &= report(*options.explanation,
                      write_output(fs, *options.explanation, out, [&](ByteSink& sink) {
                        write_explanation(programa, analysis, sink);
                      }),
                      err);
  }
  if (options.json) {
    written &= report(*options.json, write_output(fs, *options.json, out, [&](ByteSink& sink) {
                        write_analysis_json(analysis, {options.programs[0], 1}, sink);
                      }),
                      err);
  }
  return written;
}

}  // namespace

int run(const std::vector<std::string>& args, FileSystem& fs,
        std::ostream& out, std::ostream& err) {
  Options options = parse_options(args);
  if (options.help && !options.wrong) {
    out << help_text();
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
      err << fill(translate("blocos: the graph file's name must end in .dot, .svg or .png: {1}"),
                  {*options.graph})
          << "\n";
      return kUsageError;
    }
  }
  if (std::optional<std::string> clash = clashing_output(fs, options)) {
    err << fill(translate("blocos: two outputs would be written to the same file: {1}"), {*clash})
        << "\n";
    return kUsageError;
  }

  std::optional<Input> arquivo = open_input(fs, options.programs[0].c_str());
  if (!arquivo) {
    out << kOpenMessage;
    return kFailure;
  }
  std::vector<std::string> outputs = {kListingName, kOptimizedName};
  if (options.graph) outputs.push_back(*options.graph);
  for (const std::string& name : explanations(options)) {
    if (name != kStandardOutput) outputs.push_back(name);
  }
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
  bool optimized = report(kOptimizedName, write_result(fs, kOptimizedName, [&](TextWriter& saida) {
    optimize(programa, raiz, [&](std::size_t, std::string_view texto) {
      saida.write(texto);
      if (graph) graph->add_line(texto);
    });
  }), err);
  bool listed = report(kListingName, write_result(fs, kListingName, [&](TextWriter& saida) {
    cria_arquivo_bloco_basico(programa, raiz, saida);
  }), err);
  bool drawn = !graph || report(*options.graph,
                                write_graph(fs, *options.graph, *graph_format_wanted, graph->dot()),
                                err);

  bool explained = write_explanations(fs, programa, options, out, err);

  // A viewer and an output on standard output would fight over the terminal.
  std::vector<std::string> extra = explanations(options);
  if (std::find(extra.begin(), extra.end(), kStandardOutput) == extra.end()) {
    show(listed, optimized, out, err);
  }
  return optimized && listed && drawn && explained ? kSuccess : kFailure;
}

}  // namespace blocos
