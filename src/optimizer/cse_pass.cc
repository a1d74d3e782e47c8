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
  if (!scanned.fields.assignment) return text;
  // Every name the line looks up is hashed, and its slot fetched, before
  // the first look-up waits for any.
  TextKey target_key = names_.key(scanned.fields.target.value_or(std::string_view()));
  names_.prefetch(target_key);
  Chain chain(scanned.fields, recorded_expression(scanned.fields));
  if (chain.expression) chain.operands = hashed(*chain.expression);
  return passed(text, scanned, target_key, chain, position);
}

std::string_view BlockPass::line(std::string_view text, const PreparedLine& prepared,
                                 std::size_t position) {
  const ScannedLine& scanned = prepared.scanned;
  if (!scanned.fields.assignment) return text;
  names_.prefetch(prepared.target);
  Chain chain(scanned.fields, prepared.expression);
  if (chain.expression) chain.operands = fetched(prepared.operands);
  return passed(text, scanned, prepared.target, chain, position);
}

std::string_view BlockPass::passed(std::string_view text, const ScannedLine& scanned,
                                   TextKey target_key, Chain& chain, std::size_t position) {
  const std::optional<std::string_view> target = scanned.fields.target;
  rewrites_of(text, scanned, chain, position);
  if (chain.rewriter) {
    scratch_.clear();
    append_rewrite_of_kept(scratch_, text.substr(0, scanned.kept), chain.rewriter->holder,
                           chain.rewriter->semicolon, chain.rewrites);
    text = texts_->store(scratch_);
    if (!chain.fields_known) {  // the fields must view the kept text
      chain.fields = fields_of(text);
      chain.expression = recorded_expression(chain.fields);
      chain.operands.reset();
    }
  }
  const Fields& fields = chain.fields;
  if (fields.target != target) {
    target_key = names_.key(fields.target.value_or(std::string_view()));
  }
  std::optional<std::uint32_t> holder =
      fields.target ? names_.find(target_key) : std::nullopt;
  end_touched(position, target, fields.target, holder, chain.first_rewriter);
  if (chain.expression) {
    if (!chain.operands) chain.operands = hashed(*chain.expression);
    record(*chain.expression, numbered(*chain.expression, *chain.operands), target_key, holder,
           position);
  }
  return text;
}

// Only a line that would record its expression can be rewritten: a jump or
// a line with a missing field is never compared, and one that assigns an
// operand of its own expression ends every record of that expression before
// they compare. Each rewrite only adds a blank to the kept head, and the
// fields read the same with one blank there as with many: the chain is
// followed on the line rewritten once to take each holder, and the line's
// text is made once, at its end, so a chain costs the length of its last
// text. Most rewritten lines' fields follow from the line's own, with no
// text made.
void BlockPass::rewrites_of(std::string_view text, const ScannedLine& scanned, Chain& chain,
                            std::size_t position) {
  std::size_t from = 0;
  while (chain.expression) {
    const se& expression = *chain.expression;
    if (!chain.operands) chain.operands = hashed(expression);
    find_key(expression, *chain.operands);
    if (!chain.operands->key) break;
    std::optional<LiveExpressions::Found> found = live_.earliest(*chain.operands->key, from);
    if (!found) break;
    // The record's key is this one: its second operand is this one's text.
    std::string_view holder = found->holder_text.known()
                                  ? found->holder_text.unpacked(holder_bytes_)
                                  : names_.text(found->holder);
    chain.rewriter = Rewriter{found->holder, holder, expression.operando2.back() == ';'};
    ++chain.rewrites;
    if (std::optional<Fields> kept = rewritten_fields(scanned, holder)) {
      chain.fields = *kept;
    } else {
      scratch_.clear();
      append_rewrite(scratch_, text, holder, chain.rewriter->semicolon);
      chain.fields = fields_of(scratch_);
      chain.fields_known = false;
    }
    chain.expression = recorded_expression(chain.fields);
    chain.operands.reset();
    if (log_ != nullptr) {
      log_step(position, text, *chain.rewriter, chain.rewrites, found->position);
    }
    if (!chain.first_rewriter) chain.first_rewriter = found->position;
    from = found->position + 1;
  }
}

// A rewrite keeps the text up to the first "=", and with it the target,
// unless the line began with "=": the records from the first rewriter on
// then meet the new target.
void BlockPass::end_touched(std::size_t position,
                            const std::optional<std::string_view>& target,
                            const std::optional<std::string_view>& new_target,
                            std::optional<std::uint32_t> holder,
                            std::optional<std::size_t> first_rewriter) {
  if (!first_rewriter || new_target == target) {
    if (holder) live_.end_made_before(*holder, LiveExpressions::kForever);
    log_ends(position, new_target);
  } else {
    end_records(target, *first_rewriter);
    log_ends(position, target);
    if (holder) live_.end_made_from(*holder, *first_rewriter);
    log_ends(position, new_target);
  }
}

BlockPass::Operands BlockPass::hashed(const se& expression) const {
  return fetched(operand_keys(names_.keys(), expression));
}

BlockPass::Operands BlockPass::fetched(const OperandKeys& keys) const {
  Operands operands{keys.first, keys.second, keys.hash, std::nullopt};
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
