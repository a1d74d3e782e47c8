// Making the analysis: leader detection, the blocks it gives, the pass over
// each block, and the edges, each read once from what came before.
#include "analysis/analysis.h"

#include <algorithm>
#include <optional>

#include "analysis/block_passes.h"
#include "analysis/leader_rank.h"
#include "text/parallel_runs.h"
#include "text/token_scan.h"

namespace blocos {

namespace {

// The fewest blocks whose making threads share: fewer are made sooner
// than the threads would start.
constexpr std::size_t kBlocksForThreads = 1 << 16;

// Whether control never falls through `line`: its first word after any
// labels is "goto".
bool is_unconditional_jump(std::string_view line) {
  std::size_t start = 0;
  for (;;) {
    std::optional<Token> word = token_scan(line, start, kBlankSet);
    if (!word) return false;
    std::string_view text = word->in(line);
    if (text == "goto" || text == "goto\n") return true;
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 != text.size()) return false;
    start = word->next;
  }
}

}  // namespace

// Fills an analysis step by step; the one place that sees its storage.
class AnalysisBuilder {
 public:
  AnalysisBuilder(const Program& program, const AnalysisOptions& options)
      : program_(program), options_(options) {
    analysis_.program_ = &program;
    analysis_.line_count = program.line_count();
    analysis_.level = options.level;
  }

  Analysis build() {
    bool edges = options_.reasons || options_.edges;
    LeaderDetection found =
        cria_blocos_basicos(program_, DetectionWants{edges, options_.reasons, options_.jobs});
    analysis_.leaders = std::move(found.raiz);
    analysis_.blocks = blocks_of(analysis_.leaders, program_.line_count(), options_.jobs);
    std::optional<LeaderRank> rank;
    if (edges) rank.emplace(analysis_.leaders.leaders(), program_.line_count());
    if (options_.reasons) group_causes(*rank, found.marks, found.jumps);
    std::vector<LeaderMark>().swap(found.marks);  // `= {}` would keep its room
    optimize_texts();
    if (edges) find_edges(*rank, found.jumps);
    return std::move(analysis_);
  }

 private:
  // The marks, in the order the rules made them, gathered by leader.
  // A mark's line is a leader's: the leaders before it number its leader.
  void group_causes(const LeaderRank& rank, const std::vector<LeaderMark>& marks,
                    const std::vector<JumpTarget>& jumps) {
    const std::vector<bloco_basico>& leaders = analysis_.leaders.leaders();
    std::vector<std::uint32_t> leader_of;
    leader_of.reserve(marks.size());
    std::vector<Leader>& grouped = analysis_.leader_causes;
    grouped.resize(leaders.size(), Leader{0, 0, 0});
    for (const LeaderMark& mark : marks) {
      leader_of.push_back(rank.at_or_before(mark.line) - 1);
      ++grouped[leader_of.back()].cause_count;
    }
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < leaders.size(); ++i) {
      grouped[i].line = static_cast<std::uint32_t>(leaders[i].linha);
      grouped[i].first_cause = next;
      next += grouped[i].cause_count;
      grouped[i].cause_count = 0;
    }
    analysis_.causes.resize(marks.size());
    for (std::size_t m = 0; m < marks.size(); ++m) {
      Leader& leader = grouped[leader_of[m]];
      const JumpTarget& jump = jumps[marks[m].jump];
      std::string_view label = marks[m].kind == CauseKind::kAfterJump ? "" : jump.label;
      analysis_.causes[leader.first_cause + leader.cause_count++] =
          LeaderCause{marks[m].kind, static_cast<std::uint32_t>(jump.linha), label};
    }
  }

  // The pass over each block, on the threads asked for; the rewritten texts
  // stay in the analysis.
  void optimize_texts() {
    PassResults found = pass_over_blocks(program_, analysis_.leaders, analysis_.blocks,
                                         options_.level, options_.reasons, options_.jobs);
    analysis_.rewritten_ = std::move(found.rewritten);
    analysis_.rewrites = std::move(found.rewrites);
    analysis_.ends = std::move(found.ends);
    analysis_.texts_ = std::move(found.texts);
  }

  // Each block falls through to the next unless it ends in an unconditional
  // jump, and a jump that ends it goes to its target's block; a jump to the
  // next block is one edge. Block 1 starts at line 1 and each leader starts
  // the next: the block of a line is one more than the leaders up to it.
  void find_edges(const LeaderRank& rank, const std::vector<JumpTarget>& jumps) {
    const std::vector<Block>& blocks = analysis_.blocks;
    const std::vector<Analysis::RewrittenLine>& rewritten = analysis_.rewritten_;
    auto jump = jumps.begin();
    auto last_rewritten = rewritten.begin();  // of the blocks' last lines, walked in order
    for (const Block& block : blocks) {
      bool has_lines = block.last_line >= block.first_line;
      while (jump != jumps.end() && jump->linha < block.last_line) ++jump;
      while (last_rewritten != rewritten.end() && last_rewritten->line < block.last_line) {
        ++last_rewritten;
      }
      bool ends_in_jump =
          has_lines && jump != jumps.end() && jump->linha == block.last_line && jump->target != 0;
      std::uint32_t next = block.number + 1;
      auto last_text = [&] {
        bool was_rewritten =
            last_rewritten != rewritten.end() && last_rewritten->line == block.last_line;
        return was_rewritten ? last_rewritten->text : program_.line(block.last_line);
      };
      bool falls =
          block.number < blocks.size() && (!has_lines || !is_unconditional_jump(last_text()));
      std::uint32_t to = ends_in_jump ? 1 + rank.at_or_before(jump->target) : 0;
      Edge jump_edge{block.number, to, EdgeKind::kJump, block.last_line,
                     ends_in_jump ? jump->label : ""};
      if (falls && to == next) {
        analysis_.edges.push_back(jump_edge);
        continue;
      }
      if (falls) analysis_.edges.push_back(Edge{block.number, next, EdgeKind::kFallthrough, 0, {}});
      if (ends_in_jump) analysis_.edges.push_back(jump_edge);
    }
  }

  const Program& program_;
  const AnalysisOptions& options_;
  Analysis analysis_;
};

// Block 1 starts at line 1, and each leader starts the next one: block b
// (from 1) runs from leader b - 1's line to the line before leader b's.
std::vector<Block> blocks_of(const LeaderList& raiz, std::size_t line_count, unsigned jobs) {
  const std::vector<bloco_basico>& leaders = raiz.leaders();
  std::vector<Block> blocks(leaders.size() + 1);
  const auto line = [&](std::size_t leader) {
    return static_cast<std::uint32_t>(leader < leaders.size() ? leaders[leader].linha
                                                              : line_count + 1);
  };
  const std::vector<std::pair<std::size_t, std::size_t>> shares =
      line_ranges(blocks.size(), blocks.size() < kBlocksForThreads ? 1 : jobs);
  run_parts(shares.size(), [&](std::size_t share) {
    for (std::size_t number = shares[share].first; number <= shares[share].second; ++number) {
      std::uint32_t first = number == 1 ? 1 : line(number - 2);
      blocks[number - 1] = Block{static_cast<std::uint32_t>(number), first, line(number - 1) - 1};
    }
  });
  return blocks;
}

std::string_view Analysis::optimized_line(std::size_t line) const {
  auto at = std::lower_bound(
      rewritten_.begin(), rewritten_.end(), line,
      [](const RewrittenLine& rewritten, std::size_t l) { return rewritten.line < l; });
  if (at != rewritten_.end() && at->line == line) return at->text;
  return program_->line(line);
}

Analysis analyse(const Program& program, const AnalysisOptions& options) {
  return AnalysisBuilder(program, options).build();
}

}  // namespace blocos
