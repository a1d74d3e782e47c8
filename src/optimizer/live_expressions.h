// The expressions still alive in the current block, indexed two ways, as a
// local value-numbering pass keeps them: by the expression itself, to find
// the earliest record a line repeats; and by every name a record depends on
// (its operands' variables and the variable that holds its value), to end
// the records that an assignment touches. Each record is made once and
// ended once, each in amortised constant time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "optimizer/optimizer.h"
#include "text/flat_map.h"

namespace blocos {

// What a record is looked up by: its operand texts and operator.
struct ExpressionKey {
  std::string_view operando1;
  std::string_view operando2;
  char operacao = 0;
  bool operator==(const ExpressionKey& other) const {
    return operacao == other.operacao && operando1 == other.operando1 &&
           operando2 == other.operando2;
  }
};

struct ExpressionKeyHash {
  std::size_t operator()(const ExpressionKey& key) const {
    std::hash<std::string_view> hash;
    return (hash(key.operando1) * 31 + hash(key.operando2)) * 31 +
           static_cast<unsigned char>(key.operacao);
  }
};

class LiveExpressions {
 public:
  static constexpr std::size_t kForever = SIZE_MAX;

  // Records `expression`, made by the line at `position`. Positions only
  // grow within a block.
  void record(const se& expression, std::size_t position);

  // The earliest live record of `key` made at or after `from`.
  struct Found {
    se expression;
    std::size_t position;
  };
  std::optional<Found> earliest(const ExpressionKey& key, std::size_t from) const;

  // Ends the live records that a line assigning `target` ends, among those
  // made before `before`, or among those made at or after `from`.
  void end_made_before(std::string_view target, std::size_t before);
  void end_made_from(std::string_view target, std::size_t from);

  // Forgets every record: the block is over.
  void clear();

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // A list of records or of name links, in the order they were made.
  struct Ends {
    std::uint32_t head = kNone;
    std::uint32_t tail = kNone;
  };
  struct Record {
    se expression;
    std::size_t position;
    std::uint32_t previous, next;  // in the list of its key
    std::uint32_t links[3];        // its entries in the lists of its names
  };
  // A record's entry in the list of one of its names.
  struct Link {
    std::string_view name;
    std::uint32_t record;
    std::uint32_t previous, next;
  };

  void end(std::uint32_t record);
  void unlink(std::uint32_t link);
  std::uint32_t add_link(std::string_view name, std::uint32_t record);

  std::vector<Record> records_;
  std::vector<std::uint32_t> free_records_;
  std::vector<Link> links_;
  std::vector<std::uint32_t> free_links_;
  FlatMap<ExpressionKey, Ends, ExpressionKeyHash> by_key_;
  FlatMap<std::string_view, Ends> by_name_;
};

}  // namespace blocos
