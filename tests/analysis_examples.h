// Hand-made analyses that the renderers' tests share: what the analysis of
// a small program holds, written out field by field.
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

}  // namespace blocos_test
