// The live expressions of a block and their two indexes.
#include "live_expressions.h"

#include "optimizer/line_fields.h"

namespace blocos {

void LiveExpressions::record(const se& expression, std::size_t position) {
  std::uint32_t id;
  if (!free_records_.empty()) {
    id = free_records_.back();
    free_records_.pop_back();
  } else {
    id = static_cast<std::uint32_t>(records_.size());
    records_.emplace_back();
  }
  Ends& key = by_key_[ExpressionKey{expression.operando1, expression.operando2,
                                    expression.operacao}];
  records_[id] = Record{expression, position, key.tail, kNone, {kNone, kNone, kNone}};
  if (key.tail != kNone) records_[key.tail].next = id;
  else key.head = id;
  key.tail = id;

  std::string_view names[3] = {operand_name(expression.operando1),
                               operand_name(expression.operando2), expression.operador};
  for (int i = 0; i < 3; ++i) {
    bool repeated = (i > 0 && names[i] == names[0]) || (i > 1 && names[i] == names[1]);
    if (!names[i].empty() && !repeated) records_[id].links[i] = add_link(names[i], id);
  }
}

std::uint32_t LiveExpressions::add_link(std::string_view name, std::uint32_t record) {
  std::uint32_t id;
  if (!free_links_.empty()) {
    id = free_links_.back();
    free_links_.pop_back();
  } else {
    id = static_cast<std::uint32_t>(links_.size());
    links_.emplace_back();
  }
  Ends& list = by_name_[name];
  links_[id] = Link{name, record, list.tail, kNone};
  if (list.tail != kNone) links_[list.tail].next = id;
  else list.head = id;
  list.tail = id;
  return id;
}

std::optional<LiveExpressions::Found> LiveExpressions::earliest(
    const ExpressionKey& key, std::size_t from) const {
  const Ends* list = by_key_.find(key);
  if (list == nullptr) return std::nullopt;
  for (std::uint32_t id = list->head; id != kNone; id = records_[id].next) {
    if (records_[id].position >= from) {
      return Found{records_[id].expression, records_[id].position};
    }
  }
  return std::nullopt;
}

void LiveExpressions::end_made_before(std::string_view target, std::size_t before) {
  for (;;) {
    const Ends* list = by_name_.find(target);
    if (list == nullptr) return;
    std::uint32_t record = links_[list->head].record;
    if (records_[record].position >= before) return;
    end(record);
  }
}

void LiveExpressions::end_made_from(std::string_view target, std::size_t from) {
  for (;;) {
    const Ends* list = by_name_.find(target);
    if (list == nullptr) return;
    std::uint32_t record = links_[list->tail].record;
    if (records_[record].position < from) return;
    end(record);
  }
}

void LiveExpressions::end(std::uint32_t id) {
  Record& record = records_[id];
  for (std::uint32_t link : record.links) {
    if (link != kNone) unlink(link);
  }
  ExpressionKey key{record.expression.operando1, record.expression.operando2,
                    record.expression.operacao};
  if (record.previous != kNone) records_[record.previous].next = record.next;
  if (record.next != kNone) records_[record.next].previous = record.previous;
  Ends& list = *by_key_.find(key);
  if (list.head == id) list.head = record.next;
  if (list.tail == id) list.tail = record.previous;
  if (list.head == kNone) by_key_.erase(key);
  free_records_.push_back(id);
}

void LiveExpressions::unlink(std::uint32_t id) {
  Link& link = links_[id];
  if (link.previous != kNone) links_[link.previous].next = link.next;
  if (link.next != kNone) links_[link.next].previous = link.previous;
  Ends& list = *by_name_.find(link.name);
  if (list.head == id) list.head = link.next;
  if (list.tail == id) list.tail = link.previous;
  if (list.head == kNone) by_name_.erase(link.name);
  free_links_.push_back(id);
}

void LiveExpressions::clear() {
  records_.clear();
  free_records_.clear();
  links_.clear();
  free_links_.clear();
  by_key_.clear();
  by_name_.clear();
}

}  // namespace blocos
