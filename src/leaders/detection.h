// Leader detection: finds the lines that begin a basic block from the
// program's jumps and labels, and, when asked, each jump's target and why
// each leader leads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "leaders/leader_list.h"
#include "text/program.h"
#include "text/unset_allocator.h"

namespace blocos {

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
  std::vector<JumpTarget> jumps;  // every line that contains "goto", in line order
  HugeArray<LeaderMark> marks;    // in the order the rules made them
};
struct DetectionWants {
  bool jumps = false;
  bool marks = false;  // implies jumps
  unsigned jobs = 1;   // the most threads detection may use
};

// Finds every leader of the program: the line after each jump, the first
// other line that contains the jump's label, and the first line that carries
// that label's name among its leading labels. Reads the program twice,
// whatever its jumps. It finds leaders and cuts no block, whatever its name
// says (doc/glossary.md).
LeaderDetection cria_blocos_basicos(const Program& programa, const DetectionWants& wants = {});

}  // namespace blocos
