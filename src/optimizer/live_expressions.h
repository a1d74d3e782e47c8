// The expressions still alive in the current block, indexed two ways, as a
// local value-numbering pass keeps them: by the expression itself, to find
// the earliest record a line repeats; and by every name a record depends on
// (its operands' variables and the variable that holds its value), to end
// the records that an assignment touches. Texts are known by small numbers
// (Names), so the indexes hash and compare numbers; each record is made
// once and ended once, each in amortised constant time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "optimizer/expression.h"
#include "text/flat_map.h"
#include "text/text_hash.h"

namespace blocos {

// Numbers the distinct texts of a block, from 0.
class Names {
 public:
  std::uint32_t id(std::string_view text) {
    std::uint32_t& id = ids_[text];
    if (id == 0) id = static_cast<std::uint32_t>(ids_.size());
    return id - 1;
  }
  // The number of `text`, or none if it has none yet.
  std::optional<std::uint32_t> find(std::string_view text) const {
    const std::uint32_t* id = ids_.find(text);
    if (id == nullptr) return std::nullopt;
    return *id - 1;
  }
  void clear() { ids_.clear(); }

 private:
  FlatMap<std::string_view, std::uint32_t, TextHash> ids_;  // id + 1
};

// An expression as the records are looked up by: the numbers of its
// operand texts, and its operator.
struct ExpressionKey {
  std::uint32_t operando1 = 0;
  std::uint32_t operando2 = 0;
  char operacao = 0;
  bool operator==(const ExpressionKey& other) const {
    return operando1 == other.operando1 && operando2 == other.operando2 &&
           operacao == other.operacao;
  }
};

struct ExpressionKeyHash {
  std::size_t operator()(const ExpressionKey& key) const {
    return mix((static_cast<std::uint64_t>(key.operando1) << 32) | key.operando2,
               static_cast<unsigned char>(key.operacao));
  }
};

class LiveExpressions {
 public:
  static constexpr std::size_t kForever = SIZE_MAX;
  static constexpr std::uint32_t kNoName = UINT32_MAX;

  // Records `expression`, made by the line at `position` (positions only
  // grow within a block), under `key`, ended by any of `names` (the names of
  // its operands and its holder, each once; kNoName for none).
  void record(const se& expression, const ExpressionKey& key,
              const std::uint32_t (&names)[3], std::size_t position);

  struct Found {
    se expression;
    std::size_t position;
  };
  // The earliest live record of `key` made at or after `from`.
  std::optional<Found> earliest(const ExpressionKey& key, std::size_t from) const;

  // Ends the live records that depend on `name`, among those made before
  // `before`, or among those made at or after `from`.
  void end_made_before(std::uint32_t name, std::size_t before);
  void end_made_from(std::uint32_t name, std::size_t from);

  // Forgets every record: the block is over.
  void clear();

  // A record that end_made_before or end_made_from ended: the position it
  // was made at, and whether the name was its holder (else an operand's).
  struct Ended {
    std::size_t position;
    bool holder;
  };
  // From now on, adds every record ended by a name to `log`, in order.
  void log_ends_to(std::vector<Ended>* log) { ended_ = log; }

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // A list of records or of name links, in the order they were made.
  struct Ends {
    std::uint32_t head = kNone;
    std::uint32_t tail = kNone;
  };
  struct Record {
    se expression;
    ExpressionKey key;
    std::size_t position;
    std::uint32_t previous, next;  // in the list of its key
    std::uint32_t links[3];        // its entries in the lists of its names
  };
  // A record's entry in the list of one of its names.
  struct Link {
    std::uint32_t name;
    std::uint32_t record;
    std::uint32_t previous, next;
  };

  void end(std::uint32_t record);
  void log_end(std::uint32_t record, std::uint32_t link);
  void unlink(std::uint32_t link);
  std::uint32_t add_link(std::uint32_t name, std::uint32_t record);
  Ends* names_list(std::uint32_t name) {
    return name < by_name_.size() ? &by_name_[name] : nullptr;
  }

  std::vector<Record> records_;
  std::vector<std::uint32_t> free_records_;
  std::vector<Link> links_;
  std::vector<std::uint32_t> free_links_;
  FlatMap<ExpressionKey, Ends, ExpressionKeyHash> by_key_;
  std::vector<Ends> by_name_;  // by name number
  std::vector<Ended>* ended_ = nullptr;
};

}  // namespace blocos
