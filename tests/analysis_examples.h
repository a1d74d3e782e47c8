// Hand-made analyses that the renderers' tests share, what the analysis of
// a small program holds written out field by field, and the explanation
// that the tool gives of that program.
#pragma once

#include "analysis/analysis.h"

namespace blocos_test {

// The counting loop: lines 1-2, then the loop at lines 3-9 (the target of
// its own "goto L1" at line 9), then lines 10-11; line 6 reuses line 3's
// i*4, and line 8 ends it by assigning i.
inline constexpr const char* kCountingLoop =
    "i=0\ns=0\nL1: t1=i*4\nt2=a+t1\ns=s+t2\nt3=i*4\nt4=b+t3\ni=i+1\n"
    "if i < 10 goto L1\nt5=i*4\nwriteln(s, t5)\n";
blocos::Analysis counting_loop_analysis();
inline constexpr const char* kCountingLoopExplanation =
    "Block 1: lines 1-2\n"
    "  why it starts:\n"
    "    line 1, the first line of the program\n"
    "  where it goes:\n"
    "    falls through to block 2\n"
    "\n"
    "Block 2: lines 3-9\n"
    "  why it starts:\n"
    "    target of `goto L1` at line 9 (the first other line that contains L1)\n"
    "    carries the label L1 jumped to from line 9\n"
    "  what changes:\n"
    "    line 6  `t3=i*4` becomes `t3= t1`:\n"
    "            `i*4` is already in `t1`, computed at line 3\n"
    "    line 8  assigns `i`: `i*4` from line 3 is no longer available\n"
    "  where it goes:\n"
    "    falls through to block 3\n"
    "    jumps to block 2 (`goto L1` at line 9)\n"
    "\n"
    "Block 3: lines 10-11\n"
    "  why it starts:\n"
    "    after the jump at line 9\n"
    "  where it goes:\n"
    "    nowhere: the program ends here\n";

}  // namespace blocos_test
