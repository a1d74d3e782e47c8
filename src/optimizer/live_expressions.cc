// The live expressions of a block and their two indexes.
#include "live_expressions.h"

#include <algorithm>

#include "text/huge_pages.h"

namespace blocos {

void LiveExpressions::add_record() { records_.push_back(Record{}); }

void LiveExpressions::list_record(std::uint32_t id, std::uint32_t holder,
                                  const std::uint32_t (&operands)[2]) {
  Record& record = records_[id];
  for (std::uint32_t i = 0; i < 2; ++i) {
    if (operands[i] != kNoName) {
      add_link(record.links[i], operands[i], link_id(id, i));
    } else {
      record.links[i].name = kNoName;
    }
  }
  add_link(record.links[2], holder, link_id(id, 2));
}

void LiveExpressions::add_notes(std::uint32_t name) { ended_before_.resize(name + 1); }

void LiveExpressions::end_noted_in_ring(std::size_t slot) {
  std::uint32_t head = key_slots_[slot].head;
  std::uint32_t id = head;
  do {
    std::uint32_t next = records_[id].next;
    bool last = next == head;
    if (noted_ended(records_[id])) end(id);
    id = next;
    if (last) return;
  } while (true);
}

// Ending a record touches its key's slot and ring alone, so the records
// are ended in the order of their numbers.
void LiveExpressions::end_noted() {
  const auto count = static_cast<std::uint32_t>(records_.size());
  for (std::uint32_t id = 0; id < count; ++id) {
    Record& record = records_[id];
    if (record.holder() != kNoName && noted_ended(record)) end(id);
  }
  ends_noted_ = false;
}

// The slots are about to be put in a new table: a ring is cut where it
// stands, and a slot whose ring ends whole is emptied, with no other slot
// moved.
void LiveExpressions::drop_noted(std::vector<KeySlot>& slots) {
  auto drop = [this](Record& record, std::uint32_t id) {
    record.code = 0;
    for (Link& entry : record.links) entry.name = kNoName;
    free_records_.push_back(id);
  };
  for (KeySlot& slot : slots) {
    if (slot.head == kNone) continue;
    std::uint32_t head = slot.head;
    // Most keys have one record: its ring needs no mending.
    if (Record& only = records_[head]; only.next == head) {
      if (!noted_ended(only)) continue;
      drop(only, head);
      slot.head = kNone;
      --key_count_;
      continue;
    }
    std::uint32_t id = head;
    std::uint32_t kept = kNone;  // the first record kept
    do {
      Record& record = records_[id];
      std::uint32_t next = record.next;
      if (noted_ended(record)) {
        records_[record.previous].next = next;
        records_[next].previous = record.previous;
        drop(record, id);
      } else if (kept == kNone) {
        kept = id;
      }
      id = next;
    } while (id != head);
    if (kept == head) continue;
    slot.head = kept;
    slot.holder = kNoHolderText;
    if (kept == kNone) {
      --key_count_;
    } else {
      records_[kept].code |= kHeads;
    }
  }
  ends_noted_ = false;
}

// A record's entries join its names' lists in the order of the records'
// positions, as if each had been made with its lists kept.
void LiveExpressions::list_records() {
  end_noted();
  std::vector<std::uint32_t> live;
  const auto count = static_cast<std::uint32_t>(records_.size());
  for (std::uint32_t id = 0; id < count; ++id) {
    if (records_[id].holder() != kNoName) live.push_back(id);
  }
  std::sort(live.begin(), live.end(), [this](std::uint32_t a, std::uint32_t b) {
    return records_[a].position < records_[b].position;
  });
  listed_ = true;
  for (std::uint32_t id : live) {
    Record& record = records_[id];
    for (std::uint32_t i = 0; i < 3; ++i) {
      if (record.links[i].name != kNoName) {
        add_link(record.links[i], record.links[i].name, link_id(id, i));
      }
    }
  }
}

// Backward shift: later heads of the run move into the hole when their home
// slot does not lie between the hole and them.
void LiveExpressions::erase_key_slot(std::size_t hole) {
  std::size_t slots = slot_count_;
  for (std::size_t next = next_slot(hole, slots); key_slots_[next].head != kNone;
       next = next_slot(next, slots)) {
    std::size_t home = this->home(key_slots_[next].code, slots);
    bool stays = hole < next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (stays) continue;
    key_slots_[hole] = key_slots_[next];
    hole = next;
  }
  key_slots_[hole].head = kNone;
  --key_count_;
  ++moves_;
}

// The table doubles, until a doubling more would pass what the block can
// fill: it is then made that size at once, so that it never holds its two
// largest sizes at the same time.
// Without the lists the ended records are ended first: if the live ones
// fill no more than an eighth of the table, it keeps its size, and the
// next such sweep is more than half a table of records away.
void LiveExpressions::grow_keys() {
  ++moves_;
  if (!listed_ && ends_noted_ && !key_slots_.empty()) {
    std::size_t empty = 0;  // one the probes before the sweep stop at
    while (key_slots_[empty].head != kNone) ++empty;
    drop_noted(key_slots_);
    if ((key_count_ + 1) * 8 <= key_slots_.size()) {
      place_again(empty);
      return;
    }
  }
  std::vector<KeySlot> old = std::move(key_slots_);
  std::size_t slots = old.empty() ? 16 : old.size() * 2;
  if (slots * 2 > most_slots_ && most_slots_ > old.size()) {
    slots = std::max(most_slots_, slots_for(key_count_ + 1));
  }
  fill_in_huge_pages(key_slots_, slots, KeySlot{});
  slot_count_ = slots;
  for (const KeySlot& slot : old) {
    if (slot.head == kNone) continue;
    std::size_t i = home(slot.code, slots);
    while (key_slots_[i].head != kNone) i = next_slot(i, slots);
    key_slots_[i] = slot;
  }
}

// The slots a sweep emptied broke the probes that passed them: every key
// is probed for again, in the table's order from `empty`, which no probe
// passed. A key's probe then only passes keys already placed again, or
// slots left empty, and ends at or before its slot, with no second table.
void LiveExpressions::place_again(std::size_t empty) {
  std::size_t slots = key_slots_.size();
  for (std::size_t i = next_slot(empty, slots); i != empty; i = next_slot(i, slots)) {
    if (key_slots_[i].head == kNone) continue;
    KeySlot slot = key_slots_[i];
    key_slots_[i].head = kNone;
    std::size_t at = home(slot.code, slots);
    while (key_slots_[at].head != kNone) at = next_slot(at, slots);
    key_slots_[at] = slot;
  }
}

void LiveExpressions::hold_at_most(std::size_t records) {
  most_slots_ = std::max(slots_for(records), std::size_t{16});
  // Most blocks after the longest so far ask for no more room.
  if (records > record_room_) hold_records(records);
  if (!keeps_positions_ || !records_.empty()) return;  // the records made keep how theirs are
  positions_apart_ = records >= kRecordsForPositionsApart;
  if (positions_apart_ && positions_.size() < records) add_positions(records);
}

// The room is made at once, so the records never move as they are made:
// an array that doubled would hold its old room and its new at once.
void LiveExpressions::hold_records(std::size_t records) {
  records_.reserve(records);
  record_room_ = records_.capacity();
}

void LiveExpressions::add_positions(std::size_t records) { positions_.resize(records); }

std::size_t LiveExpressions::headed_slot(std::uint32_t record) const {
  std::size_t slots = slot_count_;
  std::size_t i = home(records_[record].code, slots);
  while (key_slots_[i].head != record) i = next_slot(i, slots);
  return i;
}

void LiveExpressions::add_names(std::uint32_t name) { by_name_.resize(name + 1); }

// The records to end are the list's first ones: they are found from its
// last, and told in the order they were made. The list is cut before the
// first one it keeps, so the ended records leave it with no entry of it
// mended one by one.
void LiveExpressions::end_records_made_before(Ends* list, std::size_t before) {
  std::uint32_t kept = kNone;  // the first entry the list keeps
  std::uint32_t id = list->tail;
  while (id != kNone && records_[record_of(id)].position >= before) {
    kept = id;
    id = link(id).previous;
  }
  if (id == kNone) return;
  if (kept == kNone) {
    list->tail = kNone;
  } else {
    link(kept).previous = kNone;
  }
  const std::size_t told = ended_ != nullptr ? ended_->size() : 0;
  while (id != kNone) {
    Link& entry = link(id);
    std::uint32_t previous = entry.previous;
    entry.name = kNoName;  // out of the list already
    log_end(record_of(id), id);
    end(record_of(id));
    id = previous;
  }
  if (ended_ != nullptr) std::reverse(ended_->begin() + told, ended_->end());
}

void LiveExpressions::end_made_from(std::uint32_t name, std::size_t from) {
  if (!listed_) list_records();
  Ends* list = names_list(name);
  while (list != nullptr && list->tail != kNone) {
    std::uint32_t tail = list->tail;
    std::uint32_t record = record_of(tail);
    if (records_[record].position < from) return;
    log_end(record, tail);
    end(record);
  }
}

void LiveExpressions::log_end(std::uint32_t record, std::uint32_t link) {
  if (ended_ == nullptr) return;
  // The holder has entry 2 of its record.
  ended_->push_back(Ended{records_[record].position, (link & 3) == 2});
}

void LiveExpressions::end(std::uint32_t id) {
  Record& record = records_[id];
  for (std::uint32_t i = 0; i < 3; ++i) {
    if (record.links[i].name == kNoName) continue;
    if (listed_) {
      unlink(record.links[i]);
    } else {
      record.links[i].name = kNoName;
    }
  }
  if (record.code & kHeads) {
    std::size_t slot = headed_slot(id);
    if (record.next == id) {
      erase_key_slot(slot);
    } else {
      key_slots_[slot].head = record.next;
      // The new head's text is not kept with it: its holder's text is read.
      key_slots_[slot].holder = kNoHolderText;
      records_[record.next].code |= kHeads;
    }
  }
  records_[record.previous].next = record.next;
  records_[record.next].previous = record.previous;
  record.code = 0;
  free_records_.push_back(id);
}

// The table of keys is emptied slot by slot, the heads' slots only, so a
// short block after a long one does not pay for the long one's table;
// unless the records were many for the table, when emptying every slot
// costs less than finding theirs.
void LiveExpressions::clear() {
  if (records_.size() * 8 >= slot_count_) {
    for (KeySlot& slot : key_slots_) slot.head = kNone;
  } else {
    const auto count = static_cast<std::uint32_t>(records_.size());
    for (std::uint32_t id = 0; id < count; ++id) {
      if (records_[id].code & kHeads) key_slots_[headed_slot(id)].head = kNone;
    }
  }
  key_count_ = 0;
  records_.clear();
  free_records_.clear();
  by_name_.clear();
  listed_ = false;
  ended_before_.clear();
  next_position_ = 0;
  ends_noted_ = false;
  ++moves_;
}

}  // namespace blocos
