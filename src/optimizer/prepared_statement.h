// What value numbering reads of a line that follows from the line's text
// alone: its statement, and the keys of the names it looks up. None of it
// depends on the lines before, so it can be made ahead of the pass, on
// other threads.
#pragma once

#include <string_view>

#include "optimizer/statement.h"
#include "text/text_ids.h"

namespace blocos {

struct PreparedStatement {
  Statement statement;
  // Of the statement's texts, where it has them (kPlain: all three, the
  // second for + - * / only; kTarget: the target).
  TextKey target{};
  TextKey first{};
  TextKey second{};
};

// Prepares lines for one pass, whose names' keys it makes: a value, so
// that a copy of it can work on another thread while the pass runs.
class StatementPreparer {
 public:
  explicit StatementPreparer(const TextKeys& keys) : keys_(keys) {}
  // Fills `line` in place with `text` prepared.
  void prepare(std::string_view text, PreparedStatement& line) const {
    line.statement = read_statement(text);
    const Statement& s = line.statement;
    if (s.kind != StatementKind::kPlain && s.kind != StatementKind::kTarget) return;
    line.target = keys_.key(s.target);
    if (s.kind != StatementKind::kPlain) return;
    line.first = keys_.key(s.first);
    if (!s.second.empty()) line.second = keys_.key(s.second);
  }

 private:
  TextKeys keys_;
};

}  // namespace blocos
