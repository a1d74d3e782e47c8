// The hand-made analyses, field by field.
#include "analysis_examples.h"

namespace blocos_test {

using namespace blocos;

// Fills in the counting loop's analysis by hand, with no call to the analysis itself.
Analysis counting_loop_analysis() {
  Analysis analysis;
  analysis.line_count = 11;
  analysis.leader_causes = {{3, 0, 2}, {10, 2, 1}};
  analysis.causes = {{CauseKind::kJumpTarget, 9, "L1"},
                     {CauseKind::kLabelLine, 9, "L1"},
                     {CauseKind::kAfterJump, 9, ""}};
  analysis.blocks = {{1, 1, 2}, {2, 3, 9}, {3, 10, 11}};
  analysis.edges = {{1, 2, EdgeKind::kFallthrough, 0, ""},
                    {2, 3, EdgeKind::kFallthrough, 0, ""},
                    {2, 2, EdgeKind::kJump, 9, "L1"}};
  analysis.rewrites = {{6, "t3=i*4", "t3= t1", "t1", 3}};
  analysis.ends = {{8, 3, "i", EndRole::kOperand}};
  return analysis;
}

}  // namespace blocos_test
