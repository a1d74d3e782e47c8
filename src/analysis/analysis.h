// What the tool learns about a program, computed once and read by every
// output: the leaders and every reason each one leads a block, the blocks,
// the edges between them, the optimized text of each line, every rewrite and
// the line whose expression it reused, and every end of a recorded
// expression with what ended it. The listing, the optimized program, the
// flow graph and the explanations are all rendered from this one value.
//
// Texts are views into the Program the analysis was made from (or into
// storage the analysis owns), so the Program must outlive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "leaders/detection.h"
#include "optimizer/text_arena.h"
#include "text/program.h"

namespace blocos {

// Why a line leads a block (CauseKind, in leaders/detection.h). For the jump at line
// `jump_line` to `label`:
//   goto L1        <- jump_line
//   x=1            <- kAfterJump
//   y=2 L1         <- kJumpTarget (the first other line that contains "L1")
//   L1: z=3        <- kLabelLine (the line that carries the label L1)
// A line can have several causes, from one jump or from many.
struct LeaderCause {
  CauseKind kind;
  std::uint32_t jump_line;
  std::string_view label;  // as the jump names it ("L1;" too); empty for kAfterJump
};

// A line that leads a block, with its causes in the order the rules met
// them: causes[first_cause, first_cause + cause_count) of the analysis.
struct Leader {
  std::uint32_t line;
  std::uint32_t first_cause;
  std::uint32_t cause_count;
};

// A block: lines first_line..last_line. Block 1 starts at line 1; it is
// empty (last_line == first_line - 1) when line 1 is itself a leader.
struct Block {
  std::uint32_t number;  // from 1
  std::uint32_t first_line;
  std::uint32_t last_line;
};

enum class EdgeKind : std::uint8_t { kFallthrough, kJump };

// A way control leaves block `from` for block `to`. A jump edge names the
// jump's line and label; a jump into the next block is one edge, kJump.
struct Edge {
  std::uint32_t from;
  std::uint32_t to;
  EdgeKind kind;
  std::uint32_t jump_line;  // 0 for kFallthrough
  std::string_view label;   // empty for kFallthrough
};

// One rewrite of a line. A line rewritten more than once has one entry per
// step, in order; `before` of a later step is `after` of the one before it.
//
// At level 2 the reason is a value, not a text:
//   2  x = a + b     reuses_line: the line that first computed the value
//   3  y = x         held_since: since when `holder` has held it
//   4  x = 5
//   5  z = b + a     "`b + a` is `a + b` (line 2), held by `y` since line 3"
struct Rewrite {
  std::uint32_t line;
  std::string_view before;    // without the line feed
  std::string_view after;     // without the line feed
  std::string_view holder;    // the variable whose value the line now takes
  std::uint32_t reuses_line;  // the line that recorded the reused expression
  std::uint32_t held_since = 0;  // level 2: the line since which `holder` holds it
};

enum class EndRole : std::uint8_t { kOperand, kHolder };

// The end of a recorded expression: line `line` assigned `variable`, an
// operand of the expression that line `recorded_line` recorded, or its holder.
struct ExpressionEnd {
  std::uint32_t line;
  std::uint32_t recorded_line;
  std::string_view variable;
  EndRole role;
};

// How repeated expressions are found: by their text (`--nivel 1`, the
// default), or by their value (`--nivel 2`, local value numbering).
enum class Level : std::uint8_t { kText = 1, kValues = 2 };

// Follows a run of lines while the pass makes them: told, in order on the
// pass's thread, each line the pass rewrote with its final text, and now
// and then a line whatever its text, the run's last always. Every line
// before one told is made, and keeps its own text unless it was told
// another. The texts stay valid as long as the analysis.
class RunFollower {
 public:
  virtual ~RunFollower() = default;
  virtual void line(std::size_t line, std::string_view text) = 0;
};

// Makes followers for the runs worth following: a run of long blocks that
// the pass takes on one thread, while other threads are idle.
class RunFollowers {
 public:
  virtual ~RunFollowers() = default;
  // A follower for the blocks of `blocks` from line `first` to line `last`,
  // with up to `threads` threads of its own; none to leave the run alone.
  virtual RunFollower* follow(const std::vector<Block>& blocks, std::size_t first,
                              std::size_t last, unsigned threads) = 0;
};

// The leaders, the blocks and the optimized texts are always there. What
// only some outputs read is kept when they ask for it: on a program of a
// million lines the reasons double the run's peak memory (make bench, the
// "+why" rows), past what a plain run is allowed.
struct AnalysisOptions {
  // Keep the causes, the edges, the rewrites and the ends (what the
  // explanations read). Level 2 ends no records: its ends stay empty.
  bool reasons = false;
  // Keep the edges (what the flow graph reads).
  bool edges = false;
  Level level = Level::kText;
  // The most threads the search for the labels and the pass over the blocks
  // may use; the analysis is the same for every number.
  unsigned jobs = 1;
  // Told the runs that threads to spare could follow, if any.
  RunFollowers* followers = nullptr;
};

struct Analysis {
  std::size_t line_count = 0;
  Level level = Level::kText;  // the level that made the optimized texts
  LeaderList leaders;         // the leader list, `raiz`, in line order
  std::vector<Block> blocks;  // in order; never empty
  // When `reasons`:
  std::vector<Leader> leader_causes;  // one for each leader, in line order
  std::vector<LeaderCause> causes;
  // When `reasons` or `edges`: by `from`, then in the order found.
  std::vector<Edge> edges;
  // When `reasons`:
  std::vector<Rewrite> rewrites;    // by line, then step
  std::vector<ExpressionEnd> ends;  // in the order they happened

  // The optimized text of line `line` (1-based), line feed included. A
  // search among the rewritten lines: to go through them all in order,
  // walk rewritten_lines().
  std::string_view optimized_line(std::size_t line) const;

  // The lines whose optimized text is not the program's, in line order:
  // between them the optimized program is the program's text as it stands.
  struct RewrittenLine {
    std::uint32_t line;
    std::string_view text;  // line feed included
  };
  const std::vector<RewrittenLine>& rewritten_lines() const { return rewritten_; }

 private:
  friend class AnalysisBuilder;

  // What the texts above view: the program, and the rewritten texts.
  const Program* program_ = nullptr;
  std::vector<RewrittenLine> rewritten_;
  TextArena texts_;
};

Analysis analyse(const Program& program, const AnalysisOptions& options = {});

// The blocks that the leaders `raiz` cut a program of `line_count` lines
// into, made on up to `jobs` threads.
std::vector<Block> blocks_of(const LeaderList& raiz, std::size_t line_count, unsigned jobs = 1);

}  // namespace blocos
