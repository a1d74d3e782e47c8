// Making the analysis: leader detection, the blocks it gives, the pass over
// each block, and the edges, each read once from what came before.
#include "analysis/analysis.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "analysis/block_passes.h"
#include "analysis/leader_rank.h"
#include "text/huge_pages.h"
#include "text/parallel_runs.h"
#include "text/token_scan.h"
#include "text/unset_allocator.h"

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
    HugeArray<LeaderMark>().swap(found.marks);  // `= {}` would keep its room
    optimize_texts();
    if (edges) find_edges(*rank, found.jumps);
    return std::move(analysis_);
  }

 private:
  // The marks, in the order the rules made them, gathered by leader: each
  // thread takes a range of leaders and their marks, in the rules' order
  // (MarksByRange), so that no two threads write one place.
  void group_causes(const LeaderRank& rank, const HugeArray<LeaderMark>& marks,
                    const std::vector<JumpTarget>& jumps) {
    const LeaderList::Leaders& leaders = analysis_.leaders.leaders();
    const std::size_t parts = marks.size() < kBlocksForThreads ? 1 : options_.jobs;
    const MarksByRange sorted = marks_by_range(rank, marks, leaders.size(), parts);
    std::vector<Leader>& grouped = analysis_.leader_causes;
    // Filled at once: in huge pages, the few faults take less than the writes.
    fill_in_huge_pages(grouped, leaders.size(), Leader{0, 0, 0});
    fill_in_huge_pages(analysis_.causes, marks.size(), LeaderCause{});
    run_parts(parts, [&](std::size_t s) {
      const std::size_t first = std::min(leaders.size(), s * sorted.per_range);
      const std::size_t last = std::min(leaders.size(), first + sorted.per_range);
      const std::size_t from = sorted.first_of_range[s];
      const std::size_t to = sorted.first_of_range[s + 1];
      for (std::size_t i = from; i < to; ++i) {
        ++grouped[sorted.leader_of[sorted.marks[i]]].cause_count;
      }
      auto next = static_cast<std::uint32_t>(from);
      for (std::size_t i = first; i < last; ++i) {
        grouped[i].line = static_cast<std::uint32_t>(leaders[i].linha);
        grouped[i].first_cause = next;
        next += grouped[i].cause_count;
        grouped[i].cause_count = 0;
      }
      for (std::size_t i = from; i < to; ++i) {
        const LeaderMark& mark = marks[sorted.marks[i]];
        Leader& leader = grouped[sorted.leader_of[sorted.marks[i]]];
        const JumpTarget& jump = jumps[mark.jump];
        std::string_view label = mark.kind == CauseKind::kAfterJump ? "" : jump.label;
        analysis_.causes[leader.first_cause + leader.cause_count++] =
            LeaderCause{mark.kind, static_cast<std::uint32_t>(jump.linha), label};
      }
    });
  }

  // The marks sorted by range of their leaders, `per_range` leaders to a
  // range, each range's in the rules' order: marks[first_of_range[s],
  // first_of_range[s + 1]) are the numbers of range s's marks. The threads
  // write every one of both tables: they are left unset until then.
  struct MarksByRange {
    std::size_t per_range;
    HugeArray<std::uint32_t> leader_of;  // by mark: its leader, from 0
    HugeArray<std::uint32_t> marks;
    std::vector<std::size_t> first_of_range;
  };

  // The marks are cut into `parts` ranges too, and each thread counts, then
  // places, its range's marks by range of leaders; the places of range s
  // hold the marks of every range of marks in turn.
  static MarksByRange marks_by_range(const LeaderRank& rank, const HugeArray<LeaderMark>& marks,
                                     std::size_t leader_count, std::size_t parts) {
    MarksByRange sorted{std::max<std::size_t>(1, (leader_count + parts - 1) / parts),
                        HugeArray<std::uint32_t>(marks.size()),
                        HugeArray<std::uint32_t>(marks.size()),
                        std::vector<std::size_t>(parts + 1, 0)};
    const auto by_mark = line_ranges(marks.size(), parts);
    // place[c * parts + s]: the marks of range c whose leaders are in range
    // s, then where the first of them goes.
    std::vector<std::size_t> place(by_mark.size() * parts, 0);
    auto range_of = [&](std::size_t m) { return sorted.leader_of[m] / sorted.per_range; };
    run_parts(by_mark.size(), [&](std::size_t c) {
      std::vector<std::size_t> count(parts, 0);
      for (std::size_t m = by_mark[c].first - 1; m < by_mark[c].second; ++m) {
        sorted.leader_of[m] = rank.at_or_before(marks[m].line) - 1;
        ++count[range_of(m)];
      }
      std::copy(count.begin(), count.end(), place.begin() + c * parts);
    });
    std::size_t next = 0;
    for (std::size_t s = 0; s < parts; ++s) {
      sorted.first_of_range[s] = next;
      for (std::size_t c = 0; c < by_mark.size(); ++c) {
        std::size_t count = place[c * parts + s];
        place[c * parts + s] = next;
        next += count;
      }
    }
    sorted.first_of_range[parts] = next;
    run_parts(by_mark.size(), [&](std::size_t c) {
      std::size_t* at = place.data() + c * parts;
      for (std::size_t m = by_mark[c].first - 1; m < by_mark[c].second; ++m) {
        sorted.marks[at[range_of(m)]++] = static_cast<std::uint32_t>(m);
      }
    });
    return sorted;
  }

  // The pass over each block, on the threads asked for; the rewritten texts
  // stay in the analysis.
  void optimize_texts() {
    PassResults found =
        pass_over_blocks(program_, analysis_.leaders, analysis_.blocks, options_.level,
                         options_.reasons, options_.jobs, options_.followers);
    analysis_.rewritten_ = std::move(found.rewritten);
    analysis_.rewrites = std::move(found.rewrites);
    analysis_.ends = std::move(found.ends);
    analysis_.texts_ = std::move(found.texts);
  }

  // Each block falls through to the next unless it ends in an unconditional
  // jump, and a jump that ends it goes to its target's block; a jump to the
  // next block is one edge. Block 1 starts at line 1 and each leader starts
  // the next: the block of a line is one more than the leaders up to it.
  // Ranges of blocks are done on threads, once to count their edges and
  // once to put them in place, so that the list is made at its size.
  void find_edges(const LeaderRank& rank, const std::vector<JumpTarget>& jumps) {
    const std::vector<Block>& blocks = analysis_.blocks;
    const auto shares =
        line_ranges(blocks.size(), blocks.size() < kBlocksForThreads ? 1 : options_.jobs);
    std::vector<std::size_t> first_of_share(shares.size() + 1, 0);
    run_parts(shares.size(), [&](std::size_t share) {
      std::size_t count = 0;
      edges_of(rank, jumps, shares[share], [&](const Edge&) { ++count; });
      first_of_share[share + 1] = count;
    });
    std::partial_sum(first_of_share.begin(), first_of_share.end(), first_of_share.begin());
    fill_in_huge_pages(analysis_.edges, first_of_share.back(), Edge{});
    run_parts(shares.size(), [&](std::size_t share) {
      Edge* next = analysis_.edges.data() + first_of_share[share];
      edges_of(rank, jumps, shares[share], [&](const Edge& edge) { *next++ = edge; });
    });
  }

  // Gives `found` the edges of blocks range.first to range.second, in order.
  template <typename Found>
  void edges_of(const LeaderRank& rank, const std::vector<JumpTarget>& jumps,
                std::pair<std::size_t, std::size_t> range, Found found) const {
    const std::vector<Block>& blocks = analysis_.blocks;
    const std::vector<Analysis::RewrittenLine>& rewritten = analysis_.rewritten_;
    const std::uint32_t first_last = blocks[range.first - 1].last_line;
    auto jump = std::lower_bound(
        jumps.begin(), jumps.end(), first_last,
        [](const JumpTarget& j, std::uint32_t line) { return j.linha < line; });
    // Of the blocks' last lines, walked in order.
    auto last_rewritten = std::lower_bound(
        rewritten.begin(), rewritten.end(), first_last,
        [](const Analysis::RewrittenLine& r, std::uint32_t line) { return r.line < line; });
    for (std::size_t number = range.first; number <= range.second; ++number) {
      const Block& block = blocks[number - 1];
      bool has_lines = block.last_line >= block.first_line;
      while (jump != jumps.end() && jump->linha < block.last_line) ++jump;
      while (last_rewritten != rewritten.end() && last_rewritten->line < block.last_line) {
        ++last_rewritten;
      }
      // Every line that contains "goto" is among the jumps: no other ends
      // in an unconditional one.
      bool last_is_jump = has_lines && jump != jumps.end() && jump->linha == block.last_line;
      bool ends_in_jump = last_is_jump && jump->target != 0;
      std::uint32_t next = block.number + 1;
      auto last_text = [&] {
        bool was_rewritten =
            last_rewritten != rewritten.end() && last_rewritten->line == block.last_line;
        return was_rewritten ? last_rewritten->text : program_.line(block.last_line);
      };
      bool falls = block.number < blocks.size() &&
                   (!last_is_jump || !is_unconditional_jump(last_text()));
      std::uint32_t to = ends_in_jump ? 1 + rank.at_or_before(jump->target) : 0;
      Edge jump_edge{block.number, to, EdgeKind::kJump, block.last_line,
                     ends_in_jump ? jump->label : ""};
      if (falls && to == next) {
        found(jump_edge);
        continue;
      }
      if (falls) found(Edge{block.number, next, EdgeKind::kFallthrough, 0, {}});
      if (ends_in_jump) found(jump_edge);
    }
  }

  const Program& program_;
  const AnalysisOptions& options_;
  Analysis analysis_;
};

// Block 1 starts at line 1, and each leader starts the next one: block b
// (from 1) runs from leader b - 1's line to the line before leader b's.
std::vector<Block> blocks_of(const LeaderList& raiz, std::size_t line_count, unsigned jobs) {
  const LeaderList::Leaders& leaders = raiz.leaders();
  // Filled at once, a block a leader: in huge pages, the few faults take
  // less than the writes.
  std::vector<Block> blocks;
  fill_in_huge_pages(blocks, leaders.size() + 1, Block{0, 0, 0});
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
