// The common-subexpression pass, one line at a time. A line is met by the
// live records of its block in the order they were made; the first whose
// expression it computes rewrites it, and the new text meets only the
// records made after that one. Then the line ends the records it touches,
// and records its own expression.
#include "cse_pass.h"

namespace blocos {

BlockPass::BlockPass(TextArena& kept, PassLog* log) : texts_(&kept), log_(log) {
  if (log_ != nullptr) live_.log_ends_to(&ended_);
}

std::string_view BlockPass::line(std::string_view text, std::size_t position) {
  ScannedLine scanned = scan_line(text);
  Fields fields = scanned.fields;
  if (!fields.assignment) return text;
  std::optional<std::string_view> target = fields.target;
  std::optional<std::size_t> first_rewriter;
  std::size_t from = 0;
  // Only a line that would record its expression can be rewritten: a jump
  // or a line with a missing field is never compared, and one that assigns
  // an operand of its own expression ends every record of that expression
  // before they compare.
  std::optional<se> expression = recorded_expression(fields);
  // Every name the line looks up is hashed, and its slot fetched, before
  // the first look-up waits for any.
  TextKey target_key = names_.key(target.value_or(std::string_view()));
  names_.prefetch(target_key);
  std::optional<Operands> operands;  // of `expression`, once hashed
  if (expression) operands = hashed(*expression);
  // Each rewrite only adds a blank to the kept head, and the fields read the
  // same with one blank there as with many: the chain is followed on the
  // line rewritten once to take each holder, and the line's text is made
  // once, at its end, so a chain costs the length of its last text. Most
  // rewritten lines' fields follow from the line's own, with no text made.
  std::optional<Rewriter> rewriter;
  char holder_bytes[sizeof(std::uint64_t)];  // a short holder's text, unpacked
  std::size_t rewrites = 0;
  bool fields_known = true;
  while (expression) {
    if (!operands) operands = hashed(*expression);
    find_key(*expression, *operands);
    if (!operands->key) break;
    std::optional<LiveExpressions::Found> found = live_.earliest(*operands->key, from);
    if (!found) break;
    // The record's key is this one: its second operand is this one's text.
    std::string_view holder = found->holder_text.known()
                                  ? found->holder_text.unpacked(holder_bytes)
                                  : names_.text(found->holder);
    rewriter = Rewriter{found->holder, holder, expression->operando2.back() == ';'};
    ++rewrites;
    if (std::optional<Fields> kept = rewritten_fields(scanned, rewriter->holder)) {
      fields = *kept;
    } else {
      scratch_.clear();
      append_rewrite(scratch_, text, rewriter->holder, rewriter->semicolon);
      fields = fields_of(scratch_);
      fields_known = false;
    }
    expression = recorded_expression(fields);
    operands.reset();
    if (log_ != nullptr) log_step(position, text, *rewriter, rewrites, found->position);
    if (!first_rewriter) first_rewriter = found->position;
    from = found->position + 1;
  }
  if (rewriter) {
    scratch_.clear();
    append_rewrite_of_kept(scratch_, text.substr(0, scanned.kept), rewriter->holder,
                           rewriter->semicolon, rewrites);
    text = texts_->store(scratch_);
    if (!fields_known) {  // the fields must view the kept text
      fields = fields_of(text);
      expression = recorded_expression(fields);
      operands.reset();
    }
  }
  // A rewrite keeps the text up to the first "=", and with it the target,
  // unless the line began with "=": the records from the first rewriter on
  // then meet the new target.
  if (fields.target != target) target_key = names_.key(fields.target.value_or(std::string_view()));
  std::optional<std::uint32_t> holder =
      fields.target ? names_.find(target_key) : std::nullopt;
  if (!first_rewriter || fields.target == target) {
    if (holder) live_.end_made_before(*holder, LiveExpressions::kForever);
    log_ends(position, fields.target);
  } else {
    end_records(target, *first_rewriter);
    log_ends(position, target);
    if (holder) live_.end_made_from(*holder, *first_rewriter);
    log_ends(position, fields.target);
  }
  if (expression) {
    if (!operands) operands = hashed(*expression);
    record(*expression, numbered(*expression, *operands), target_key, holder, position);
  }
  return text;
}

BlockPass::Operands BlockPass::hashed(const se& expression) const {
  TextKey first = names_.key(expression.operando1);
  TextKey second = names_.key(expression.operando2);
  Operands operands{first, second,
                    key_hash(first.hash, second.hash, expression.operacao, expression.unary),
                    std::nullopt};
  names_.prefetch(operands.first);
  names_.prefetch(operands.second);
  live_.prefetch(ExpressionKey{0, 0, 0, false, operands.hash});
  return operands;
}

void BlockPass::find_key(const se& expression, Operands& operands) const {
  if (operands.key) return;
  std::optional<std::uint32_t> operando1 = names_.find(operands.first);
  std::optional<std::uint32_t> operando2 = names_.find(operands.second);
  if (operando1 && operando2) {
    operands.key = ExpressionKey{*operando1, *operando2, expression.operacao, expression.unary,
                                 operands.hash};
  }
}

ExpressionKey BlockPass::numbered(const se& expression, const Operands& operands) {
  if (operands.key) return *operands.key;
  return ExpressionKey{names_.id(operands.first), names_.id(operands.second),
                       expression.operacao, expression.unary, operands.hash};
}

void BlockPass::end_records(std::optional<std::string_view> target, std::size_t before) {
  if (!target) return;
  if (std::optional<std::uint32_t> name = names_.find(*target)) {
    live_.end_made_before(*name, before);
  }
}

void BlockPass::record(const se& e, const ExpressionKey& key, const TextKey& target,
                       std::optional<std::uint32_t> holder, std::size_t position) {
  auto name_of = [&](std::string_view operand, std::uint32_t operand_id) {
    std::string_view name = operand_name(operand);
    if (name.empty()) return LiveExpressions::kNoName;
    return name.size() == operand.size() ? operand_id : names_.id(name);
  };
  std::uint32_t holder_id = holder ? *holder : names_.id(target);
  // The holder is neither operand's name: a line that assigns one records
  // nothing (recorded_expression).
  std::uint32_t operands[2] = {name_of(e.operando1, key.operando1),
                               name_of(e.operando2, key.operando2)};
  if (operands[1] == operands[0]) operands[1] = LiveExpressions::kNoName;
  live_.record(key, holder_id, PackedText::of(target), operands, position);
}

void BlockPass::log_step(std::size_t position, std::string_view line, const Rewriter& rewriter,
                         std::size_t steps, std::size_t reused) {
  step_.clear();
  append_rewrite(step_, line, rewriter.holder, rewriter.semicolon, steps);
  std::string_view after = texts_->store(step_);
  // The log keeps the holder's text: it must be the one the names keep.
  log_->rewrote(position, steps == 1 ? line : last_step_, after, names_.text(rewriter.id),
                reused);
  last_step_ = after;
}

void BlockPass::log_ends(std::size_t position, std::optional<std::string_view> variable) {
  if (ended_.empty()) return;
  for (const LiveExpressions::Ended& end : ended_) {
    log_->ended(position, end.position, *variable, end.holder);
  }
  ended_.clear();
}

void BlockPass::end_block() {
  names_.clear();
  live_.clear();
  own_texts_.reset();
}

}  // namespace blocos
