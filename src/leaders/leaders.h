// Basic-block leaders: the lines that begin a block, kept in line order, and
// the detection that finds them from the program's jumps and labels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "text/program.h"

namespace blocos {

// One leader, not a block (doc/glossary.md). `lider` is the text recorded
// for it: the whole line for the line after a jump, the line from the label
// on for a jump target. It views the program's text, which outlives the list.
struct bloco_basico {
  std::string_view lider;
  std::size_t linha;  // 1-based line number
};

// The leader list, `raiz` where it is passed (the "root" that headed it when
// it was a linked list, not a tree): ascending line numbers, each at most
// once.
class LeaderList {
 public:
  // Records a leader; a line already present keeps its first text.
  void insere_bloco_basico(std::string_view lider, std::size_t linha);
  void reserve(std::size_t leaders) { leaders_.reserve(leaders); }
  const std::vector<bloco_basico>& leaders() const { return leaders_; }

 private:
  std::vector<bloco_basico> leaders_;
};

// The label a jump names: the word after the one that begins at `goto_at`,
// less its line feed. None when nothing but blanks follows that word.
std::optional<std::string_view> jump_label(std::string_view line,
                                           std::size_t goto_at);

// A label that a line carries in front of its text. The leading labels of
// a line are read from its start: after blanks, a word of characters other
// than blanks, ":" and "=", optional blanks, and a ":" that is not followed,
// after optional blanks, by "="; then the same again from after that ":".
//   A\t: B: C : h=b+c    carries A, B and C, and assigns h
//   x : = a+b            carries nothing: "x : =" is an assignment
struct LeadingLabel {
  std::size_t begin;  // where its word begins
  std::size_t size;   // of its word
  std::size_t after;  // just after its ":", where the next one is looked for
};

// The leading label found from `from` (0, or the `after` of the label
// before it), or none when no further label leads the line.
std::optional<LeadingLabel> leading_label(std::string_view line, std::size_t from = 0);

// Where `name` begins if it is one of the leading labels of `line`.
std::optional<std::size_t> label_position(std::string_view line,
                                          std::string_view name);

// The label as the line that carries it writes it: one trailing ";" less.
std::string_view label_name(std::string_view label);

// Why a line leads a block; see the analysis for a program that shows each.
enum class CauseKind : std::uint8_t { kAfterJump, kJumpTarget, kLabelLine };

// A jump, and where it goes: the line that carries its label, else the first
// other line that contains the label; 0 when there is neither.
struct JumpTarget {
  std::size_t linha;        // the jump's line
  std::size_t target;
  std::string_view label;   // as the jump names it; empty when it names none
};

// One time a rule made line `line` a leader, for jump number `jump`.
struct LeaderMark {
  std::uint32_t line;
  std::uint32_t jump;  // in LeaderDetection::jumps
  CauseKind kind;
};

// What leader detection finds. The jumps and the marks are kept only when
// asked for, since only the flow graph and the explanations read them.
struct LeaderDetection {
  LeaderList raiz;
  std::vector<JumpTarget> jumps;  // in line order
  std::vector<LeaderMark> marks;  // in the order the rules made them
};
struct DetectionWants {
  bool jumps = false;
  bool marks = false;  // implies jumps
  unsigned jobs = 1;   // the most threads the search for the labels may use
};

// Finds every leader of the program: the line after each jump, the first
// other line that contains the jump's label, and the first line that carries
// that label's name among its leading labels. Reads the program twice,
// whatever its jumps. It finds leaders and cuts no block, whatever its name
// says (doc/glossary.md).
LeaderDetection cria_blocos_basicos(const Program& programa, const DetectionWants& wants = {});

}  // namespace blocos
