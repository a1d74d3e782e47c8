// Local value numbering. Every name read before it is set in the block, and
// every name an opaque line may change, gets a value of its own that no
// expression can equal; an expression's value is found by its operator and
// the values of its operands, the operands of + and * in a fixed order.
#include "optimizer/value_numbering.h"

#include <algorithm>
#include <utility>

#include "optimizer/line_fields.h"
#include "optimizer/statement.h"
#include "text/prefetch.h"

namespace blocos {

namespace {

bool is_literal(std::string_view operand) { return operand[0] >= '0' && operand[0] <= '9'; }

// A look-ahead that found nothing: every name of its line is looked up.
constexpr ValueNumberingPass::Ahead kNothingFound{};

}  // namespace

std::string_view ValueNumberingPass::line(std::string_view text, std::size_t position) {
  PreparedStatement prepared;
  preparer().prepare(text, prepared);
  return line(text, prepared, position);
}

std::string_view ValueNumberingPass::line(std::string_view text,
                                          const PreparedStatement& prepared,
                                          std::size_t position) {
  return line(text, prepared, kNothingFound, position);
}

std::string_view ValueNumberingPass::line(std::string_view text,
                                          const PreparedStatement& prepared, const Ahead& ahead,
                                          std::size_t position) {
  // Numbers found in a block before this one are another block's.
  std::string_view result =
      run(text, prepared, ahead.block == blocks_ ? ahead : kNothingFound, position);
  if (values_.size() + holders_.size() > collect_at_) {
    if (moved_) {
      collect();
    } else {
      collect_at_ = std::max(collect_every_, 2 * (values_.size() + holders_.size()));
    }
  }
  return result;
}

void ValueNumberingPass::prefetch_names(const PreparedStatement& later) const {
  if (names_.size() < kFewNames) return;
  StatementKind kind = later.statement.kind;
  if (kind != StatementKind::kPlain && kind != StatementKind::kTarget) return;
  name_ids_.prefetch(later.target);
  if (kind != StatementKind::kPlain) return;
  name_ids_.prefetch(later.first);
  if (!later.statement.second.empty()) name_ids_.prefetch(later.second);
}

void ValueNumberingPass::prefetch_states(const PreparedStatement& later) const {
  if (names_.size() < kFewNames) return;
  StatementKind kind = later.statement.kind;
  if (kind != StatementKind::kPlain && kind != StatementKind::kTarget) return;
  auto state = [this](const TextKey& key) {
    std::optional<std::uint32_t> id = name_ids_.find(key);
    if (id && *id < names_.size()) prefetch_to_read(&names_[*id]);
  };
  state(later.target);
  if (kind != StatementKind::kPlain) return;
  state(later.first);
  if (!later.statement.second.empty()) state(later.second);
}

// The key is the one the line would look up, if its operands kept the
// values they hold now.
void ValueNumberingPass::prefetch_expression(const PreparedStatement& later,
                                             Ahead& ahead) const {
  const Statement& statement = later.statement;
  ahead = Ahead{};
  if (statement.kind != StatementKind::kPlain && statement.kind != StatementKind::kTarget) {
    return;
  }
  auto id = [this](const TextKey& key) { return name_ids_.find(key).value_or(kNone); };
  ahead.block = blocks_;
  ahead.target = id(later.target);
  if (statement.kind != StatementKind::kPlain) return;
  ahead.first = id(later.first);
  const bool binary = !statement.second.empty();
  if (binary) ahead.second = id(later.second);
  if (statement.op == '=') return;
  auto value = [this](const TextKey& operand, std::uint32_t id) -> std::optional<std::uint64_t> {
    // A literal's value is its expression's, in a table of the few
    // literals the block has.
    if (is_literal(operand.text)) {
      const std::uint32_t* literal =
          id == kNone ? nullptr : expressions_[operator_index('#')].find(std::uint64_t{id} << 32);
      if (literal == nullptr) return std::nullopt;
      return *literal - 1;
    }
    if (id >= names_.size()) return std::nullopt;
    const Name& n = names_[id];
    if (n.value == kNone || n.epoch != epoch_) return std::nullopt;
    return n.value;
  };
  std::optional<std::uint64_t> a = value(later.first, ahead.first);
  if (!a) return;
  std::uint64_t b = 0;
  if (binary) {
    std::optional<std::uint64_t> second = value(later.second, ahead.second);
    if (!second) return;
    b = *second;
  }
  if ((statement.op == '+' || statement.op == '*') && b < *a) std::swap(*a, b);
  ahead.expression = true;
  ahead.op = operator_index(statement.op);
  ahead.key = *a << 32 | b;
  expressions_[ahead.op].prefetch(ahead.key);
}

void ValueNumberingPass::prefetch_value(Ahead& later) const {
  if (!later.expression) return;
  const std::uint32_t* value = expressions_[later.op].find(later.key);
  if (value == nullptr || *value - 1 >= values_.size()) return;
  later.value = *value - 1;
  prefetch_to_read(&values_[later.value]);
}

void ValueNumberingPass::prefetch_holder(const Ahead& later) const {
  if (later.value >= values_.size()) return;
  std::uint32_t holder = values_[later.value].first_name;
  if (holder < names_.size()) prefetch_to_read(&names_[holder]);
}

std::string_view ValueNumberingPass::run(std::string_view text,
                                         const PreparedStatement& prepared, const Ahead& ahead,
                                         std::size_t position) {
  const Statement& statement = prepared.statement;
  switch (statement.kind) {
    case StatementKind::kJump:
    case StatementKind::kNothing:
      return text;
    case StatementKind::kEverything:
      ++epoch_;
      current_.clear();
      moved_ = true;
      return text;
    case StatementKind::kMentioned:
      for_each_name(text, [&](std::string_view n) { forget(Named{name_ids_.key(n)}, position); });
      return text;
    case StatementKind::kTarget:
      forget(Named{prepared.target, ahead.target}, position);
      return text;
    case StatementKind::kPlain:
      break;
  }
  const Named first{prepared.first, ahead.first};
  const Named second{prepared.second, ahead.second};
  std::uint32_t value =
      statement.op == '=' ? value_of(first)
                          : value_of_expression(statement.op, first,
                                                statement.second.empty() ? nullptr : &second,
                                                position);
  if (statement.op != '=') {
    if (std::optional<std::uint32_t> holder = oldest_holder(value)) {
      const Name& held = name(*holder);
      char bytes[sizeof(std::uint64_t)];
      std::string_view held_text = holder_text(values_[value], *holder, bytes);
      scratch_.clear();
      append_rewrite(scratch_, text, held_text, statement.semicolon);
      std::string_view before = text;
      text = texts_->store(scratch_);
      if (log_ != nullptr) {
        log_->reused(position, before, text, held_text, values_[value].computed, held.since);
      }
    }
  }
  assign(Named{prepared.target, ahead.target}, value, position);
  return text;
}

// What the log is told must outlive the pass: the text where it lies.
std::string_view ValueNumberingPass::holder_text(const Value& value, std::uint32_t holder,
                                                 char (&bytes)[sizeof(std::uint64_t)]) const {
  if (log_ != nullptr || value.first_size == PackedText::kUnknown) return name_ids_.text(holder);
  return PackedText{value.first_word, value.first_size}.unpacked(bytes);
}

std::uint32_t ValueNumberingPass::new_value() {
  values_.push_back(Value{});
  return static_cast<std::uint32_t>(values_.size() - 1);
}

std::uint32_t ValueNumberingPass::value_of(const Named& operand) {
  if (is_literal(operand.key.text)) return value_of_expression('#', operand, nullptr, 0);
  std::uint32_t id = id_of(operand);
  Name& n = name(id);
  if (n.value == kNone || n.epoch != epoch_) {
    current_.push_back(id);
    n.value = new_value();
    n.epoch = epoch_;
    n.stamp = kNoStamp;
    n.since = 0;
  }
  return n.value;
}

std::uint32_t ValueNumberingPass::value_of_expression(char op, const Named& first,
                                                      const Named* second,
                                                      std::size_t position) {
  std::uint64_t a;
  std::uint64_t b = 0;
  if (op == '#') {
    a = id_of(first);
  } else {
    a = value_of(first);
    if (second != nullptr) b = value_of(*second);
    if ((op == '+' || op == '*') && b < a) std::swap(a, b);
  }
  const std::uint32_t index = operator_index(op);
  std::uint32_t& value = expressions_[index][a << 32 | b];
  if (value == 0) {
    value = new_value() + 1;  // stored as value + 1: 0 is absent
    values_[value - 1].computed = static_cast<std::uint32_t>(position);
    keys_.push_back(
        Key{index, static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), value - 1});
  }
  return value - 1;
}

std::optional<std::uint32_t> ValueNumberingPass::oldest_holder(std::uint32_t value) {
  Value& v = values_[value];
  while (v.first_holder != kNone) {
    const Name& n = names_[v.first_name];
    if (n.epoch == epoch_ && n.stamp == v.first_stamp) return v.first_name;
    v.first_holder = holders_[v.first_holder].next;
    v.first_size = PackedText::kUnknown;
    if (v.first_holder != kNone) {
      v.first_name = holders_[v.first_holder].name;
      v.first_stamp = holders_[v.first_holder].stamp;
    }
  }
  return std::nullopt;
}

// A variable that already holds the value keeps holding it from when it
// began to: `x = a + b`, `x = b + a` leaves x the holder since the first.
void ValueNumberingPass::assign(const Named& text, std::uint32_t value,
                                std::size_t position) {
  std::uint32_t id = id_of(text);
  Name& n = name(id);
  if (n.value == value && n.epoch == epoch_) return;
  if (n.value != kNone && n.epoch == epoch_) {
    moved_ = true;
  } else {
    current_.push_back(id);
  }
  n.value = value;
  n.epoch = epoch_;
  n.stamp = ++stamps_;
  n.since = static_cast<std::uint32_t>(position);
  add_holder(id, n.stamp, value, &text.key);
}

void ValueNumberingPass::add_holder(std::uint32_t name, std::uint32_t stamp, std::uint32_t value,
                                    const TextKey* text) {
  holders_.push_back(Holder{name, stamp});
  auto index = static_cast<std::uint32_t>(holders_.size() - 1);
  Value& v = values_[value];
  if (v.first_holder == kNone) {
    v.first_holder = index;
    v.first_name = name;
    v.first_stamp = stamp;
    if (text != nullptr) {
      PackedText packed = PackedText::of(*text);
      v.first_word = packed.word;
      v.first_size = packed.size;
    }
  } else {
    holders_[v.last_holder].next = index;
  }
  v.last_holder = index;
}

void ValueNumberingPass::forget(const Named& text, std::size_t position) {
  assign(text, new_value(), position);
}

// A value a later line can still reach is one a variable holds, a
// literal's, or that of an expression whose operands it can reach: after
//   x = a + b      t = x + c      x = 5
// no variable holds a+b, but a later y = a + b reaches it again, and with it
// (a+b)+c, which t holds. Anything else is let go: its entries, its holders,
// and its number, the kept values numbered again in the same order (so the
// operands of + and * stay ordered).
void ValueNumberingPass::collect() {
  keep_only(reachable_values());
  moved_ = false;
  collect_at_ = std::max(collect_every_, 2 * (values_.size() + holders_.size()));
}

// An expression's value is made with its entry, after its operands', and
// the entries are in the order they were made: one walk over them, oldest
// first, finds every operand reached before the entries that use it.
std::vector<std::uint8_t> ValueNumberingPass::reachable_values() const {
  const std::uint32_t kUnary = operator_index('~');
  const std::uint32_t kLiteral = operator_index('#');
  std::vector<std::uint8_t> reached(values_.size(), 0);
  for (std::uint32_t id : current_) reached[names_[id].value] = 1;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const Key& k = keys_[i];
    if (k.op == kLiteral || (reached[k.a] && (k.op == kUnary || reached[k.b]))) {
      reached[k.value] = 1;
    }
  }
  return reached;
}

// When every value is kept, as in a block whose variables are each set
// once, the values keep their numbers and the tables their entries: only
// the holders that moved on are let go.
void ValueNumberingPass::keep_only(const std::vector<std::uint8_t>& reachable) {
  if (std::find(reachable.begin(), reachable.end(), 0) == reachable.end()) {
    for (std::size_t v = 0; v < values_.size(); ++v) {
      values_[v] = Value{0, kNone, kNone, values_[v].computed, kNone, 0, PackedText::kUnknown};
    }
  } else {
    renumber(reachable);
  }
  keep_current_holders();
}

// The holders that have not moved on are each variable that holds a value
// it was given, by its latest stamp; the stamps keep them oldest first.
void ValueNumberingPass::keep_current_holders() {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> current;  // (stamp, name)
  for (std::uint32_t id : current_) {
    if (names_[id].stamp != kNoStamp) current.emplace_back(names_[id].stamp, id);
  }
  std::sort(current.begin(), current.end());
  holders_.clear();
  for (const auto& [stamp, name] : current) add_holder(name, stamp, names_[name].value);
}

// The kept values and entries move down in place, each to a place already
// passed: the chunks stay the tables', with no new room to fill.
void ValueNumberingPass::renumber(const std::vector<std::uint8_t>& reachable) {
  const std::uint32_t kUnary = operator_index('~');
  const std::uint32_t kLiteral = operator_index('#');
  std::vector<std::uint32_t> number(values_.size(), kNone);
  std::uint32_t values = 0;
  for (std::uint32_t v = 0; v < values_.size(); ++v) {
    if (!reachable[v]) continue;
    number[v] = values;
    values_[values++] =
        Value{0, kNone, kNone, values_[v].computed, kNone, 0, PackedText::kUnknown};
  }
  values_.resize(values);
  for (auto& table : expressions_) table.clear();
  std::size_t keys = 0;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    Key k = keys_[i];
    bool operands = k.op == kLiteral || (reachable[k.a] && (k.op == kUnary || reachable[k.b]));
    if (!operands) continue;
    if (k.op != kLiteral) k.a = number[k.a];
    if (k.op != kLiteral && k.op != kUnary) k.b = number[k.b];
    k.value = number[k.value];
    keys_[keys++] = k;
  }
  keys_.resize(keys);
  // The kept entries go back into their tables, at slots that lie at
  // random: each is fetched a few entries before it goes in.
  constexpr std::size_t kEntriesAhead = 8;
  auto pair = [](const Key& k) { return std::uint64_t{k.a} << 32 | k.b; };
  for (std::size_t i = 0; i < keys; ++i) {
    if (i + kEntriesAhead < keys) {
      const Key& later = keys_[i + kEntriesAhead];
      expressions_[later.op].prefetch(pair(later));
    }
    const Key& k = keys_[i];
    expressions_[k.op][pair(k)] = k.value + 1;
  }
  for (std::uint32_t id : current_) names_[id].value = number[names_[id].value];
}

void ValueNumberingPass::end_block() {
  ++blocks_;
  name_ids_.clear();
  names_.clear();
  for (auto& table : expressions_) table.clear();
  keys_.clear();
  values_.clear();
  holders_.clear();
  current_.clear();
  collect_at_ = collect_every_;
  epoch_ = 0;
  stamps_ = 0;
  moved_ = false;
  own_texts_.reset();
}

}  // namespace blocos
