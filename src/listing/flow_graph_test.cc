/*
 * Runs small programs through analyse() and compares the whole DOT text with the expected one, so
 * the order of nodes and edges counts as much as their presence. Each case gives only the part
 * between the shared opening and the closing brace. The cases cover how control leaves a block,
 * which line a jump's label leads to, and how lines are escaped.
 */
#include "listing/flow_graph.h"

#include <gtest/gtest.h>

#include <string>

namespace blocos {
namespace {

std::string graph_of(const std::string& text) {
  Program programa(text);
  AnalysisOptions options;
  // flow_graph_dot() draws its arrows from analysis.edges, which has to be asked for here.
  options.edges = true;
  return flow_graph_dot(analyse(programa, options));
}

const std::string kHead = "digraph blocos {\n  node [shape=box, fontname=\"monospace\"];\n";

struct GraphCase {
  const char* name;
  std::string program;
  std::string body;  // between the head and the closing brace
};

TEST(FlowGraphDot, ShowsEachBlockAndEveryWayOut) {
  // The node labels show lines as optimized, which is why the second y=a+b reads "y= x". Where a
  // block has two ways out, the fall-through edge comes before the jump: b2 -> b3, then b2 -> b2
  // in the loop. A goto whose label is found nowhere, or that has none, gives no edge at all, not
  // even to the next block. An empty block still gets a node, its label ending after the heading's
  // two \l.
  const GraphCase cases[] = {
      {"one block", "x=a+b\ny=a+b\n",
       "  b1 [label=\"BLOCO BASICO 1\\l\\lx=a+b\\ly= x\\l\"];\n"},
      {"a loop: the conditional jump falls through and goes back",
       "i=0\nL1: i=i+1\nif i < 10 goto L1\nwriteln(i)\n",
       "  b1 [label=\"BLOCO BASICO 1\\l\\li=0\\l\"];\n"
       "  b2 [label=\"BLOCO BASICO 2\\l\\lL1: i=i+1\\lif i < 10 goto L1\\l\"];\n"
       "  b3 [label=\"BLOCO BASICO 3\\l\\lwriteln(i)\\l\"];\n"
       "  b1 -> b2;\n  b2 -> b3;\n  b2 -> b2;\n"},
      {"an unconditional jump does not fall through, a label before it either",
       "x=0\ngoto L2\nx=1\nL2: goto L2\ny=2\n",
       "  b1 [label=\"BLOCO BASICO 1\\l\\lx=0\\l\"];\n"
       "  b2 [label=\"BLOCO BASICO 2\\l\\lgoto L2\\l\"];\n"
       "  b3 [label=\"BLOCO BASICO 3\\l\\lx=1\\l\"];\n"
       "  b4 [label=\"BLOCO BASICO 4\\l\\lL2: goto L2\\l\"];\n"
       "  b5 [label=\"BLOCO BASICO 5\\l\\ly=2\\l\"];\n"
       "  b1 -> b2;\n  b2 -> b4;\n  b3 -> b4;\n  b4 -> b4;\n"},
      {"a leader on line 1 leaves block 1 empty; it falls through",
       "L1: x=1\ngoto L1",
       "  b1 [label=\"BLOCO BASICO 1\\l\\l\"];\n"
       "  b2 [label=\"BLOCO BASICO 2\\l\\lL1: x=1\\lgoto L1\\l\"];\n"
       "  b1 -> b2;\n  b2 -> b2;\n"},
      {"a jump to a label nowhere else, and one without a label",
       "goto L9\nx=1\ngoto\ny=2\n",
       "  b1 [label=\"BLOCO BASICO 1\\l\\lgoto L9\\l\"];\n"
       "  b2 [label=\"BLOCO BASICO 2\\l\\lx=1\\lgoto\\l\"];\n"
       "  b3 [label=\"BLOCO BASICO 3\\l\\ly=2\\l\"];\n"},
      {"else the first other line that holds the label",
       "if c goto L1\nx=1\ny=L1\n",
       "  b1 [label=\"BLOCO BASICO 1\\l\\lif c goto L1\\l\"];\n"
       "  b2 [label=\"BLOCO BASICO 2\\l\\lx=1\\l\"];\n"
       "  b3 [label=\"BLOCO BASICO 3\\l\\ly=L1\\l\"];\n"
       "  b1 -> b2;\n  b1 -> b3;\n  b2 -> b3;\n"},
      {"quotes, backslashes and tabs are escaped",
       "writeln(\"a\\b\")\n\tx=1\n",
       "  b1 [label=\"BLOCO BASICO 1\\l\\lwriteln(\\\"a\\\\b\\\")\\l    x=1\\l\"];\n"},
  };
  for (const GraphCase& c : cases) {
    // The case's name is printed on a mismatch, since the loop runs them all within one test.
    EXPECT_EQ(graph_of(c.program), kHead + c.body + "}\n") << c.name;
  }
}

}  // namespace
}  // namespace blocos
