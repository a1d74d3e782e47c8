// The common-subexpression pass over a block, fed one line at a time in
// order: each line's final text is known as soon as it has been fed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "optimizer/line_fields.h"
#include "optimizer/live_expressions.h"
#include "optimizer/prepared_line.h"
#include "optimizer/text_arena.h"

namespace blocos {

// A step of a line's rewrite: the line went from `before` to `after` by
// taking `holder`, the variable that holds the expression line `reused`
// recorded.
struct RewriteStep {
  std::string_view before;
  std::string_view after;
  std::string_view holder;
  std::size_t reused;
};

// Told what the pass does, for the explanations: every rewrite step, and
// every record that an assignment ended. Positions are the ones the lines
// were given with; texts stay valid as long as the pass's texts do.
class PassLog {
 public:
  virtual ~PassLog() = default;
  // Line `position` took `step`. The step is handed whole: a call with its
  // parts would pass some of them on the stack, and the callee would wait
  // on reading them back in larger pieces than they were written in.
  virtual void rewrote(std::size_t position, const RewriteStep& step) = 0;
  // Line `position` assigned `variable`, which ended the expression that line
  // `recorded` recorded: its holder, or one of its operands.
  virtual void ended(std::size_t position, std::size_t recorded, std::string_view variable,
                     bool holder) = 0;
};

class BlockPass {
 public:
  // Rewritten texts live until end_block().
  BlockPass() = default;
  // Rewritten texts go to `kept`, which keeps them past the block; what the
  // pass does is told to `log` when there is one.
  BlockPass(TextArena& kept, PassLog* log);
  BlockPass(const BlockPass&) = delete;
  BlockPass& operator=(const BlockPass&) = delete;

  // Takes the next line of the block (`position` grows along the block) and
  // gives its text after the pass, valid until end_block() (or as long as
  // `kept`).
  std::string_view line(std::string_view text, std::size_t position);
  // The same for a line that this pass's preparer() prepared beforehand,
  // perhaps on another thread while the pass took the lines before it (the
  // keys it made are seeded as this pass's names are: another pass's are
  // of no use here).
  std::string_view line(std::string_view text, const PreparedLine& prepared,
                        std::size_t position);
  LinePreparer preparer() const { return LinePreparer(names_.keys()); }
  // The block that follows has at most `lines` lines: its tables are never
  // made larger than those lines can fill.
  void begin_block(std::size_t lines) { live_.hold_at_most(lines); }
  void end_block();
  // Tells the log what it has not been told yet. The steps of rewritten
  // lines are told, in order, before the next record is made (which may
  // take the room of a record they reused), or when the block ends: the
  // position of the record each step reused, which a long block made long
  // before, is read by then from the caches.
  void tell_log() {
    if (step_count_ != 0) tell_steps();
  }

 private:
  // An expression's operands, hashed once for every look-up of them, and
  // the key the expression is found by when both have numbers (else no
  // record has it).
  struct Operands {
    TextKey first;
    TextKey second;
    std::uint32_t hash;  // the expression's key_hash
    std::optional<ExpressionKey> key;
  };
  // The operands hashed, their slots being fetched; then their key found.
  // The expression is the one a line records (records_expression).
  Operands hashed(const ScannedLine& expression) const;
  Operands fetched(const OperandKeys& keys) const;
  // Starts fetching the slots that the look-ups of `keys` read.
  void prefetch(const OperandKeys& keys) const;
  void find_key(const ScannedLine& expression, Operands& operands) const;
  // The key of `expression`, numbering its operands if need be.
  ExpressionKey numbered(const ScannedLine& expression, const Operands& operands);
  void end_records(std::string_view target, std::size_t before);
  // `holder` is the number of the recorded variable's name, whose text is
  // `holder_text`; `place` where earliest() found that `key` would go.
  void record(const ScannedLine& expression, const ExpressionKey& key, std::uint32_t holder,
              PackedText holder_text, std::size_t position, const LiveExpressions::Place& place);

  // What a rewrite takes: the record whose holder holds the value, that
  // holder's text, and whether the recorded second operand ended in ";".
  struct Rewriter {
    std::uint32_t record;
    std::string_view holder;  // its text, perhaps a copy of it that lasts the line
    bool semicolon;
  };
  // Where the chain of rewrites of a line ends.
  struct Chain {
    ScannedLine fields;                // of the line's last text
    bool records;                      // its expression
    std::optional<Operands> operands;  // of that expression, once hashed
    Rewriter rewriter;                 // the last one
    std::size_t rewrites;
    std::uint32_t first_rewriter;      // the first rewriter's record
    bool fields_known;  // else `fields` view a scratch text, to be read again
  };
  // A line that records no expression, and one that does, its operands
  // hashed and not yet looked up: settled unless a record rewrites it.
  std::string_view unrecorded(std::string_view text, const ScannedLine& scanned,
                              const TextKey& target_key, std::size_t position);
  std::string_view recorded(std::string_view text, const ScannedLine& scanned,
                            const TextKey& target_key, const OperandKeys& operands,
                            std::size_t position);
  // `holder` is the number of the line's target, if it held one before.
  std::string_view rewritten(std::string_view text, const ScannedLine& scanned,
                             std::size_t position, TextKey target_key,
                             std::optional<std::uint32_t> holder,
                             const LiveExpressions::Found& found);
  Chain rewrites_of(std::string_view text, const ScannedLine& scanned,
                    LiveExpressions::Found found, std::size_t position);
  // Ends the records that the line's assignment of `new_target` (its target
  // once rewritten, if not `target`, its target before) touches.
  // An empty target is none.
  void end_touched(std::size_t position, std::string_view target,
                   std::optional<std::string_view> new_target,
                   std::optional<std::uint32_t> holder, std::uint32_t first_rewriter);
  // Makes step `steps` of the rewrite of `line` (its text as given, of
  // which the rewrites keep `kept` bytes), to be told to the log later (see
  // tell_log()). The last step's text is the line's: the line keeps it.
  void log_step(std::string_view line, std::size_t kept, const Rewriter& rewriter,
                std::size_t steps, std::size_t position);
  // Tells the log the steps not yet told.
  void tell_steps();
  // Tells the log the records just ended by `variable`'s assignment.
  void log_ends(std::size_t position, std::string_view variable);

  Names names_;
  LiveExpressions live_;
  TextArena own_texts_;
  TextArena* texts_ = &own_texts_;
  PassLog* log_ = nullptr;
  std::vector<LiveExpressions::Ended> ended_;
  std::string scratch_;
  char holder_bytes_[sizeof(std::uint64_t)] = {};  // a short holder's text, unpacked
  // A rewrite step not yet told to the log, of the line at `position`:
  // the position of the record it reused is read when it is told.
  struct Step {
    RewriteStep told;
    std::uint32_t record;
    std::uint32_t position;
  };
  // The steps not yet told, the first `step_count_` of `steps_`: the
  // entries are written in place, field by field, and kept for the lines
  // after.
  std::vector<Step> steps_;
  std::size_t step_count_ = 0;
  static constexpr std::size_t kStepsKept = 16;  // the most not yet told
  std::string_view last_step_;  // the text of the last rewrite step made
};

}  // namespace blocos
