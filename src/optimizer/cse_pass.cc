// The common-subexpression pass, one line at a time. A line is met by the
// live records of its block in the order they were made; the first whose
// expression it computes rewrites it, and the new text meets only the
// records made after that one. Then the line ends the records it touches,
// and records its own expression.
#include "cse_pass.h"

#include "optimizer/usual_line_scan.h"

namespace blocos {

BlockPass::BlockPass(TextArena& kept, PassLog* log) : texts_(&kept), log_(log) {
  if (log_ != nullptr) {
    live_.log_ends_to(&ended_);
    live_.keep_positions();
  }
}

// Most lines meet no record that rewrites them: they are settled with
// their own fields, hashes and look-ups.
std::string_view BlockPass::line(std::string_view text, std::size_t position) {
  const ScannedLine scanned = scan_fed_line(text);
  if (!scanned.assignment) return text;
  // Every name the line looks up is hashed, and its slot fetched, before
  // the first look-up waits for any.
  TextKey target_key = names_.key(scanned.target);
  names_.prefetch(target_key);
  if (!records_expression(scanned)) return unrecorded(text, scanned, target_key, position);
  return recorded(text, scanned, target_key, operand_keys(names_.keys(), scanned), position);
}

std::string_view BlockPass::line(std::string_view text, const PreparedLine& prepared,
                                 std::size_t position) {
  const ScannedLine& scanned = prepared.scanned;
  if (!scanned.assignment) return text;
  names_.prefetch(prepared.target);
  if (!prepared.records) return unrecorded(text, scanned, prepared.target, position);
  return recorded(text, scanned, prepared.target, prepared.operands, position);
}

inline std::string_view BlockPass::unrecorded(std::string_view text, const ScannedLine& scanned,
                                       const TextKey& target_key, std::size_t position) {
  if (!scanned.target.empty()) {
    if (std::optional<std::uint32_t> holder = names_.find(target_key)) {
      live_.end_made_before(*holder, LiveExpressions::kForever);
    }
  }
  log_ends(position, scanned.target);
  return text;
}

// Each name of the line is looked up once, and its number serves every step
// after: an operand is numbered as it is looked up, and the target when the
// line records. A name numbered just now holds no record, nor is an operand
// of one, so the expression is looked up only when both operands had numbers,
// and where its probe stopped is where the line's record goes.
std::string_view BlockPass::recorded(std::string_view text, const ScannedLine& scanned,
                                     const TextKey& target_key, const OperandKeys& operands,
                                     std::size_t position) {
  prefetch(operands);
  Names::Number operando1 = names_.number(operands.first);
  Names::Number operando2 = names_.number(operands.second);
  ExpressionKey key =
      ExpressionKey::of(operando1.id, operando2.id, scanned.op, scanned.unary, operands.hash);
  // Looked up last, its slot fetched the longest.
  std::optional<std::uint32_t> holder = names_.find(target_key);
  LiveExpressions::Place place;
  if (!operando1.fresh && !operando2.fresh) {
    if (std::optional<LiveExpressions::Found> found = live_.earliest(key, 0, &place)) {
      return rewritten(text, scanned, position, target_key, holder, *found);
    }
  }
  if (holder) live_.end_made_before(*holder, LiveExpressions::kForever);
  log_ends(position, scanned.target);
  tell_log();
  record(scanned, key, holder ? *holder : names_.id(target_key), PackedText::of(target_key),
         position, place);
  return text;
}

// A line that the record `found` rewrites: the chain of its rewrites, its
// text made, and then the same as for any line.
std::string_view BlockPass::rewritten(std::string_view text, const ScannedLine& scanned,
                                      std::size_t position, TextKey target_key,
                                      std::optional<std::uint32_t> holder,
                                      const LiveExpressions::Found& found) {
  Chain chain = rewrites_of(text, scanned, found, position);
  std::string_view kept = text.substr(0, scanned.kept);
  const Rewriter& last = chain.rewriter;
  if (log_ != nullptr) {  // the log has kept the last step's text, which is the line's
    text = last_step_;
  } else {
    std::size_t size = rewrite_size(kept, last.holder, last.semicolon, chain.rewrites);
    char* at = texts_->room(size);
    write_rewrite_of_kept(at, kept, last.holder, last.semicolon, chain.rewrites);
    text = std::string_view(at, size);
  }
  if (!chain.fields_known) {  // the fields must view the kept text
    chain.fields = scan_line(text);
    chain.records = records_expression(chain.fields);
    chain.operands.reset();
  }
  const ScannedLine& fields = chain.fields;
  // Fields told from the line's own view its target where it stands.
  bool same_target = fields.target.data() == scanned.target.data()
                         ? fields.target.size() == scanned.target.size()
                         : fields.target == scanned.target;
  if (!same_target) {
    target_key = names_.key(fields.target);
    holder = fields.target.empty() ? std::nullopt : names_.find(target_key);
  }
  end_touched(position, scanned.target, same_target ? std::nullopt : std::optional(fields.target),
              holder, chain.first_rewriter);
  if (chain.records) {
    tell_log();
    if (!chain.operands) chain.operands = hashed(fields);
    record(fields, numbered(fields, *chain.operands), holder ? *holder : names_.id(target_key),
           PackedText::of(target_key), position, LiveExpressions::Place{});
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
// text made. Made part of rewritten(), its one caller, so that the chain is
// not copied out.
inline BlockPass::Chain BlockPass::rewrites_of(std::string_view text, const ScannedLine& scanned,
                                               LiveExpressions::Found found,
                                               std::size_t position) {
  // Set member by member: a brace list would clear the whole chain first.
  Chain chain;
  chain.fields = scanned;
  chain.records = true;
  chain.rewrites = 0;
  chain.first_rewriter = found.record;
  chain.fields_known = true;
  while (true) {
    // The record's key is this one: its second operand is this one's text.
    std::string_view holder = found.holder_text.known()
                                  ? found.holder_text.unpacked(holder_bytes_)
                                  : names_.text(live_.holder(found.record));
    chain.rewriter = Rewriter{found.record, holder, chain.fields.second.back() == ';'};
    ++chain.rewrites;
    if (std::optional<ScannedLine> kept = rewritten_fields(scanned, holder)) {
      chain.fields = *kept;
    } else {
      scratch_.clear();
      append_rewrite(scratch_, text, holder, chain.rewriter.semicolon);
      chain.fields = scan_line(scratch_);
      chain.fields_known = false;
    }
    chain.records = records_expression(chain.fields);
    chain.operands.reset();
    if (log_ != nullptr) {
      log_step(text, scanned.kept, chain.rewriter, chain.rewrites, position);
    }
    if (!chain.records) break;
    chain.operands = hashed(chain.fields);
    find_key(chain.fields, *chain.operands);
    if (!chain.operands->key) break;
    std::optional<LiveExpressions::Found> next =
        live_.earliest(*chain.operands->key, live_.position(found.record) + 1);
    if (!next) break;
    found = *next;
  }
  return chain;
}

// A rewrite keeps the text up to the first "=", and with it the target,
// unless the line began with "=": the records from the first rewriter on
// then meet the new target. Made part of rewritten(), its one caller.
inline void BlockPass::end_touched(std::size_t position, std::string_view target,
                                   std::optional<std::string_view> new_target,
                                   std::optional<std::uint32_t> holder,
                                   std::uint32_t first_rewriter) {
  if (!new_target) {
    if (holder) live_.end_made_before(*holder, LiveExpressions::kForever);
    log_ends(position, target);
  } else {
    std::size_t from = live_.position(first_rewriter);
    end_records(target, from);
    log_ends(position, target);
    if (holder) live_.end_made_from(*holder, from);
    log_ends(position, *new_target);
  }
}

BlockPass::Operands BlockPass::hashed(const ScannedLine& expression) const {
  return fetched(operand_keys(names_.keys(), expression));
}

BlockPass::Operands BlockPass::fetched(const OperandKeys& keys) const {
  prefetch(keys);
  return Operands{keys.first, keys.second, keys.hash, std::nullopt};
}

void BlockPass::prefetch(const OperandKeys& keys) const {
  names_.prefetch(keys.first);
  names_.prefetch(keys.second);
  live_.prefetch(keys.hash);
}

void BlockPass::find_key(const ScannedLine& expression, Operands& operands) const {
  if (operands.key) return;
  std::optional<std::uint32_t> operando1 = names_.find(operands.first);
  std::optional<std::uint32_t> operando2 = names_.find(operands.second);
  if (operando1 && operando2) {
    operands.key =
        ExpressionKey::of(*operando1, *operando2, expression.op, expression.unary, operands.hash);
  }
}

ExpressionKey BlockPass::numbered(const ScannedLine& expression, const Operands& operands) {
  if (operands.key) return *operands.key;
  return ExpressionKey::of(names_.id(operands.first), names_.id(operands.second),
                           expression.op, expression.unary, operands.hash);
}

void BlockPass::end_records(std::string_view target, std::size_t before) {
  if (target.empty()) return;
  if (std::optional<std::uint32_t> name = names_.find(target)) {
    live_.end_made_before(*name, before);
  }
}

// Made part of its callers, which every recording line goes through.
inline void BlockPass::record(const ScannedLine& e, const ExpressionKey& key,
                              std::uint32_t holder, PackedText holder_text, std::size_t position,
                              const LiveExpressions::Place& place) {
  auto name_of = [&](std::string_view operand, std::size_t name, std::uint32_t operand_id) {
    if (name == 0) return LiveExpressions::kNoName;
    return name == operand.size() ? operand_id : names_.id(operand.substr(0, name));
  };
  // The holder is neither operand's name: a line that assigns one records
  // nothing (recorded_expression).
  std::uint32_t operands[2] = {name_of(e.first, e.first_name, key.operando1),
                               name_of(e.second, e.second_name, key.operando2)};
  if (operands[1] == operands[0]) operands[1] = LiveExpressions::kNoName;
  live_.record(key, holder, holder_text, operands, position, place);
}

void BlockPass::log_step(std::string_view line, std::size_t kept, const Rewriter& rewriter,
                         std::size_t steps, std::size_t position) {
  live_.prefetch_kept_position(rewriter.record);
  std::string_view head = line.substr(0, kept);
  std::size_t size = rewrite_size(head, rewriter.holder, rewriter.semicolon, steps);
  char* at = texts_->room(size);
  write_rewrite_of_kept(at, head, rewriter.holder, rewriter.semicolon, steps);
  std::string_view after(at, size);
  // The log keeps the holder's text, which must outlast the line: the copy
  // of it that ends the step's text, before any ";" and the line feed.
  std::size_t holder_at = after.size() - 1 - rewriter.semicolon - rewriter.holder.size();
  // Lines that record nothing could keep steps without end.
  if (step_count_ == kStepsKept) tell_steps();
  if (step_count_ == steps_.size()) steps_.emplace_back();
  Step& step = steps_[step_count_++];
  // Chosen a word at a time: the line's view was just stored in halves.
  const bool first = steps == 1;
  step.told.before = std::string_view(first ? line.data() : last_step_.data(),
                                      first ? line.size() : last_step_.size());
  step.told.after = after;
  step.told.holder = std::string_view(at + holder_at, rewriter.holder.size());
  step.record = rewriter.record;
  step.position = static_cast<std::uint32_t>(position);
  last_step_ = after;
}

// Until a record is made, the records the steps reused keep their
// positions, though an assignment may have ended them since.
void BlockPass::tell_steps() {
  for (std::size_t i = 0; i < step_count_; ++i) {
    Step& step = steps_[i];
    step.told.reused = live_.kept_position(step.record);
    log_->rewrote(step.position, step.told);
  }
  step_count_ = 0;
}

void BlockPass::log_ends(std::size_t position, std::string_view variable) {
  if (ended_.empty()) return;
  for (const LiveExpressions::Ended& end : ended_) {
    log_->ended(position, end.position, variable, end.holder);
  }
  ended_.clear();
}

void BlockPass::end_block() {
  tell_log();
  names_.clear();
  live_.clear();
  own_texts_.reset();
}

}  // namespace blocos
