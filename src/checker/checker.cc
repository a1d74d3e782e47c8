// Verification of the whole program, block by block: the blocks are
// independent, so runs of them are proved on threads of their own, and a
// long block has its lines read ahead of its proof on threads the runs
// leave idle.
#include "checker/checker.h"

#include <algorithm>

#include "checker/block_proof.h"
#include "text/parallel_runs.h"
#include "text/prepared_ahead.h"
#include "text/text_ids.h"

namespace blocos {

namespace {

using Rewritten = std::vector<Analysis::RewrittenLine>;

// The runs a thread's share of the blocks is cut into: a thread that is
// done with one takes the next not yet taken.
constexpr unsigned kRunsPerJob = 4;
// A proof too short to be worth threads that read its lines: they would
// start about when it is done.
constexpr std::size_t kLinesForReadingAhead = std::size_t{1} << 15;
// The most threads that read lines ahead of one proof: a few outrun it.
constexpr unsigned kMostThreadsAhead = 3;
// A line read is a few hundred bytes: chunks of this many keep the ring of
// them at a few MiB.
constexpr std::size_t kChunkLines = std::size_t{1} << 11;
// A proof that reads its own lines reads a chunk, then proves it: chunks
// this short stay in the nearer caches between the two.
constexpr std::size_t kOwnChunkLines = std::size_t{1} << 7;

std::string_view without_line_feed(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

// The optimized lines from some line on, asked for in order.
class OptimizedLines {
 public:
  OptimizedLines(const Program& input, const Rewritten& rewritten, std::size_t from)
      : input_(input),
        next_(std::lower_bound(rewritten.begin(), rewritten.end(), from,
                               [](const Analysis::RewrittenLine& r, std::size_t line) {
                                 return r.line < line;
                               })),
        end_(rewritten.end()) {}

  std::string_view line(std::size_t line) {
    while (next_ != end_ && next_->line < line) ++next_;
    return next_ != end_ && next_->line == line ? next_->text : input_.line(line);
  }

 private:
  const Program& input_;
  Rewritten::const_iterator next_;
  Rewritten::const_iterator end_;
};

// A line as read for its proof, ahead of it, with the keys of the names
// its proof looks up when they are few: the proof finds them with no hash
// of its own, and fetches them ahead.
struct ReadLine {
  bool same = true;  // the optimized text is the input's
  CheckedLine input;
  CheckedLine output;  // when it is not
  // The input's operands and target, then the output's operands.
  TextKey key[5];
  std::uint8_t keys = 0;
  BlockProof::Keys known;  // into `key`; valid where the line was prepared
};

// Keys for the operands of the value of `line`, and for its target when
// `target`, if the line's value is one whose names are few.
const TextKey* add_keys(const TextKeys& keys, const CheckedLine& line, bool target,
                        ReadLine& read, const TextKey** target_key) {
  if (line.effect != LineEffect::kValue || line.value.op == 'r') return nullptr;
  const TextKey* operands = read.key + read.keys;
  for (std::string_view operand : line.value.operands) read.key[read.keys++] = keys.key(operand);
  if (target) {
    *target_key = read.key + read.keys;
    read.key[read.keys++] = keys.key(line.target);
  }
  return operands;
}

// Reads lines [from, end) for their proof, their optimized texts given by
// `optimized(line)`: no bytes for the input's own.
template <typename Optimized>
void read_lines(const Program& input, Optimized optimized, const TextKeys& keys,
                std::size_t from, std::size_t end, ReadLine* lines) {
  LineReader reader;
  for (std::size_t line = from; line < end; ++line) {
    ReadLine& read = lines[line - from];
    std::string_view before = input.line(line);
    std::string_view after = optimized(line);
    read.same = after.data() == nullptr || before == after;
    read.keys = 0;
    read.known = BlockProof::Keys{};
    reader.read(before, read.input);
    read.known.input_operands = add_keys(keys, read.input, true, read, &read.known.input_target);
    if (!read.same) {
      reader.read(after, read.output);
      read.known.output_operands = add_keys(keys, read.output, false, read, nullptr);
    }
  }
}

// How many lines ahead of the proof a line read is fetched from the thread
// that read it, then its names: their slots first, their bindings once the
// slots are there.
constexpr std::size_t kReadAhead = 32;
constexpr std::size_t kSlotsAhead = 16;
constexpr std::size_t kBindingsAhead = 8;
constexpr std::size_t kTermsAhead = 4;

// Proves line `line` of the block, read ahead, once it has started fetching
// what the lines after it look up. Gives why it is not proved, if it is not.
std::optional<Reason> prove_read(BlockProof& proof, const PreparedAhead<ReadLine>& ahead,
                                 const ReadLine& read, std::uint32_t line) {
  ahead.prefetch(line + kReadAhead);
  if (!proof.few_names()) {
    if (const ReadLine* later = ahead.in_chunk(line + kSlotsAhead)) {
      for (std::size_t k = 0; k < later->keys; ++k) proof.prefetch_name(later->key[k]);
    }
    if (const ReadLine* later = ahead.in_chunk(line + kBindingsAhead)) {
      for (std::size_t k = 0; k < later->keys; ++k) proof.prefetch_binding(later->key[k]);
    }
  }
  // Only a rewritten line's value is compared, with the term its holder
  // has held since some line far back.
  if (const ReadLine* later = ahead.in_chunk(line + kTermsAhead)) {
    if (const TextKey* output = later->known.output_operands) {
      for (const TextKey* k = output; k < later->key + later->keys; ++k) proof.prefetch_term(*k);
    }
  }
  return proof.line(read.input, read.same ? nullptr : &read.output, line, read.known);
}

// Proves a block's lines up to its last rewrite, `last`; adds the first
// line not proved, if any, to `verification`.
void prove(const Program& input, const Rewritten& rewritten, const Block& block,
           std::uint32_t last, unsigned threads_ahead, BlockProof& proof,
           Verification& verification) {
  proof.start_block();
  OptimizedLines optimized(input, rewritten, block.first_line);
  auto unproved = [&](std::uint32_t line, Reason why) {
    verification.unproved.push_back(Unproved{block.number, line,
                                             without_line_feed(input.line(line)),
                                             without_line_feed(optimized.line(line)),
                                             std::move(why)});
  };
  if (threads_ahead == 0 || last + 1 < block.first_line + kLinesForReadingAhead) {
    for (std::uint32_t line = block.first_line; line <= last; ++line) {
      if (std::optional<Reason> why = proof.line(input.line(line), optimized.line(line), line)) {
        return unproved(line, std::move(*why));
      }
    }
    return;
  }
  PreparedAhead<ReadLine> ahead(
      block.first_line, last,
      [&input, &rewritten, keys = proof.name_keys()](std::size_t from, std::size_t end,
                                                      ReadLine* lines) {
        OptimizedLines optimized(input, rewritten, from);
        read_lines(
            input, [&optimized](std::size_t line) { return optimized.line(line); }, keys, from,
            end, lines);
      },
      threads_ahead, kChunkLines);
  for (std::uint32_t line = block.first_line; line <= last; ++line) {
    if (std::optional<Reason> why = prove_read(proof, ahead, ahead.prepared(line), line)) {
      return unproved(line, std::move(*why));
    }
  }
}

// Blocks [first, end) of `blocks`, in line order. Lines after a block's last rewrite are
// the same in both programs, and so is a block without rewrites: they need
// no proof.
void verify_run(const Program& input, const std::vector<Block>& blocks, std::size_t first,
                std::size_t end, const Rewritten& rewritten, unsigned threads_ahead,
                Verification& verification) {
  BlockProof proof;
  auto next = std::lower_bound(rewritten.begin(), rewritten.end(), blocks[first].first_line,
                               [](const Analysis::RewrittenLine& r, std::size_t line) {
                                 return r.line < line;
                               });
  for (std::size_t b = first; b < end; ++b) {
    const Block& block = blocks[b];
    ++verification.blocks;
    std::uint32_t last_rewrite = 0;
    // The blocks need not follow one another: lines between are not theirs.
    while (next != rewritten.end() && next->line < block.first_line) ++next;
    for (; next != rewritten.end() && next->line <= block.last_line; ++next) {
      if (next->text == input.line(next->line)) continue;
      ++verification.rewrites;
      last_rewrite = next->line;
    }
    if (last_rewrite != 0) {
      prove(input, rewritten, block, last_rewrite, threads_ahead, proof, verification);
    }
  }
}

// The blocks cut into at most `parts` runs of consecutive blocks, [first,
// end) each, of about as many lines.
std::vector<std::pair<std::size_t, std::size_t>> runs_of(const std::vector<Block>& blocks,
                                                         std::size_t parts) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  if (blocks.empty()) return runs;
  const std::size_t lines = blocks.back().last_line;
  std::size_t first = 0;
  for (std::size_t b = 0; b + 1 < blocks.size(); ++b) {
    if (runs.size() + 1 < parts && blocks[b].last_line >= (runs.size() + 1) * lines / parts) {
      runs.emplace_back(first, b + 1);
      first = b + 1;
    }
  }
  runs.emplace_back(first, blocks.size());
  return runs;
}

}  // namespace

Verification verify(const Program& input, const std::vector<Block>& blocks,
                    const Rewritten& rewritten, unsigned jobs) {
  jobs = std::max(1u, jobs);
  const auto runs = runs_of(blocks, jobs > 1 ? std::size_t{jobs} * kRunsPerJob : 1);
  // Threads the runs leave idle read lines ahead of their proofs.
  const unsigned spare = jobs > runs.size() ? jobs - static_cast<unsigned>(runs.size()) : 0;
  const unsigned threads_ahead =
      runs.empty() ? 0
                   : std::min(kMostThreadsAhead, spare / static_cast<unsigned>(runs.size()));
  std::vector<Verification> parts(runs.size());
  run_tasks(runs.size(), jobs, [&](std::size_t r) {
    verify_run(input, blocks, runs[r].first, runs[r].second, rewritten, threads_ahead, parts[r]);
  });
  Verification verification;
  std::vector<std::vector<Unproved>> unproved;
  for (Verification& part : parts) {
    verification.blocks += part.blocks;
    verification.rewrites += part.rewrites;
    unproved.push_back(std::move(part.unproved));
  }
  verification.unproved = joined_in_order(std::move(unproved));
  return verification;
}

// Every line of every block is read, and proved up to the first that is
// not: a line after a block's last rewrite is the same in both programs,
// and is always proved.
Verification verify_following(const Program& input, const std::vector<Block>& blocks,
                              const FollowedLines& lines, unsigned threads) {
  Verification verification;
  if (blocks.empty()) return verification;
  auto optimized_text = [&](std::size_t line) {
    std::string_view text = lines.text(line);
    return text.data() == nullptr ? input.line(line) : text;
  };
  BlockProof proof;
  std::size_t longest = 0;
  for (const Block& block : blocks) {
    longest = std::max<std::size_t>(longest, block.last_line + 1 - block.first_line);
  }
  proof.reserve(longest);
  PreparedAhead<ReadLine> ahead(
      blocks.front().first_line, blocks.back().last_line,
      [&input, &lines, keys = proof.name_keys()](std::size_t from, std::size_t end,
                                                 ReadLine* read) {
        lines.wait(end - 1);
        read_lines(input, lines.text, keys, from, end, read);
      },
      threads, threads == 0 ? kOwnChunkLines : kChunkLines);
  for (const Block& block : blocks) {
    ++verification.blocks;
    proof.start_block();
    bool proved = true;
    for (std::uint32_t line = block.first_line; line <= block.last_line; ++line) {
      const ReadLine& read = ahead.prepared(line);
      if (!read.same) ++verification.rewrites;
      if (!proved) continue;
      if (std::optional<Reason> why = prove_read(proof, ahead, read, line)) {
        verification.unproved.push_back(Unproved{block.number, line,
                                                 without_line_feed(input.line(line)),
                                                 without_line_feed(optimized_text(line)),
                                                 std::move(*why)});
        proved = false;
      }
    }
  }
  return verification;
}

Verification verify(const Program& input, const std::vector<Block>& blocks,
                    const OptimizedLine& optimized) {
  Rewritten rewritten;
  const std::size_t lines = blocks.empty() ? 0 : blocks.back().last_line;
  for (std::size_t line = 1; line <= lines; ++line) {
    std::string_view text = optimized(line);
    if (text != input.line(line)) {
      rewritten.push_back(Analysis::RewrittenLine{static_cast<std::uint32_t>(line), text});
    }
  }
  return verify(input, blocks, rewritten);
}

}  // namespace blocos
