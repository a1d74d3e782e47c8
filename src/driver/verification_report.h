// What --verificar prints: a line for each block the checker could not
// prove, then the summary.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "checker/checker.h"
#include "leaders/leaders.h"

namespace blocos {

// The optimized program's lines, kept as they are written for the checker.
class KeptLines {
 public:
  void add(std::string_view line) {
    text_.append(line);
    ends_.push_back(text_.size());
  }
  std::size_t size() const { return ends_.size(); }
  std::string_view line(std::size_t number) const {  // 1-based
    std::size_t begin = number == 1 ? 0 : ends_[number - 2];
    return std::string_view(text_).substr(begin, ends_[number - 1] - begin);
  }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
};

// The blocks the leaders cut the program into, block 1 from line 1.
std::vector<Block> blocks_of(const LeaderList& raiz, std::size_t line_count);

// Prints the verification; gives whether every block was proved.
bool print_verification(const Verification& verification, std::ostream& out);

}  // namespace blocos
