// Running the pass over runs of blocks on threads, and putting their results
// back in order.
#include "analysis/block_passes.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "optimizer/cse_pass.h"
#include "optimizer/lines_ahead.h"
#include "optimizer/optimizer.h"
#include "optimizer/value_numbering.h"
#include "text/huge_pages.h"
#include "text/pages_ahead.h"
#include "text/parallel_runs.h"

namespace blocos {

namespace {

// The runs a thread's share of the blocks is cut into: a thread that is
// done with one takes the next not yet taken, so that a run that goes
// slower, or a core another process holds, keeps no other thread waiting.
constexpr unsigned kRunsPerJob = 4;

// A run too short to be worth threads that prepare its lines: they would
// start about when the pass is done.
constexpr std::size_t kLinesForLinesAhead = std::size_t{1} << 15;
// The most threads that prepare lines ahead of one pass: a few outrun it
// already, and each more only holds more prepared lines.
constexpr unsigned kMostThreadsAhead = 3;

std::string_view without_line_feed(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

// The lists of a long run's results whose pages are faulted in ahead of
// the pass.
enum List : std::size_t { kRewrittenList, kRewritesList, kEndsList, kLists };

template <typename T>
std::size_t bytes_used(const std::vector<T>& list) {
  return list.size() * sizeof(T);
}

// Keeps what the pass tells in one run's results, and tells `pages`, if
// there are any ahead, how far the lists have come.
class ResultsLog : public PassLog, public ValueLog {
 public:
  ResultsLog(PassResults& results, PagesAhead* pages) : results_(results), pages_(pages) {}

  void rewrote(std::size_t position, const RewriteStep& step) override { add(position, step); }
  void reused(std::size_t position, std::string_view before, std::string_view after,
              std::string_view holder, std::size_t computed, std::size_t since) override {
    add(position, RewriteStep{before, after, holder, computed}).held_since =
        static_cast<std::uint32_t>(since);
  }
  void ended(std::size_t position, std::size_t recorded, std::string_view variable,
             bool holder) override {
    results_.ends.push_back(ExpressionEnd{static_cast<std::uint32_t>(position),
                                          static_cast<std::uint32_t>(recorded), variable,
                                          holder ? EndRole::kHolder : EndRole::kOperand});
    if (pages_ != nullptr) pages_->reached(kEndsList, bytes_used(results_.ends));
  }

 private:
  // Written in place, field by field: a whole entry made first and copied
  // in would be read back in larger pieces than it was written in, and
  // wait. The step is read once the entry is made, so that no part of it
  // is held across the list's growth.
  Rewrite& add(std::size_t position, const RewriteStep& step) {
    Rewrite& rewrite = results_.rewrites.emplace_back();
    rewrite.line = static_cast<std::uint32_t>(position);
    rewrite.before = without_line_feed(step.before);
    rewrite.after = without_line_feed(step.after);
    rewrite.holder = step.holder;
    rewrite.reuses_line = static_cast<std::uint32_t>(step.reused);
    if (pages_ != nullptr) pages_->reached(kRewritesList, bytes_used(results_.rewrites));
    return rewrite;
  }

  PassResults& results_;
  PagesAhead* pages_;
};

// Keeps the texts the pass changed, telling `pages` if there are any ahead,
// and tells every text the pass tells to `follower` if there is one: with
// one it also tells how far it has come.
LineVisitor rewritten_into(const Program& program, PassResults& results, PagesAhead* pages,
                           RunFollower* follower = nullptr) {
  auto keep = [&results, pages](std::size_t line, std::string_view text) {
    results.rewritten.push_back(Analysis::RewrittenLine{static_cast<std::uint32_t>(line), text});
    if (pages != nullptr) pages->reached(kRewrittenList, bytes_used(results.rewritten));
  };
  if (follower == nullptr) return keep;
  return [&program, keep, follower](std::size_t line, std::string_view text) {
    if (text.data() != program.line(line).data()) keep(line, text);
    follower->line(line, text);
  };
}

// Where a run is followed: the runs that are prepared ahead, when the
// threads left after theirs are as many again.
struct Following {
  RunFollowers* followers = nullptr;
  const std::vector<Block>* blocks = nullptr;
  unsigned threads = 0;  // for each run's follower
};

// A run long enough that what the pass tells of it is a large part of the
// run's memory.
constexpr std::size_t kLinesForRoom = std::size_t{1} << 18;

// Room, in huge pages, for `lines` entries of `list`, not yet written.
template <typename T>
void reserve_in_huge_pages(std::vector<T>& list, std::size_t lines) {
  list.reserve(lines);
  advise_huge_pages(list.data(), lines * sizeof(T));
}

// Room for a rewritten line for each of a long run's `lines` lines, and
// when the reasons are kept for a rewrite and an end too (few lines take
// more than one step). The room no entry reaches is never touched, so it
// takes no memory, and the lists never move as they fill: a list that
// doubled would hold its old room and its new at once, for a million
// rewrites a tenth of the run's memory, and would fault a small page at a
// time, twice over. A short run's lists grow as they fill: room made for
// them would sit among the memory other runs' tables leave, and keep it
// from going back to the system. True if the room was made.
bool reserve_for(std::size_t lines, bool reasons, PassResults& results) {
  if (lines < kLinesForRoom) return false;
  reserve_in_huge_pages(results.rewritten, lines);
  if (!reasons) return true;
  reserve_in_huge_pages(results.rewrites, lines);
  reserve_in_huge_pages(results.ends, lines);
  return true;
}

template <typename T>
void follow_room(PagesAhead& pages, List list, const std::vector<T>& room) {
  pages.follow(list, room.data(), room.capacity() * sizeof(T));
}

// `pages`, made to follow the room made for `results`.
PagesAhead& pages_of(const PassResults& results, std::optional<PagesAhead>& pages) {
  pages.emplace(kLists);
  follow_room(*pages, kRewrittenList, results.rewritten);
  follow_room(*pages, kRewritesList, results.rewrites);
  follow_room(*pages, kEndsList, results.ends);
  return *pages;
}

// The threads a run may take besides its pass's.
struct Helpers {
  unsigned lines_ahead = 0;  // to prepare its lines
  bool pages_ahead = false;  // one to fault in the pages of its results
};

// The pass of `level` over `run`, telling `log` if any, its lines prepared
// ahead on `threads_ahead` threads if any.
void pass_of_level(const Program& program, const LeaderList& raiz,
                   std::pair<std::size_t, std::size_t> run, Level level, ResultsLog* log,
                   TextArena& texts, unsigned threads_ahead, const LineVisitor& visit,
                   LinesTold told) {
  if (level == Level::kValues) {
    ValueNumberingPass pass(texts, log);
    if (threads_ahead == 0) return optimize_lines(program, raiz, run.first, run.second, pass, visit);
    StatementsAhead ahead(program, run.first, run.second, pass.preparer(), threads_ahead);
    return optimize_lines(program, raiz, run.first, run.second, pass, ahead, visit, told);
  }
  BlockPass pass(texts, log);
  if (threads_ahead == 0) return optimize_lines(program, raiz, run.first, run.second, pass, visit);
  LinesAhead ahead(program, run.first, run.second, pass.preparer(), threads_ahead);
  optimize_lines(program, raiz, run.first, run.second, pass, ahead, visit, told);
}

// Once the pass is done, the pages faulted in past what each list holds
// go back.
void release_past_lists(PagesAhead& pages, const PassResults& results) {
  pages.stop();
  pages.release_past(kRewrittenList, bytes_used(results.rewritten));
  pages.release_past(kRewritesList, bytes_used(results.rewrites));
  pages.release_past(kEndsList, bytes_used(results.ends));
}

// The run's lines are prepared ahead of the pass on `helpers.lines_ahead`
// threads when it is long enough to keep them busy.
void pass_over_run(const Program& program, const LeaderList& raiz,
                   std::pair<std::size_t, std::size_t> run, Level level, bool reasons,
                   const Helpers& helpers, const Following& following, PassResults& results) {
  std::optional<PagesAhead> pages;
  const bool reserved = reserve_for(run.second + 1 - run.first, reasons, results);
  PagesAhead* pages_ahead = reserved && helpers.pages_ahead ? &pages_of(results, pages) : nullptr;
  ResultsLog log(results, pages_ahead);
  const bool long_run =
      helpers.lines_ahead > 0 && run.second + 1 >= run.first + kLinesForLinesAhead;
  RunFollower* follower = nullptr;
  if (long_run && following.followers != nullptr && following.threads > 0) {
    follower =
        following.followers->follow(*following.blocks, run.first, run.second, following.threads);
  }
  // A follower is told how far the pass has come; the results keep only
  // the lines rewritten.
  const LinesTold told = follower != nullptr ? LinesTold::kProgress : LinesTold::kRewritten;
  pass_of_level(program, raiz, run, level, reasons ? &log : nullptr, results.texts,
                long_run ? helpers.lines_ahead : 0,
                rewritten_into(program, results, pages_ahead, follower), told);
  if (pages_ahead != nullptr) release_past_lists(*pages_ahead, results);
}

// `parts`' vectors called `member`, in order, as one.
template <typename T>
std::vector<T> joined(std::vector<PassResults>& parts, std::vector<T> PassResults::*member) {
  std::vector<std::vector<T>> each;
  each.reserve(parts.size());
  for (PassResults& part : parts) each.push_back(std::move(part.*member));
  return joined_in_order(std::move(each));
}

// The runs' results, in order, as one.
PassResults joined(std::vector<PassResults>& parts) {
  PassResults all;
  all.rewritten = joined(parts, &PassResults::rewritten);
  all.rewrites = joined(parts, &PassResults::rewrites);
  all.ends = joined(parts, &PassResults::ends);
  for (PassResults& part : parts) all.texts.adopt(std::move(part.texts));
  return all;
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> runs_of_blocks(const std::vector<Block>& blocks,
                                                                unsigned parts) {
  parts = std::max(1u, std::min<unsigned>(parts, static_cast<unsigned>(blocks.size())));
  const std::size_t lines = blocks.back().last_line;
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  std::size_t first = 1;
  for (std::size_t b = 0; b + 1 < blocks.size(); ++b) {
    std::size_t share = (runs.size() + 1) * lines / parts;  // where this run should end
    if (runs.size() + 1 < parts && blocks[b].last_line >= share && blocks[b].last_line >= first) {
      runs.emplace_back(first, blocks[b].last_line);
      first = blocks[b].last_line + 1;
    }
  }
  runs.emplace_back(first, lines);
  return runs;
}

PassResults pass_over_blocks(const Program& program, const LeaderList& raiz,
                             const std::vector<Block>& blocks, Level level, bool reasons,
                             unsigned jobs, RunFollowers* followers) {
  const std::vector<std::pair<std::size_t, std::size_t>> runs =
      runs_of_blocks(blocks, jobs > 1 ? jobs * kRunsPerJob : 1);
  // Threads the runs leave idle prepare lines ahead of their passes.
  const unsigned spare = jobs > runs.size() ? jobs - static_cast<unsigned>(runs.size()) : 0;
  const unsigned threads_ahead =
      std::min(kMostThreadsAhead, spare / static_cast<unsigned>(runs.size()));
  // A run is followed on as many threads as its pass takes, when the
  // passes leave that many idle.
  const auto run_count = static_cast<unsigned>(runs.size());
  const unsigned busy = run_count * (1 + threads_ahead);
  const unsigned following_threads =
      jobs >= 2 * busy ? std::min(1 + threads_ahead, (jobs - busy) / run_count) : 0;
  const Following following{followers, &blocks, following_threads};
  // And their results' pages are faulted in on one more each, if any is left.
  const unsigned followed = followers != nullptr ? following_threads : 0;
  const Helpers helpers{threads_ahead, jobs >= busy + run_count * (followed + 1)};
  std::vector<PassResults> parts(runs.size());
  run_tasks(runs.size(), jobs, [&](std::size_t r) {
    pass_over_run(program, raiz, runs[r], level, reasons, helpers, following, parts[r]);
  });
  return joined(parts);
}

}  // namespace blocos
