// The verification's report, in the user's language like the tool's other
// messages (every word of it is here; the checker gives its reasons as data):
//   block 2, line 7: `y= x` (was `y = a[i]+1`): reuses `x` from line 3, ...
//   verified: 6 blocks, 4 rewrites
#include "driver/verification_report.h"

#include <string>

#include "language/messages.h"

namespace blocos {

namespace {

std::string number(std::uint64_t value) { return std::to_string(value); }

// The count picks the message form and also fills {1}: in English, 1 gives "1 block" and 6 gives
// "6 blocks".
std::string blocks(std::size_t count) {
  return fill(translate_plural("{1} block", "{1} blocks", count), {number(count)});
}

std::string rewrites(std::size_t count) {
  return fill(translate_plural("{1} rewrite", "{1} rewrites", count), {number(count)});
}

// "reuses `x` from line 3"
std::string reuse(const Reason& why) {
  // Zero is not a line number here: it marks a value held since the block began, so there is no
  // line to name.
  if (why.since == 0) {
    return fill(translate("reuses `{1}` from the start of the block"), {why.holder});
  }
  return fill(translate("reuses `{1}` from line {2}"), {why.holder, number(why.since)});
}

// Explains a refusal by what the changed line does. Each effect must set `what` or return, because
// `what` starts null and is handed to fill after the switch.
std::string changed_line(const Reason& why) {
  const char* what = nullptr;
  switch (why.effect) {
    case LineEffect::kAll:
      what = translate("the input line makes a call that may change any variable");
      break;
    case LineEffect::kMentioned:
      what = translate("the input line may change the variables it mentions");
      break;
    case LineEffect::kTarget:
      what = translate("the value the input line gives `{1}` is not known");
      break;
    case LineEffect::kMemory: what = translate("the input line stores into memory"); break;
    case LineEffect::kNothing: what = translate("the input line is not an assignment"); break;
    // Returns at once: this text is about the optimized line and already states the rule that the
    // closing sentence adds to the input line's faults.
    case LineEffect::kValue:
      return translate("the optimized line is not an assignment that only reads values");
  }
  // The inner fill matters for kTarget, the one text here with a {1}; the others pass through it
  // without using the target.
  return fill(translate("{1}, and only an assignment that only reads values can be rewritten"),
              {fill(what, {why.target})});
}

// Turns the checker's data into the clause that ends an unproved line. Every refusal returns from
// the switch except kOtherValue, whose text is built after it.
std::string reason(const Reason& why) {
  std::string at = number(why.change_line);
  const char* may_change = translate("{1}, but line {2} may change `{3}`");
  switch (why.refusal) {
    case Refusal::kChangedLine:
      return changed_line(why);
    case Refusal::kOtherTarget:
      return fill(translate("the output changes `{1}`, the input changes `{2}`"),
                  {why.output_target, why.target});
    case Refusal::kTooLarge:
      return translate("the values are too large to compare");
    case Refusal::kHolderChanged:
      return fill(may_change,
                  {fill(translate("reuses `{1}`"), {why.holder}), at, why.changed});
    case Refusal::kOperandChanged:
      return fill(why.certain ? translate("{1}, but line {2} changes `{3}`") : may_change,
                  {reuse(why), at, why.changed});
    case Refusal::kMemoryChanged:
      return fill(may_change, {reuse(why), at, why.changed});
    case Refusal::kOtherValue:
      break;
  }
  std::string values = fill(translate("the output gives `{1}` the value `{2}`, the input `{3}`"),
                            {why.target, why.output_value, why.input_value});
  // An empty holder means no reuse to mention, so the two values stand alone; otherwise the reuse
  // comes first, then a colon.
  return why.holder.empty() ? values : reuse(why) + ": " + values;
}

}  // namespace

// May run on another thread while the run writes its outputs from the same analysis, so it must
// only read both arguments.
Verification verify_analysis(const Program& program, const Analysis& analysis, unsigned jobs) {
  return verify(program, analysis.blocks, analysis.rewritten_lines(), jobs);
}

// Prints a line for each unproved entry, then one summary. The result decides the run's exit
// status: false becomes kUnproved.
bool print_verification(const Verification& verification, std::ostream& out) {
  const char* unproved_line = translate("block {1}, line {2}: `{3}` (was `{4}`): {5}");
  for (const Unproved& u : verification.unproved) {
    out << fill(unproved_line, {number(u.block), number(u.line), u.output, u.input, reason(u.why)})
        << "\n";
  }
  if (verification.unproved.empty()) {
    out << fill(translate("verified: {1}, {2}"),
                {blocks(verification.blocks), rewrites(verification.rewrites)})
        << "\n";
    return true;
  }
  // Each unproved entry counts as one block: 2 entries among 6 blocks with 4 rewrites give "not
  // proved: 2 blocks of 6 blocks, 4 rewrites".
  out << fill(translate("not proved: {1} of {2}, {3}"),
              {blocks(verification.unproved.size()), blocks(verification.blocks),
               rewrites(verification.rewrites)})
      << "\n";
  return false;
}

}  // namespace blocos
