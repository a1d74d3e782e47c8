// The line mix of the three-address code: temporaries computing expressions
// (some of them repeats of recent ones), variables computing expressions or
// taking a temporary's value, counters stepping, and constants.
#include "three_address_code.h"

namespace blocos_bench {

namespace {
constexpr char kOperations[] = "+-*/";
}

void ThreeAddressCode::append_line(std::string& out) {
  int kind = pick(100);
  if (kind < 60) {
    const Expression& e = next_expression();
    std::string target = new_temporary();
    append_assignment(out, target, e.first + ' ' + e.operation + ' ' + e.second, e.pascal);
  } else if (kind < 72) {
    const Expression& e = next_expression();
    append_assignment(out, variable(), e.first + ' ' + e.operation + ' ' + e.second, e.pascal);
  } else if (kind < 86) {
    append_assignment(out, variable(), recent_temporary(), chance(10));
  } else if (kind < 94) {
    std::string counter = variable();
    append_assignment(out, counter, counter + " + 1", chance(10));
  } else {
    append_assignment(out, variable(), std::to_string(pick(10)), chance(10));
  }
}

void ThreeAddressCode::append_value(std::string& out) {
  if (chance(25)) out += std::to_string(pick(100));
  else out += variable();
}

// A repeat of one of the recent expressions, or a new one that joins them.
const ThreeAddressCode::Expression& ThreeAddressCode::next_expression() {
  if (recent_.size() == kRecentExpressions && chance(40)) {
    return recent_[pick(static_cast<int>(recent_.size()))];
  }
  if (recent_.size() < kRecentExpressions) {
    recent_.push_back(fresh_expression());
    return recent_.back();
  }
  std::size_t slot = oldest_;
  oldest_ = (oldest_ + 1) % kRecentExpressions;
  recent_[slot] = fresh_expression();
  return recent_[slot];
}

ThreeAddressCode::Expression ThreeAddressCode::fresh_expression() {
  Expression e;
  e.first = chance(40) ? recent_temporary() : variable();
  if (chance(20)) e.second = std::to_string(1 << pick(4));
  else e.second = chance(30) ? recent_temporary() : variable();
  e.operation = kOperations[pick(4)];
  e.pascal = chance(10);
  if (e.pascal) e.second += ';';
  return e;
}

std::string ThreeAddressCode::variable() {
  return std::string(1, static_cast<char>('a' + pick(26)));
}

std::string ThreeAddressCode::recent_temporary() {
  if (temporaries_.empty()) return variable();
  return temporaries_[pick(static_cast<int>(temporaries_.size()))];
}

std::string ThreeAddressCode::new_temporary() {
  std::string name = 't' + std::to_string(next_temporary_);
  next_temporary_ = (next_temporary_ + 1) % kTemporaries;
  if (temporaries_.size() == kRecentTemporaries) temporaries_.erase(temporaries_.begin());
  temporaries_.push_back(name);
  return name;
}

// Writes `target`, the assignment sign and `right_side`, whose words are
// separated by single blanks. Compact lines drop the blanks.
void ThreeAddressCode::append_assignment(std::string& out, const std::string& target,
                                         const std::string& right_side, bool pascal) {
  if (pascal) {
    out += target + " := " + right_side;
    if (right_side.back() != ';') out += ';';
  } else if (chance(75)) {
    out += target + " = " + right_side;
  } else {
    out += target + '=';
    for (char c : right_side) {
      if (c != ' ') out += c;
    }
  }
  out += '\n';
}

}  // namespace blocos_bench
