// Local value numbering. Every name read before it is set in the block, and
// every name an opaque line may change, gets a value of its own that no
// expression can equal; an expression's value is found by its operator and
// the values of its operands, the operands of + and * in a fixed order.
#include "optimizer/value_numbering.h"

#include <utility>

#include "optimizer/line_fields.h"
#include "optimizer/statement.h"

namespace blocos {

namespace {

bool is_literal(std::string_view operand) { return operand[0] >= '0' && operand[0] <= '9'; }

}  // namespace

std::string_view ValueNumberingPass::line(std::string_view text, std::size_t position) {
  Statement statement = read_statement(text);
  switch (statement.kind) {
    case StatementKind::kJump:
    case StatementKind::kNothing:
      return text;
    case StatementKind::kEverything:
      ++epoch_;
      return text;
    case StatementKind::kMentioned:
      for_each_name(text, [&](std::string_view n) { forget(n, position); });
      return text;
    case StatementKind::kTarget:
      forget(statement.target, position);
      return text;
    case StatementKind::kPlain:
      break;
  }
  std::uint32_t value = statement.op == '='
                            ? value_of(statement.first)
                            : value_of_expression(statement.op, statement.first,
                                                  statement.second, position);
  if (statement.op != '=') {
    if (std::optional<std::uint32_t> holder = oldest_holder(value)) {
      const Name& held = name(*holder);
      scratch_.clear();
      append_rewrite(scratch_, text, held.text, statement.semicolon);
      std::string_view before = text;
      text = texts_->store(scratch_);
      if (log_ != nullptr) {
        log_->reused(position, before, text, held.text, values_[value].computed, held.since);
      }
    }
  }
  assign(statement.target, value, position);
  return text;
}

ValueNumberingPass::Name& ValueNumberingPass::name(std::uint32_t id) {
  if (id >= names_.size()) names_.resize(id + 1);
  return names_[id];
}

std::uint32_t ValueNumberingPass::new_value() {
  values_.emplace_back();
  return static_cast<std::uint32_t>(values_.size() - 1);
}

std::uint32_t ValueNumberingPass::value_of(std::string_view operand) {
  if (is_literal(operand)) return value_of_expression('#', operand, {}, 0);
  std::uint32_t id = name_ids_.id(operand);
  Name& n = name(id);
  if (n.value == kNone || n.epoch != epoch_) {
    n.text = operand;
    n.value = new_value();
    n.epoch = epoch_;
    n.stamp = ++stamps_;
    n.since = 0;
  }
  return n.value;
}

std::uint32_t ValueNumberingPass::value_of_expression(char op, std::string_view first,
                                                      std::string_view second,
                                                      std::size_t position) {
  std::uint64_t a;
  std::uint64_t b = 0;
  if (op == '#') {
    a = name_ids_.id(first);
  } else {
    a = value_of(first);
    if (!second.empty()) b = value_of(second);
    if ((op == '+' || op == '*') && b < a) std::swap(a, b);
  }
  std::uint32_t& value = expressions_[kOperators.find(op)][a << 32 | b];
  if (value == 0) {
    value = new_value() + 1;  // stored as value + 1: 0 is absent
    values_[value - 1].computed = static_cast<std::uint32_t>(position);
  }
  return value - 1;
}

std::optional<std::uint32_t> ValueNumberingPass::oldest_holder(std::uint32_t value) {
  Value& v = values_[value];
  while (v.first_holder != kNone) {
    const Holder& h = holders_[v.first_holder];
    const Name& n = names_[h.name];
    if (n.epoch == epoch_ && n.stamp == h.stamp) return h.name;
    v.first_holder = h.next;
  }
  return std::nullopt;
}

// A variable that already holds the value keeps holding it from when it
// began to: `x = a + b`, `x = b + a` leaves x the holder since the first.
void ValueNumberingPass::assign(std::string_view text, std::uint32_t value,
                                std::size_t position) {
  std::uint32_t id = name_ids_.id(text);
  Name& n = name(id);
  if (n.value == value && n.epoch == epoch_) return;
  n.text = text;
  n.value = value;
  n.epoch = epoch_;
  n.stamp = ++stamps_;
  n.since = position;
  holders_.push_back(Holder{id, n.stamp});
  auto index = static_cast<std::uint32_t>(holders_.size() - 1);
  Value& v = values_[value];
  if (v.first_holder == kNone) {
    v.first_holder = index;
  } else {
    holders_[v.last_holder].next = index;
  }
  v.last_holder = index;
}

void ValueNumberingPass::forget(std::string_view text, std::size_t position) {
  assign(text, new_value(), position);
}

void ValueNumberingPass::end_block() {
  name_ids_.clear();
  names_.clear();
  for (auto& table : expressions_) table.clear();
  values_.clear();
  holders_.clear();
  epoch_ = 0;
  stamps_ = 0;
  own_texts_.reset();
}

}  // namespace blocos
