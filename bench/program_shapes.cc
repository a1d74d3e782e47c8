// Building the benchmark's programs line by line from the three-address code.
#include "program_shapes.h"

#include <algorithm>
#include <vector>

#include "hostile_shapes.h"
#include "three_address_code.h"

namespace blocos_bench {

namespace {

// Builds program text from a seed and a line count, drawing each choice from one ThreeAddressCode
// generator. Draws are consumed in sequence, so adding, dropping or moving one changes the text
// that follows it. The generators share one signature, which lets shape_named hand any of them out
// as a plain function pointer.
constexpr int kMaxLabels = 99999;
constexpr int kJumpReach = 16;  // how many labels away a jump may go

class JumpProgram {
 public:
  // One label per ten lines, within limits: 3000 lines give 300 labels, 5 lines give 1 rather than
  // 0, and 1000000 lines give 99999.
  JumpProgram(std::uint32_t seed, int lines)
      : code_(seed), lines_(lines), labels_(std::clamp(lines / 10, 1, kMaxLabels)) {}

  std::string text() {
    std::string out;
    out.reserve(static_cast<std::size_t>(lines_) * 12);
    // The first jump falls on one of the first five lines; after that, one to five plain lines
    // separate two jumps.
    int until_jump = 1 + code_.pick(5);
    for (int line = 0; line < lines_; ++line) {
      append_label_if_due(out, line);
      if (--until_jump > 0) {
        code_.append_line(out);
        continue;
      }
      append_jump(out);
      until_jump = 2 + code_.pick(5);
    }
    return out;
  }

 private:
  // Spreads the labels evenly: line `line` (from 0) carries the next label
  // when the share of labels due by its end has grown past those placed.
  void append_label_if_due(std::string& out, int line) {
    // With 3000 lines and 300 labels, the line numbered 9 gives 10 * 300 / 3000 = 1 and carries
    // L1. The last line makes every label due, so a forward jump finds its target. The product is
    // taken in long long because 10^7 lines times 99999 labels overflows an int.
    long long due = (static_cast<long long>(line) + 1) * labels_ / lines_;
    if (due <= placed_) return;
    ++placed_;
    out += 'L' + std::to_string(placed_) + ": ";
  }

  void append_jump(std::string& out) {
    // Before the first label a jump can only go forward, and after the last only backward.
    bool backward = placed_ > 0 && (placed_ == labels_ || code_.chance(40));
    // With placed_ at 20, a backward jump picks L5 to L20 and a forward one L21 to L36, both cut
    // to the labels that exist.
    int target = backward ? std::max(1, placed_ - code_.pick(kJumpReach))
                          : std::min(labels_, placed_ + 1 + code_.pick(kJumpReach));
    if (code_.chance(35)) {
      out += "if ";
      code_.append_value(out);
      out += code_.chance(50) ? " < " : " > ";
      code_.append_value(out);
      out += ' ';
    }
    out += "goto L" + std::to_string(target) + '\n';
  }

  ThreeAddressCode code_;
  int lines_;
  int labels_;
  int placed_ = 0;
};

}  // namespace

std::string straight_line_program(std::uint32_t seed, int lines) {
  ThreeAddressCode code(seed);
  std::string out;
  out.reserve(static_cast<std::size_t>(lines) * 12);
  for (int line = 0; line < lines; ++line) code.append_line(out);
  return out;
}

std::string jump_program(std::uint32_t seed, int lines) {
  return JumpProgram(seed, lines).text();
}

std::string single_assignment_program(std::uint32_t seed, int lines) {
  ThreeAddressCode code(seed);
  std::vector<std::string> expressions;
  std::string out;
  out.reserve(static_cast<std::size_t>(lines) * 16);
  auto operand = [&](int made) {
    if (made == 0 || code.chance(50)) return std::string(1, static_cast<char>('a' + code.pick(26)));
    return "t" + std::to_string(code.pick(made));
  };
  for (int line = 0; line < lines; ++line) {
    // The first line must add an expression, or the pick below would have an empty list. Later
    // picks range over the whole list, which is what makes repeats, near or far.
    if (expressions.empty() || code.chance(70)) {
      expressions.push_back(operand(line) + "+-*/"[code.pick(4)] + operand(line));
    }
    out += "t" + std::to_string(line) + "=" +
           expressions[static_cast<std::size_t>(code.pick(static_cast<int>(expressions.size())))] +
           "\n";
  }
  return out;
}

// An unknown name gives nullptr, so the result must be tested before it is called.
ShapeFunction shape_named(std::string_view name) {
  if (name == "fresh") return single_assignment_program;
  if (name == "block") return straight_line_program;
  if (name == "jumps") return jump_program;
  if (name == "chain") return chained_rewrites;
  if (name == "collide") return colliding_names;
  if (name == "distinct") return distinct_expressions;
  if (name == "longlabel") return long_label;
  if (name == "empty") return empty_lines;
  if (name == "labels") return distinct_labels;
  if (name == "prefix") return prefix_labels;
  if (name == "labelled") return labelled_lines;
  return nullptr;
}

}  // namespace blocos_bench
