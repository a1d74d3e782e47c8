// The expressions still alive in the current block, indexed two ways, as a
// local value-numbering pass keeps them: by the expression itself, to find
// the earliest record a line repeats; and by every name a record depends on
// (its operands' variables and the variable that holds its value), to end
// the records that an assignment touches. Texts are known by small numbers
// (Names), so the indexes hash and compare numbers; each record is made
// once and ended once, each in amortised constant time. The table of
// expressions holds each key in its slot, with what the usual rewrite
// takes from the record heading it: a look-up touches the slot alone. A
// program of distinct expressions keeps, for each line, a record, up to
// two slots and the lists of three names: each is kept small.
//
// The lists of names are kept only where they are read: for the log, which
// tells every record an assignment ends, in order, from the block's first
// end on, and for an assignment that ends the records of a name made from
// some line on. Otherwise an assignment only notes, by its name, that the
// records made before it are ended (`ended_before_`), and a record is
// ended when a look-up meets it or the table of keys would grow: most
// records end with no list touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "optimizer/expression.h"
#include "text/prefetch.h"
#include "text/text_ids.h"
#include "text/unset_allocator.h"

namespace blocos {

// Numbers the distinct texts of a block, from 0.
class Names {
 public:
  // `text` hashed, for the look-ups below: a line hashes each name once.
  TextKey key(std::string_view text) const { return ids_.key(text); }
  const TextKeys& keys() const { return ids_.keys(); }
  void prefetch(const TextKey& key) const { ids_.prefetch(key); }
  std::uint32_t id(const TextKey& key) { return ids_.id(key); }
  std::uint32_t id(std::string_view text) { return ids_.id(text); }
  // The number of the text, or none if it has none yet.
  std::optional<std::uint32_t> find(const TextKey& key) const { return ids_.find(key); }
  std::optional<std::uint32_t> find(std::string_view text) const { return ids_.find(text); }
  // The number of `key`'s text, and whether it was given just now: a name
  // that had none holds no record, nor is an operand of one.
  struct Number {
    std::uint32_t id;
    bool fresh;
  };
  Number number(const TextKey& key) {
    if (std::optional<std::uint32_t> id = ids_.find(key)) return Number{*id, false};
    return Number{ids_.id(key), true};
  }
  std::string_view text(std::uint32_t id) const { return ids_.text(id); }
  void clear() { ids_.clear(); }

 private:
  TextIds ids_;
};

// An expression as the records are looked up by: the numbers of its
// operand texts, and one word (`code`) of its operator (bits 0 to 7),
// whether it is unary (bit 8) and the high bits of its hash (kHashBits),
// from its operands' texts (key_hash): its slot is known, and can be
// fetched, from the hash alone, while their numbers are still being looked
// up.
struct ExpressionKey {
  static constexpr std::uint32_t kHashBits = ~std::uint32_t{0x1FF};

  std::uint32_t operando1 = 0;
  std::uint32_t operando2 = 0;
  std::uint32_t code = 0;

  static ExpressionKey of(std::uint32_t operando1, std::uint32_t operando2, char operacao,
                          bool unary, std::uint32_t hash) {
    return ExpressionKey{operando1, operando2,
                         static_cast<unsigned char>(operacao) | (unary ? 0x100u : 0u) |
                             (hash & kHashBits)};
  }
};

// The hash of the expression whose operands' texts hash to `first` and
// `second` (seeded hashes: what they mix to cannot be told either).
inline std::uint32_t key_hash(std::uint64_t first, std::uint64_t second, char operacao,
                              bool unary) {
  std::uint64_t code = static_cast<unsigned char>(operacao) | (unary ? 0x100u : 0u);
  std::uint64_t mixed = first ^ ((second << 31) | (second >> 33)) * 0x9E3779B97F4A7C15u ^
                        code * 0xC2B2AE3D27D4EB4Fu;
  mixed ^= mixed >> 29;
  mixed *= 0xBF58476D1CE4E5B9u;
  return static_cast<std::uint32_t>(mixed ^ (mixed >> 32));
}

class LiveExpressions {
 public:
  static constexpr std::size_t kForever = SIZE_MAX;
  static constexpr std::uint32_t kNoName = UINT32_MAX;

  // Records the expression `key` whose value `holder` (the number of the
  // recorded variable's text) holds, made by the line at `position`
  // (positions only grow within a block), ended by `holder` or either of
  // `operands` (the names of its operands, neither of them the holder,
  // each once; kNoName for none). `holder_text` is the holder's text when
  // it is short, else unknown.
  // `place` is where earliest() found the key would go, if it was looked up
  // just before.
  struct Place;
  void record(const ExpressionKey& key, std::uint32_t holder, PackedText holder_text,
              const std::uint32_t (&operands)[2], std::size_t position, const Place& place);
  // Starts fetching the slot of the key whose hash is `hash`, to be looked
  // up soon: unless the table fits the nearest cache, where the fetch would
  // cost more than it saves.
  void prefetch(std::uint32_t hash) const {
    if (slot_count_ > kNearSlots) prefetch_to_read(&key_slots_[home(hash, slot_count_)]);
  }

  // A record earliest() found: its number, for position() and holder(),
  // which read the record, and its holder's text, known when it was given
  // for the record heading its key (the usual rewrite reads no record).
  struct Found {
    std::uint32_t record;
    PackedText holder_text;
  };
  // Where a record of a key that earliest() found none of goes in the table
  // of keys, for record() to take while no slot has moved (a line that
  // records its expression probes for it once).
  struct Place {
    std::size_t slot = SIZE_MAX;
    std::uint32_t moves = 0;  // as moves_ was then
  };
  // The earliest live record of `key` made at or after `from`; when there
  // is none, `place` tells where one would go.
  std::optional<Found> earliest(const ExpressionKey& key, std::size_t from,
                                Place* place = nullptr);
  // Of a live record.
  std::size_t position(std::uint32_t record) const { return records_[record].position; }
  // From now on, in a block that hold_at_most() tells is long, keeps
  // every record's position apart from it too, for kept_position():
  // a log reads the position of each record a line reuses, often made long
  // before in a long block, and a record read for it alone would miss the
  // caches, and the translation of its page, each time; 4 bytes a record
  // stay in the caches far longer. A short block's records stay in the
  // caches themselves.
  void keep_positions() { keeps_positions_ = true; }
  std::size_t kept_position(std::uint32_t record) const {
    return positions_apart_ ? positions_[record] : position(record);
  }
  // Starts fetching it, to be read soon.
  void prefetch_kept_position(std::uint32_t record) const {
    if (positions_apart_) {
      prefetch_to_read(&positions_[record]);
    } else {
      prefetch_to_read(&records_[record]);
    }
  }
  std::uint32_t holder(std::uint32_t record) const { return records_[record].holder(); }

  // Ends the live records that depend on `name`, among those made before
  // `before`, or among those made at or after `from`.
  void end_made_before(std::uint32_t name, std::size_t before) {
    if (!listed_) {
      if (ended_ == nullptr) {
        note_end(name, before);
        return;
      }
      list_records();
    }
    // Most names a line assigns hold no live record, nor are an operand of one.
    Ends* list = names_list(name);
    if (list != nullptr && list->tail != kNone) end_records_made_before(list, before);
  }
  void end_made_from(std::uint32_t name, std::size_t from);

  // Forgets every record: the block is over.
  void clear();
  // The block that follows makes at most `records` records: the table of
  // keys is never made larger than they can fill.
  void hold_at_most(std::size_t records);

  // A record that end_made_before or end_made_from ended: the position it
  // was made at, and whether the name was its holder (else an operand's).
  struct Ended {
    std::size_t position;
    bool holder;
  };
  // From now on, adds every record ended by a name to `log`, in order. A
  // block's records are put in their names' lists when one is first ended:
  // a block that ends none keeps no list.
  void log_ends_to(std::vector<Ended>* log) { ended_ = log; }

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // A name's list of links, in the order they were made: its last, the one
  // a new record's link joins, so that a record made reads no older one (a
  // program of distinct names keeps one list a name, so the list is kept in
  // 4 bytes). The first has no `previous`, the last no `next`.
  struct Ends {
    std::uint32_t tail = kNone;
  };
  // A record's entry in the list of one of its names. Entry i of record r
  // is known as 4 r + i, found from it with shifts, not a division.
  struct Link {
    std::uint32_t name = kNoName;
    std::uint32_t previous, next;
  };
  // A record keeps numbers only: its texts are those of its key and holder.
  // The records of a key are a ring from its head, which the table of keys
  // holds: a record's key is its slot's, and the record keeps only the bits
  // of its hash that find that slot, so it fits in 52 bytes (a program of
  // distinct expressions keeps one record a line).
  struct Record {
    std::uint32_t code;            // the hash's kHashBits, and kHeads
    std::uint32_t position;        // lines are numbered in 32 bits
    std::uint32_t previous, next;  // in the ring of its key
    Link links[3];                 // in the lists of its names; the holder's last
    std::uint32_t holder() const { return links[2].name; }
  };
  static constexpr std::uint32_t kHeads = 1;  // it heads its key's ring
  // A slot of the table of keys: a key's operands and code, and the record
  // that heads its ring (kNone: the slot is empty), with that record's holder's
  // text when short, the usual answer to earliest(): 24 bytes, a program
  // of distinct expressions keeps up to two slots a record.
  struct KeySlot {
    std::uint64_t holder = kNoHolderText;  // text and size, see holder_text()
    std::uint32_t operando1 = 0;
    std::uint32_t operando2 = 0;
    std::uint32_t code = 0;
    std::uint32_t head = kNone;
  };
  static_assert(sizeof(KeySlot) == 24, "a key's slot holds no padding");
  static constexpr std::size_t kNearSlots = 1024;  // 24 KiB
  static constexpr std::uint32_t kHashBits = ExpressionKey::kHashBits;
  // A holder's text of up to 7 bytes is kept with its size in the top
  // byte, which its packed bytes leave 0; a longer one, or none, as this.
  static constexpr std::uint64_t kNoHolderText = ~std::uint64_t{0};
  static constexpr unsigned kHolderSizeShift = 56;
  static KeySlot key_slot_of(const ExpressionKey& key, std::uint32_t head, PackedText holder) {
    bool kept = holder.known() && holder.size < sizeof holder.word;
    return KeySlot{
        kept ? holder.word | std::uint64_t{holder.size} << kHolderSizeShift : kNoHolderText,
        key.operando1, key.operando2, key.code, head};
  }
  static PackedText holder_text(const KeySlot& slot) {
    if (slot.holder == kNoHolderText) return PackedText{};
    return PackedText{slot.holder & ((std::uint64_t{1} << kHolderSizeShift) - 1),
                      static_cast<std::uint32_t>(slot.holder >> kHolderSizeShift)};
  }
  // Where the probe for a key whose code or hash is `hash` starts, in a
  // table of `slots` slots: its hash bits scaled to the table, which need
  // not be a power of 2 (a block's table is made no larger than it can
  // fill, see hold_at_most). A table of more than 8 M slots has a home
  // every few slots.
  static std::size_t home(std::uint32_t hash, std::size_t slots) {
    return static_cast<std::size_t>((std::uint64_t{hash & kHashBits} * slots) >> 32);
  }
  static std::size_t next_slot(std::size_t i, std::size_t slots) {
    return i + 1 == slots ? 0 : i + 1;
  }

  // The table of keys, probed linearly.
  std::size_t key_slot(const ExpressionKey& key) const;  // its slot, or the empty one
  void erase_key_slot(std::size_t slot);
  void grow_keys();
  void place_again(std::size_t empty);
  // The size of table that `keys` fill to three slots in four: a slot is
  // large, and the probes of a run mostly stay within a cache line or two.
  static std::size_t slots_for(std::size_t keys) { return (keys * 4 + 2) / 3; }
  // The slot of the key whose ring `record` heads.
  std::size_t headed_slot(std::uint32_t record) const;

  // Room for `records` records, kept out of hold_at_most(), which every
  // block calls.
  [[gnu::noinline]] void hold_records(std::size_t records);
  // A record to fill: one ended earlier, or a new one at the end (kept out
  // of record(), as add_names).
  std::uint32_t take_record();
  void add_record();
  // Puts the new record `id` in the lists of its names.
  void list_record(std::uint32_t id, std::uint32_t holder, const std::uint32_t (&operands)[2]);

  void end_records_made_before(Ends* list, std::size_t before);
  // Without the lists: notes that the records of `name` made before
  // `before` are ended; whether a record is, from the notes of its names;
  // the ended records of the ring of the key in `slot` ended, which may
  // empty the slot or move others into it; and every ended record ended.
  void note_end(std::uint32_t name, std::size_t before);
  void add_notes(std::uint32_t name);  // kept out of note_end, as add_names
  bool noted_ended(const Record& record) const;
  void end_noted_in_ring(std::size_t slot);
  void end_noted();
  void drop_noted(std::vector<KeySlot>& slots);
  // Puts the live records in the lists of their names, which are kept from
  // now on in the block.
  void list_records();
  void end(std::uint32_t record);
  void log_end(std::uint32_t record, std::uint32_t link);
  static std::uint32_t link_id(std::uint32_t record, std::uint32_t entry) {
    return record << 2 | entry;
  }
  static std::uint32_t record_of(std::uint32_t link) { return link >> 2; }
  Link& link(std::uint32_t id) { return records_[record_of(id)].links[id & 3]; }
  void unlink(Link& entry);
  // Adds `entry`, link `link`, to the end of the list of `name`.
  void add_link(Link& entry, std::uint32_t name, std::uint32_t link);
  // Makes room for lists up to that of `name`: kept out of add_link, which
  // each record calls up to three times, so that add_link is made part of
  // its caller.
  void add_names(std::uint32_t name);
  // Makes room for the positions of the records up to `records`, unset:
  // kept out of hold_at_most(), which every block calls, and record().
  [[gnu::noinline]] void add_positions(std::size_t records);
  Ends* names_list(std::uint32_t name) {
    return name < by_name_.size() ? &by_name_[name] : nullptr;
  }

  std::vector<Record> records_;
  std::size_t record_room_ = 0;  // the room hold_records() made, kept apart as slot_count_
  // By record, when positions_apart_, each written as its record is made:
  // room for a block's records is made at its start, in huge pages (read
  // at random, the array would miss the translation of its page as often
  // as the records), and kept for the blocks after.
  std::vector<std::uint32_t, HugeUnsetAllocator<std::uint32_t>> positions_;
  bool keeps_positions_ = false;
  bool positions_apart_ = false;  // in this block
  // The fewest records a block keeps positions apart for: fewer stay in
  // the caches that the pass's tables leave.
  static constexpr std::size_t kRecordsForPositionsApart = std::size_t{1} << 16;
  std::vector<std::uint32_t> free_records_;
  std::vector<KeySlot> key_slots_;
  // Their number, kept apart: the vector's size takes a division by the
  // size of a slot, which every look-up would pay.
  std::size_t slot_count_ = 0;
  std::size_t key_count_ = 0;
  std::size_t most_slots_ = SIZE_MAX;  // what the block's records can fill
  std::vector<Ends> by_name_;  // by name number
  std::vector<Ended>* ended_ = nullptr;
  bool listed_ = false;  // the records are in the lists of their names
  // Without the lists, by name number: the records made before this
  // position are ended.
  std::vector<std::uint32_t> ended_before_;
  std::uint32_t next_position_ = 0;  // one past the last record's position
  std::uint32_t moves_ = 0;  // changes to the table of keys that may move or fill its slots
  bool ends_noted_ = false;  // since the ended records were last ended
};

inline std::size_t LiveExpressions::key_slot(const ExpressionKey& key) const {
  std::size_t slots = slot_count_;
  std::uint32_t code = key.code;
  for (std::size_t i = home(code, slots);; i = next_slot(i, slots)) {
    const KeySlot& slot = key_slots_[i];
    if (slot.head == kNone || (slot.operando1 == key.operando1 &&
                               slot.operando2 == key.operando2 &&
                               slot.code == code)) {
      return i;
    }
  }
}

// A name is noted once it is first assigned: a program of names each
// assigned once notes none.
inline void LiveExpressions::note_end(std::uint32_t name, std::size_t before) {
  if (name >= ended_before_.size()) add_notes(name);
  auto limit = static_cast<std::uint32_t>(std::min<std::size_t>(before, next_position_));
  std::uint32_t& note = ended_before_[name];
  if (limit > note) {
    note = limit;
    ends_noted_ = true;
  }
}

inline bool LiveExpressions::noted_ended(const Record& record) const {
  for (const Link& entry : record.links) {
    // No name, kNoName, is past every note.
    if (entry.name < ended_before_.size() && record.position < ended_before_[entry.name]) {
      return true;
    }
  }
  return false;
}

inline std::optional<LiveExpressions::Found> LiveExpressions::earliest(const ExpressionKey& key,
                                                                       std::size_t from,
                                                                       Place* place) {
  if (slot_count_ == 0) return std::nullopt;
  std::size_t at = key_slot(key);
  if (key_slots_[at].head == kNone) {
    if (place != nullptr) *place = Place{at, moves_};
    return std::nullopt;
  }
  if (!listed_ && ends_noted_) {  // else the look-up touches the slot alone
    const Record& head = records_[key_slots_[at].head];
    if (head.next != key_slots_[at].head || noted_ended(head)) {
      end_noted_in_ring(at);
      at = key_slot(key);
    }
  }
  const KeySlot& slot = key_slots_[at];
  if (slot.head == kNone) {
    if (place != nullptr) *place = Place{at, moves_};
    return std::nullopt;
  }
  if (from == 0 || records_[slot.head].position >= from) {
    return Found{slot.head, holder_text(slot)};
  }
  for (std::uint32_t id = records_[slot.head].next; id != slot.head; id = records_[id].next) {
    if (records_[id].position >= from) return Found{id, PackedText{}};
  }
  return std::nullopt;
}

inline std::uint32_t LiveExpressions::take_record() {
  if (!free_records_.empty()) {
    std::uint32_t id = free_records_.back();
    free_records_.pop_back();
    return id;
  }
  add_record();
  return static_cast<std::uint32_t>(records_.size() - 1);
}

// Made part of the pass that calls it for every line that records.
inline void LiveExpressions::record(const ExpressionKey& key, std::uint32_t holder,
                                    PackedText holder_text, const std::uint32_t (&operands)[2],
                                    std::size_t position, const Place& place) {
  // The test of slots_for(), with no division.
  if ((key_count_ + 1) * 4 > slot_count_ * 3) grow_keys();
  std::uint32_t id = take_record();
  Record& record = records_[id];
  record.position = static_cast<std::uint32_t>(position);
  std::uint32_t code = key.code & kHashBits;
  bool placed = place.slot != SIZE_MAX && place.moves == moves_;
  KeySlot& slot = key_slots_[placed ? place.slot : key_slot(key)];
  ++moves_;
  std::uint32_t head = slot.head;
  if (head == kNone) {
    slot = key_slot_of(key, id, holder_text);
    ++key_count_;
    record.code = code | kHeads;
    record.previous = id;
    record.next = id;
  } else {
    Record& first = records_[head];
    std::uint32_t tail = first.previous;
    records_[tail].next = id;
    first.previous = id;
    record.code = code;
    record.previous = tail;
    record.next = head;
  }
  next_position_ = record.position + 1;
  if (positions_apart_) {
    if (id >= positions_.size()) add_positions(id + 1);  // more records than it was told
    positions_[id] = record.position;
  }
  if (listed_) {
    list_record(id, holder, operands);
    return;
  }
  record.links[0].name = operands[0];
  record.links[1].name = operands[1];
  record.links[2].name = holder;
}

inline void LiveExpressions::add_link(Link& entry, std::uint32_t name, std::uint32_t id) {
  if (name >= by_name_.size()) add_names(name);
  Ends& list = by_name_[name];
  entry = Link{name, list.tail, kNone};
  if (list.tail != kNone) link(list.tail).next = id;
  list.tail = id;
}

// Only the list's last entry is known by the list.
inline void LiveExpressions::unlink(Link& entry) {
  if (entry.previous != kNone) link(entry.previous).next = entry.next;
  if (entry.next != kNone) {
    link(entry.next).previous = entry.previous;
  } else {
    by_name_[entry.name].tail = entry.previous;
  }
  entry.name = kNoName;
}

}  // namespace blocos
