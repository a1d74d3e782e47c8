// The live expressions of a block and their two indexes.
#include "live_expressions.h"

namespace blocos {

namespace {

// A free slot of `pool`: one given back earlier, or a new one at the end.
template <typename T>
std::uint32_t take_slot(std::vector<T>& pool, std::vector<std::uint32_t>& free) {
  if (!free.empty()) {
    std::uint32_t slot = free.back();
    free.pop_back();
    return slot;
  }
  pool.emplace_back();
  return static_cast<std::uint32_t>(pool.size() - 1);
}

}  // namespace

void LiveExpressions::record(const se& expression, const ExpressionKey& key,
                             const std::uint32_t (&names)[3], std::size_t position) {
  std::uint32_t id = take_slot(records_, free_records_);
  Ends& list = by_key_[key];
  records_[id] = Record{expression, key, position, list.tail, kNone, {kNone, kNone, kNone}};
  if (list.tail != kNone) records_[list.tail].next = id;
  else list.head = id;
  list.tail = id;
  for (int i = 0; i < 3; ++i) {
    if (names[i] != kNoName) records_[id].links[i] = add_link(names[i], id);
  }
}

std::uint32_t LiveExpressions::add_link(std::uint32_t name, std::uint32_t record) {
  std::uint32_t id = take_slot(links_, free_links_);
  if (name >= by_name_.size()) by_name_.resize(name + 1);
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

void LiveExpressions::end_made_before(std::uint32_t name, std::size_t before) {
  Ends* list = names_list(name);
  while (list != nullptr && list->head != kNone) {
    std::uint32_t record = links_[list->head].record;
    if (records_[record].position >= before) return;
    log_end(record, list->head);
    end(record);
  }
}

void LiveExpressions::end_made_from(std::uint32_t name, std::size_t from) {
  Ends* list = names_list(name);
  while (list != nullptr && list->tail != kNone) {
    std::uint32_t record = links_[list->tail].record;
    if (records_[record].position < from) return;
    log_end(record, list->tail);
    end(record);
  }
}

void LiveExpressions::log_end(std::uint32_t record, std::uint32_t link) {
  if (ended_ == nullptr) return;
  // names[2], the holder, has links[2].
  ended_->push_back(Ended{records_[record].position, records_[record].links[2] == link});
}

void LiveExpressions::end(std::uint32_t id) {
  Record& record = records_[id];
  for (std::uint32_t link : record.links) {
    if (link != kNone) unlink(link);
  }
  if (record.previous != kNone) records_[record.previous].next = record.next;
  if (record.next != kNone) records_[record.next].previous = record.previous;
  Ends& list = *by_key_.find(record.key);
  if (list.head == id) list.head = record.next;
  if (list.tail == id) list.tail = record.previous;
  if (list.head == kNone) by_key_.erase(record.key);
  free_records_.push_back(id);
}

void LiveExpressions::unlink(std::uint32_t id) {
  Link& link = links_[id];
  if (link.previous != kNone) links_[link.previous].next = link.next;
  if (link.next != kNone) links_[link.next].previous = link.previous;
  Ends& list = by_name_[link.name];
  if (list.head == id) list.head = link.next;
  if (list.tail == id) list.tail = link.previous;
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
