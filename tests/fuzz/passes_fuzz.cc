// The fuzz target: any bytes as a program, through the reading rule and the
// analysis (leader detection, the common-subexpression pass), and the
// listing and optimized program written from it. Besides surviving, each
// result must keep what it owes to the input: the listing is the kept text
// with block headers added and nothing else; the optimized program has a
// line for every line, each either untouched or rewritten after its first
// "=", step by step as the analysis's rewrites tell; and both passes give
// what their direct forms give, on one thread as on several. The
// explanations are written from it too: the words are UTF-8 with no control
// byte but the line feed, and the JSON parses back to the analysis's texts,
// byte for byte.
// Level 2 keeps the same form and its rewrites chain the same way, and the
// checker proves every block of its output; it proves level 1's too when
// every line is one that level 1 handles safely (plain assignments, jumps,
// writeln).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "analysis/analysis.h"
#include "direct_leaders.h"
#include "direct_pass.h"
#include "driver/verification_report.h"
#include "explain/analysis_json.h"
#include "explain/explanation.h"
#include "explain/utf8.h"
#include "latin1.h"
#include "leaders/detection.h"
#include "listing/listing.h"
#include "listing/otmizador.h"
#include "safe_lines.h"
#include "text/string_sink.h"
#include "text/program.h"
#include "text/text_writer.h"

namespace {

// The direct forms are quadratic, and so are the reasons a chain of rewrites
// gives, which the runs on several threads keep again: past this size only
// the invariants hold.
constexpr std::size_t kOracleLimit = 4096;
// The explanations show every step of every rewrite, which chained rewrites
// make grow with the cube of the input; past this many bytes of steps they
// are not written.
constexpr std::size_t kExplanationLimit = 1 << 20;

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

// Text-mode output undone: every CR LF back to LF, and no other CR.
std::string without_crlf(const std::string& written) {
  std::string text;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] == '\r') {
      require(i + 1 < written.size() && written[i + 1] == '\n', "a lone CR");
      continue;
    }
    require(written[i] != '\n' || (i > 0 && written[i - 1] == '\r'), "a lone LF");
    text += written[i];
  }
  return text;
}

// What the reading rule keeps: the bytes before the first Ctrl-Z, less every
// CR, cut into lines that end after each LF.
void check_reading(std::string_view bytes, const blocos::Program& program) {
  std::string kept;
  for (char c : bytes.substr(0, bytes.find('\x1a'))) {
    if (c != '\r') kept += c;
  }
  require(program.text() == kept, "the kept text");
  std::string lines;
  for (std::size_t linha = 1; linha <= program.line_count(); ++linha) {
    std::string_view line = program.line(linha);
    require(!line.empty() && line.find('\n') >= line.size() - 1, "a line's extent");
    lines += line;
  }
  require(lines == kept, "the lines do not cover the text");
}

void check_leaders(const blocos::Program& program, const blocos::LeaderList& raiz) {
  std::size_t previous = 0;
  for (const blocos::bloco_basico& leader : raiz.leaders()) {
    require(leader.linha > previous, "leaders out of order or repeated");
    require(leader.linha <= program.line_count() + 1, "a leader past the end");
    previous = leader.linha;
  }
}

// The listing, CR LF undone: the kept text, a header before the first line
// and one before each leader's line.
void check_listing(const blocos::Program& program, const blocos::Analysis& analysis) {
  const blocos::LeaderList& raiz = analysis.leaders;
  blocos::StringSink sink;
  {
    blocos::TextWriter writer(sink);
    blocos::cria_arquivo_bloco_basico(program, analysis.blocks, writer);
  }
  std::string listing = without_crlf(sink.bytes());
  std::string_view rest = listing;
  auto take = [&](std::string_view expected, const char* what) {
    require(rest.substr(0, expected.size()) == expected, what);
    rest.remove_prefix(expected.size());
  };
  take("BLOCO BASICO 1\n\n", "the first header");
  std::size_t block = 1;
  auto leader = raiz.leaders().begin();
  for (std::size_t linha = 1; linha <= program.line_count(); ++linha) {
    if (leader != raiz.leaders().end() && leader->linha == linha) {
      take("\n\nBLOCO BASICO " + std::to_string(++block) + "\n\n", "a block header");
      ++leader;
    }
    take(program.line(linha), "a line of the program");
  }
  require(rest.empty(), "bytes after the last line");
}

// One line of the optimized program against the line it came from.
void check_line(std::string_view original, std::string_view optimized) {
  if (optimized == original) return;
  std::size_t equals = original.find('=');
  require(equals != std::string_view::npos, "a line without \"=\" rewritten");
  require(optimized.substr(0, equals + 1) == original.substr(0, equals + 1),
          "a rewrite that changed the text before \"=\"");
  require(optimized.find('\n') == optimized.size() - 1, "a rewrite not one line");
}

// The blocks cover the lines in order, each leader starting one; every
// leader has a cause that fits it; the edges go between blocks, by `from`.
void check_structure(const blocos::Program& program, const blocos::Analysis& analysis) {
  const auto& leaders = analysis.leaders.leaders();
  require(analysis.blocks.size() == leaders.size() + 1, "a block for each leader, and block 1");
  std::uint32_t next = 1;
  for (std::size_t b = 0; b < analysis.blocks.size(); ++b) {
    const blocos::Block& block = analysis.blocks[b];
    require(block.number == b + 1 && block.first_line == next, "blocks out of order");
    require(b == 0 || block.first_line == leaders[b - 1].linha, "a block not at its leader");
    next = block.last_line + 1;
  }
  require(next == program.line_count() + 1, "the blocks do not cover the program");
  require(analysis.leader_causes.size() == leaders.size(), "a leader without its causes");
  for (std::size_t i = 0; i < leaders.size(); ++i) {
    const blocos::Leader& leader = analysis.leader_causes[i];
    require(leader.line == leaders[i].linha && leader.cause_count > 0, "a leader without cause");
    for (std::uint32_t c = 0; c < leader.cause_count; ++c) {
      const blocos::LeaderCause& cause = analysis.causes[leader.first_cause + c];
      require(cause.kind != blocos::CauseKind::kAfterJump || cause.jump_line + 1 == leader.line,
              "an after-jump cause not after its jump");
      require(cause.kind == blocos::CauseKind::kAfterJump || !cause.label.empty(),
              "a target cause without its label");
    }
  }
  std::uint32_t from = 1;
  for (const blocos::Edge& edge : analysis.edges) {
    require(edge.from >= from && edge.to >= 1 && edge.to <= analysis.blocks.size(),
            "an edge out of order or to no block");
    from = edge.from;
  }
}

// The rewrites of each line, in order, lead from its text to its optimized
// text, each step after the one before.
void check_rewrites(const blocos::Program& program, const blocos::Analysis& analysis) {
  auto rewrite = analysis.rewrites.begin();
  for (std::size_t linha = 1; linha <= program.line_count(); ++linha) {
    std::string_view text = program.line(linha);
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    for (; rewrite != analysis.rewrites.end() && rewrite->line == linha; ++rewrite) {
      require(rewrite->before == text, "a rewrite that does not start where the last ended");
      require(rewrite->reuses_line < linha, "a rewrite that reuses a later line");
      text = rewrite->after;
    }
    std::string_view optimized = analysis.optimized_line(linha);
    if (!optimized.empty() && optimized.back() == '\n') optimized.remove_suffix(1);
    require(optimized == text, "the rewrites do not end in the optimized text");
  }
  require(rewrite == analysis.rewrites.end(), "rewrites out of order");
}

// The optimized program, line by line; gives its text.
std::string check_optimized(const blocos::Program& program, const blocos::Analysis& analysis) {
  std::string text;
  for (std::size_t linha = 1; linha <= program.line_count(); ++linha) {
    check_line(program.line(linha), analysis.optimized_line(linha));
    text += analysis.optimized_line(linha);
  }
  check_rewrites(program, analysis);
  blocos::StringSink sink;
  {
    blocos::TextWriter writer(sink);
    blocos::otmizador(program, analysis, writer);
  }
  require(without_crlf(sink.bytes()) == text, "the written program differs");
  return text;
}

void check_against_oracle(const blocos::Program& program, const blocos::LeaderList& raiz,
                          const std::string& optimized) {
  blocos::LeaderList direct = blocos::oracle::cria_blocos_basicos(program);
  require(direct.leaders().size() == raiz.leaders().size(), "leader count differs");
  for (std::size_t i = 0; i < direct.leaders().size(); ++i) {
    require(direct.leaders()[i].linha == raiz.leaders()[i].linha &&
                direct.leaders()[i].lider == raiz.leaders()[i].lider,
            "a leader differs");
  }
  require(blocos::oracle::optimized_text(program, raiz) == optimized,
          "the optimized text differs from the direct pass");
}

// What the analysis of `level` found, the same on any number of threads.
void check_threads(const blocos::Program& program, blocos::Level level,
                   const blocos::Analysis& one_thread) {
  for (unsigned jobs : {2u, 3u, 7u}) {
    blocos::AnalysisOptions options;
    options.reasons = true;
    options.level = level;
    options.jobs = jobs;
    const blocos::Analysis analysis = blocos::analyse(program, options);
    const auto& leaders = analysis.leaders.leaders();
    require(leaders.size() == one_thread.leaders.leaders().size() &&
                analysis.causes.size() == one_thread.causes.size(),
            "threads: the leaders differ");
    for (std::size_t i = 0; i < leaders.size(); ++i) {
      const blocos::bloco_basico& expected = one_thread.leaders.leaders()[i];
      require(leaders[i].linha == expected.linha && leaders[i].lider == expected.lider,
              "threads: a leader differs");
    }
    for (std::size_t i = 0; i < analysis.causes.size(); ++i) {
      const blocos::LeaderCause& a = analysis.causes[i];
      const blocos::LeaderCause& b = one_thread.causes[i];
      require(a.kind == b.kind && a.jump_line == b.jump_line && a.label == b.label,
              "threads: a cause differs");
    }
    const auto& rewritten = analysis.rewritten_lines();
    const auto& expected = one_thread.rewritten_lines();
    require(rewritten.size() == expected.size(), "threads: the rewritten lines differ");
    for (std::size_t i = 0; i < rewritten.size(); ++i) {
      require(rewritten[i].line == expected[i].line && rewritten[i].text == expected[i].text,
              "threads: a rewritten line differs");
    }
    require(analysis.rewrites.size() == one_thread.rewrites.size() &&
                analysis.ends.size() == one_thread.ends.size(),
            "threads: the reasons differ");
    for (std::size_t i = 0; i < analysis.rewrites.size(); ++i) {
      const blocos::Rewrite& a = analysis.rewrites[i];
      const blocos::Rewrite& b = one_thread.rewrites[i];
      require(a.line == b.line && a.before == b.before && a.after == b.after &&
                  a.holder == b.holder && a.reuses_line == b.reuses_line &&
                  a.held_since == b.held_since,
              "threads: a rewrite differs");
    }
    for (std::size_t i = 0; i < analysis.ends.size(); ++i) {
      const blocos::ExpressionEnd& a = analysis.ends[i];
      const blocos::ExpressionEnd& b = one_thread.ends[i];
      require(a.line == b.line && a.recorded_line == b.recorded_line &&
                  a.variable == b.variable && a.role == b.role,
              "threads: an end differs");
    }
  }
}

// A text of the JSON as the bytes it stands for.
std::string bytes_of(const nlohmann::json& object, const char* key) {
  const std::string& text = object[key].get_ref<const std::string&>();
  return object.contains("latin1") ? blocos_test::latin1_bytes(text) : text;
}

void check_explanations(const blocos::Program& program, const blocos::Analysis& analysis) {
  std::size_t steps = 0;
  for (const blocos::Rewrite& rewrite : analysis.rewrites) {
    steps += rewrite.before.size() + rewrite.after.size();
  }
  if (steps > kExplanationLimit) return;
  blocos::StringSink words;
  blocos::write_explanation(program, analysis, words);
  require(blocos::is_utf8(words.bytes()), "an explanation that is not UTF-8");
  for (char c : words.bytes()) {
    require(c == '\n' || static_cast<unsigned char>(c) >= 0x20, "a control byte explained");
  }
  blocos::StringSink json;
  blocos::write_analysis_json(analysis, {"fuzz"}, json);
  nlohmann::json document = nlohmann::json::parse(json.bytes(), nullptr, false);
  require(!document.is_discarded(), "JSON that does not parse");
  require(document["level"] == static_cast<int>(analysis.level), "the wrong level in JSON");
  require(document["rewrites"].size() == analysis.rewrites.size(), "a rewrite lost in JSON");
  for (std::size_t i = 0; i < analysis.rewrites.size(); ++i) {
    const blocos::Rewrite& rewrite = analysis.rewrites[i];
    const nlohmann::json& entry = document["rewrites"][i];
    require(bytes_of(entry, "before") == rewrite.before &&
                bytes_of(entry, "after") == rewrite.after &&
                bytes_of(entry, "holder") == rewrite.holder,
            "a rewrite's texts changed in JSON");
    require(entry.value("held_since", 0u) == rewrite.held_since &&
                (analysis.level == blocos::Level::kValues) == (rewrite.held_since != 0),
            "a rewrite's holder held its value since the wrong line in JSON");
  }
  require(document["blocks"].size() == analysis.blocks.size(), "a block lost in JSON");
}

bool only_safe_lines(const blocos::Program& program) {
  for (std::size_t linha = 1; linha <= program.line_count(); ++linha) {
    if (!blocos_test::is_safe_line(program.line(linha))) return false;
  }
  return true;
}

// Level 2 on the same program: the same line-for-line form and rewrites
// that chain, its explanations, every block proved; and level 1's blocks proved too when every
// line is one the textual method handles safely.
void check_verification(const blocos::Program& program, const blocos::Analysis& level_one) {
  blocos::AnalysisOptions options;
  options.reasons = true;
  options.level = blocos::Level::kValues;
  const blocos::Analysis level_two = blocos::analyse(program, options);
  require(level_two.blocks.size() == level_one.blocks.size(), "level 2's blocks differ");
  for (std::size_t linha = 1; linha <= program.line_count(); ++linha) {
    check_line(program.line(linha), level_two.optimized_line(linha));
  }
  check_rewrites(program, level_two);
  check_explanations(program, level_two);
  auto proved = [&](const blocos::Analysis& analysis) {
    return blocos::verify_analysis(program, analysis).unproved.empty();
  };
  require(proved(level_two), "a level-2 block not proved");
  if (only_safe_lines(program)) {
    require(proved(level_one), "a level-1 block of safe lines not proved");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const blocos::Program program{std::string(bytes)};
  check_reading(bytes, program);
  for (std::size_t parts : {2u, 3u, 7u}) check_reading(bytes, blocos::Program(bytes, parts));
  blocos::AnalysisOptions everything;
  everything.reasons = true;
  const blocos::Analysis analysis = blocos::analyse(program, everything);
  check_leaders(program, analysis.leaders);
  check_listing(program, analysis);
  check_structure(program, analysis);
  std::string optimized = check_optimized(program, analysis);
  check_explanations(program, analysis);
  check_verification(program, analysis);
  if (size > kOracleLimit) return 0;
  check_against_oracle(program, analysis.leaders, optimized);
  check_threads(program, blocos::Level::kText, analysis);
  everything.level = blocos::Level::kValues;
  check_threads(program, blocos::Level::kValues, blocos::analyse(program, everything));
  return 0;
}
