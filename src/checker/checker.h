// The checker behind --verificar: proves, block by block, that the
// optimized program computes what the input computes. It shares nothing
// with the optimizers but the program's lines: it reads every line itself
// (checked_line.h) and evaluates both blocks over terms (terms.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "checker/checked_line.h"
#include "text/program.h"

namespace blocos {

// Why a line is not proved, as data: the driver puts it into words.
enum class Refusal : std::uint8_t {
  kChangedLine,     // a line other than an assignment of values was changed
  kOtherTarget,     // the optimized line assigns another variable
  kTooLarge,        // the two values are too large to compare
  kHolderChanged,   // the reused `holder` may have been changed by `change_line`
  kOperandChanged,  // `changed`, which the line reads, was assigned at `change_line`
  kMemoryChanged,   // `changed` (such as a[i]) may have been changed by `change_line`
  kOtherValue,      // the line gives `target` another value
};

struct Reason {
  Refusal refusal = Refusal::kOtherValue;
  LineEffect effect = LineEffect::kValue;  // kChangedLine: what the line as read does
  std::string target;                      // the variable the line as read assigns, if any
  std::string output_target;               // kOtherTarget: the one the optimized line assigns
  // When the optimized line copies a variable: that variable, and the line
  // since which it has held its value (0: the block's start).
  std::string holder;
  std::uint32_t since = 0;
  // kHolderChanged, kOperandChanged, kMemoryChanged: what changed, where,
  // and whether that line surely assigned it or only may have.
  std::string changed;
  std::uint32_t change_line = 0;
  bool certain = false;
  // kOtherValue: both values, as expressions over the block's start.
  std::string input_value;
  std::string output_value;
};

// The first line of a block that could not be proved.
struct Unproved {
  std::uint32_t block;
  std::uint32_t line;
  std::string_view input;   // the line as read, without its line feed
  std::string_view output;  // the line as optimized, without its line feed
  Reason why;
};

struct Verification {
  std::size_t blocks = 0;
  std::size_t rewrites = 0;        // lines whose optimized text differs
  std::vector<Unproved> unproved;  // in block order, one for each block at most
};

// The optimized program as the lines whose optimized text is not the
// input's, in line order (line feeds included): between them it is the
// input as it stands. The texts must stay valid until verify() returns.
// The blocks, in line order, are proved on up to `jobs` threads.
Verification verify(const Program& input, const std::vector<Block>& blocks,
                    const std::vector<Analysis::RewrittenLine>& rewritten, unsigned jobs = 1);

// The optimized lines of blocks the pass is still making: wait(line)
// returns once the lines up to `line` are made, and text(line), called on
// any thread, then gives a line's text (line feed included), which must
// stay valid until the verification's results are let go, or a view of no
// bytes for a line that keeps the input's text.
struct FollowedLines {
  std::function<void(std::size_t line)> wait;
  std::function<std::string_view(std::size_t line)> text;
};

// Verifies `blocks`, consecutive, while the pass makes their lines, which
// up to `threads` threads read ahead of the proof.
Verification verify_following(const Program& input, const std::vector<Block>& blocks,
                              const FollowedLines& lines, unsigned threads);

// The optimized text of a line (1-based), line feed included; it must stay
// valid until verify() returns. verify() asks for each line once, in order.
using OptimizedLine = std::function<std::string_view(std::size_t line)>;

Verification verify(const Program& input, const std::vector<Block>& blocks,
                    const OptimizedLine& optimized);

}  // namespace blocos
