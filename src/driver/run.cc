// The run sequence: read, analyse, write each output, view.
#include <algorithm>
#include <cstdio>
#include <future>
#include <optional>
#include <system_error>

#include "analysis/analysis.h"
#include "driver/extra_outputs.h"
#include "driver/run.h"
#include "driver/files.h"
#include "driver/followed_verification.h"
#include "driver/graph_output.h"
#include "driver/help.h"
#include "driver/jobs.h"
#include "driver/options.h"
#include "driver/results.h"
#include "driver/verification_report.h"
#include "driver/viewer.h"
#include "explain/analysis_json.h"
#include "explain/explanation.h"
#include "language/messages.h"
#include "listing/flow_graph.h"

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

// Writes the explanations asked for, each made on up to `jobs` threads;
// reports each failure on `err`. Gives whether every one was written.
bool write_explanations(FileSystem& fs, const Program& programa, const Analysis& analysis,
                        const Options& options, unsigned jobs, std::ostream& out,
                        std::ostream& err) {
  bool written = true;
  std::string reason;
  if (options.explanation) {
    bool explained = write_output(fs, *options.explanation, out, [&](ByteSink& sink) {
      write_explanation(programa, analysis, sink, jobs);
    }, &reason);
    report(*options.explanation, explained, reason, err);
    written &= explained;
  }
  if (options.json) {
    bool described = write_output(fs, *options.json, out, [&](ByteSink& sink) {
      write_analysis_json(analysis, {options.programs[0]}, sink, jobs);
    }, &reason);
    report(*options.json, described, reason, err);
    written &= described;
  }
  return written;
}

// What a command line that names no program to work on gets: help, the
// version, or the word that it is wrong. None when there is a program.
std::optional<int> answer(const Options& options, std::ostream& out, std::ostream& err) {
  if (options.help && !options.wrong) {
    out << help_text();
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
    err << fill(translate("blocos: the graph file's name must end in .dot, .svg or .png: {1}"),
                {*options.graph})
        << "\n";
    return kUsageError;
  }
  return std::nullopt;
}

// Refuses, as a wrong command line, an explanation that would be written
// over another output. Gives the exit status when it does.
std::optional<int> refuse_clashing_outputs(FileSystem& fs, const Options& options,
                                           std::ostream& err) {
  std::optional<std::string> clash = clashing_output(fs, options);
  if (!clash) return std::nullopt;
  err << fill(translate("blocos: two outputs would be written to the same file: {1}"), {*clash})
      << "\n";
  return kUsageError;
}

// Reads the program into `bytes`, unless it cannot be read or is one of the
// files the run writes; a large file is read on the threads the run would
// give it. Gives the exit status so far.
int read_program(FileSystem& fs, const Options& options, ByteBuffer* bytes, std::ostream& out,
                 std::ostream& err) {
  const std::string& path = options.programs[0];
  std::string reason;
  Input arquivo;
  if (!open_input(fs, path.c_str(), &arquivo, &reason)) return unreadable(path, reason, out, err);
  std::vector<std::string> outputs = {kListingName, kOptimizedName};
  if (options.graph) outputs.push_back(*options.graph);
  for (const std::string& name : explanation_outputs(options)) {
    if (name != kStandardOutput) outputs.push_back(name);
  }
  for (const std::string& name : outputs) {
    if (is_same_file(fs, arquivo, name.c_str())) {
      fs.close(arquivo.fd);
      err << kSameFileMessage << name << "\n";
      return kFailure;
    }
  }
  const std::size_t size = static_cast<std::size_t>(arquivo.info.st_size);
  const std::size_t parts = byte_parts(jobs_for(options.jobs, size), size);
  if (!read_input(fs, arquivo, bytes, &reason, parts)) return unreadable(path, reason, out, err);
  return kSuccess;
}

// Which of the outputs were written; a failure is reported as it happens.
struct Written {
  bool results = false;    // both, as one
  bool drawn = true;       // or not asked for
  bool explained = true;   // or not asked for
};

// Writes every output, the two results made on up to `jobs` threads.
Written write_outputs(FileSystem& fs, const Options& options, const Program& programa,
                      const Analysis& analysis, unsigned jobs, std::ostream& out,
                      std::ostream& err) {
  Written written;
  std::vector<WriteFailure> failures;
  written.results = write_results(fs, tool_results(programa, analysis, jobs), &failures, jobs);
  for (const WriteFailure& failure : failures) report(failure.name, false, failure.reason, err);
  std::string reason;
  if (options.graph) {
    written.drawn = write_graph(fs, *options.graph, *graph_format(*options.graph),
                                flow_graph_dot(analysis), &reason);
    report(*options.graph, written.drawn, reason, err);
  }
  written.explained = write_explanations(fs, programa, analysis, options, jobs, out, err);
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

// The verification, begun beside the writing of the outputs when the run
// has threads to spare: both only read the analysis. The runs `followed`
// followed while the pass made them are verified already, or nearly.
std::future<Verification> verification_of(const Program& programa, const Analysis& analysis,
                                          unsigned jobs, FollowedVerification* followed) {
  auto verification = [&programa, &analysis, jobs, followed] {
    if (followed != nullptr) return followed->verification(analysis, jobs);
    return verify_analysis(programa, analysis, jobs);
  };
  if (jobs > 1) {
    try {
      return std::async(std::launch::async, verification);
    } catch (const std::system_error&) {
      // No thread to be had: it runs when its result is asked for.
    }
  }
  return std::async(std::launch::deferred, verification);
}

}  // namespace

int run(const std::vector<std::string>& args, FileSystem& fs,
        std::ostream& out, std::ostream& err) {
  Options options = parse_options(args);
  if (std::optional<int> status = answer(options, out, err)) return *status;
  if (std::optional<int> status = refuse_clashing_outputs(fs, options, err)) return *status;

  ByteBuffer bytes;
  if (int status = read_program(fs, options, &bytes, out, err); status != kSuccess) return status;
  const unsigned jobs = jobs_for(options.jobs, bytes.size());
  const std::size_t parts = byte_parts(jobs, bytes.size());
  const Program programa(std::move(bytes), parts);

  AnalysisOptions wanted;
  wanted.edges = options.graph.has_value();  // the flow graph draws them
  wanted.reasons = options.explanation || options.json;
  wanted.level = options.level == 2 ? Level::kValues : Level::kText;
  wanted.jobs = jobs;
  // A long block's proof follows the pass over it, on threads of its own.
  std::optional<FollowedVerification> followed;
  if (options.verify && jobs > 1) {
    followed.emplace(programa, wanted.level);
    wanted.followers = &*followed;
  }
  const Analysis analysis = analyse(programa, wanted);

  std::future<Verification> verification;
  if (options.verify) {
    verification = verification_of(programa, analysis, jobs, followed ? &*followed : nullptr);
  }
  Written written = write_outputs(fs, options, programa, analysis, jobs, out, err);

  // A viewer and an output on standard output would fight over the terminal.
  std::vector<std::string> extra = explanation_outputs(options);
  bool to_standard_output =
      std::find(extra.begin(), extra.end(), kStandardOutput) != extra.end();
  if (written.results && !to_standard_output) show(out, err);
  if (!(written.results && written.drawn && written.explained)) return kFailure;
  if (!options.verify) return kSuccess;
  return print_verification(verification.get(), out) ? kSuccess : kUnproved;
}

}  // namespace blocos
