#include "leaders/label_search.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "leaders/labels.h"

namespace blocos {
namespace {

// What the index tells of a label, as one text: its first two containing
// lines and its carrier, each as line:position.
std::string told(const std::array<Occurrence, 2>& containing, Occurrence carrier) {
  std::string out;
  for (const Occurrence& found : containing) {
    out += std::to_string(found.linha) + ":" + std::to_string(found.at) + " ";
  }
  return out + "carried " + std::to_string(carrier.linha) + ":" + std::to_string(carrier.at);
}

// The same, found by reading each line for the label and for its name.
std::string direct(const Program& program, const std::string& label) {
  std::array<Occurrence, 2> containing{};
  Occurrence carrier;
  std::string_view name = label_name(label);
  std::size_t kept = 0;
  for (std::size_t linha = 1; linha <= program.line_count(); ++linha) {
    std::string_view line = program.line(linha);
    std::size_t at = label.empty() ? std::string_view::npos : line.find(label);
    if (at != std::string_view::npos && kept < 2) containing[kept++] = Occurrence{linha, at};
    for (std::optional<LeadingLabel> leading = leading_label(line); leading && carrier.linha == 0;
         leading = leading_label(line, leading->after)) {
      if (!name.empty() && line.substr(leading->begin, leading->size) == name) {
        carrier = Occurrence{linha, leading->begin};
      }
    }
  }
  return told(containing, carrier);
}

// Both walks of the lines, whatever the size of the labels' automaton.
void expect_direct(const std::string& text, const std::vector<std::string>& labels,
                   const char* name) {
  Program program(text);
  for (LineWalk walk : {LineWalk::kAlone, LineWalk::kInLanes, LineWalk::kBySize}) {
    for (unsigned jobs : {1u, 2u, 3u, 4u, 7u, 64u}) {
      LabelIndex index;
      std::vector<std::uint32_t> numbers;
      for (const std::string& label : labels) numbers.push_back(index.add(label));
      index.find(program, jobs, walk);
      for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(told(index.containing(numbers[i]), index.carrying(numbers[i])),
                  direct(program, labels[i]))
            << name << ", label " << labels[i] << ", " << jobs << " threads, walk "
            << static_cast<int>(walk);
      }
    }
  }
}

TEST(LabelIndex, FindsWhatTheDirectReadingFinds) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> labels;
  };
  const std::vector<Case> cases = {
      {"a label found only on the second of two lines", "x=1\ny=L1\n", {"L1"}},
      {"labels that are prefixes and suffixes of each other",
       "goto Lr11\nLr1: x=1\n11: y=Lr111\n1: z=1\n",
       {"Lr1", "Lr11", "1", "11", "r1"}},
      {"a label twice on a line, and overlapping itself", "aaaa\nx\naa: aa\n", {"aa", "aaa"}},
      {"one-byte labels and NUL bytes", "x\0y: 1\n\0: 2\nx: 3\n"s, {"x", "\0"s, "x\0y"s}},
      {"a name is its label less one \";\"", "goto 10;\n10: x := 1;\n10;: y\n", {"10;", "10"}},
      {"leading labels after others, with and without blanks",
       "A:B: x\n C : D:E:=1\nD: z\n",
       {"B", "C", "D", "E", "A:B"}},
      {"a label no line carries or contains", "x=1\n", {"L9", ";"}},
      {"a label's word before an equals sign or a blank", "L1=a: b\nL1 =b: c\nL1 : d\n",
       {"L1", "L1=", "L1=a", "b"}},
  };
  for (const Case& c : cases) expect_direct(c.text, c.labels, c.name);
}

// Few labels in many lines, so that the index reads them in ranges: the
// first two lines that contain a label, and its carrier, fall either side of
// the ranges' bounds for one number of threads or another.
TEST(LabelIndex, FindsTheSameWhereverTheRangesSplitARunOfMatches) {
  std::string text;
  for (int line = 1; line <= 420; ++line) {
    if (line >= 199 && line <= 212) {
      text += "t=L1+L11\n";
    } else if (line == 300 || line == 301) {
      text += "L11: L1: q\n";
    } else {
      text += "t" + std::to_string(line) + "=a\n";
    }
  }
  expect_direct(text, {"L1", "L11", "L111", "1"}, "a run of matches");
}

// Only the lines holding a byte that begins some label are walked: labels of
// every first byte (and of one first byte alone, which is searched for
// differently), at the ends of lines and of the text, overlapping, among
// lines and empty lines that hold none, and more such lines than are walked
// at once.
TEST(LabelIndex, FindsLabelsOnlyOnTheLinesThatHoldTheirFirstBytes) {
  using namespace std::string_literals;
  std::vector<std::string> every_first;
  std::string text;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == '\n' || byte == '\r' || byte == 0x1a) continue;
    std::string label = std::string(1, static_cast<char>(byte)) + "q";
    if (byte % 3 == 0) every_first.push_back(label);
    text += (byte % 5 == 0 ? "" : "x=1\n\n") + std::string("y=") + label + "\n";
    if (byte % 7 == 0) text += label + ": z\n" + label + "q" + label + "\n";
  }
  expect_direct(text + "qq", every_first, "labels of every first byte");
  expect_direct(text + "zq", {"zq", "zqz", "qzq", "q"}, "labels with one first byte");
  std::string runs;
  for (int line = 0; line < 70; ++line) {
    runs += line % 4 == 0 ? "t=1\n" : "L" + std::to_string(line % 9) + "\n";
  }
  expect_direct(runs + "L8", {"L8", "L1", "L", "8"}, "many lines of labels, the last unended");
  expect_direct("aba\nb\nabab", {"aba", "bab", "ab", "b"}, "labels overlapping at line ends");
}

// A walk keeps what it met on a line only up to a bound, then waits for the
// line to be taken: lines of labels longer than that, before, between and
// after others, and a leading label past the bound.
TEST(LabelIndex, FindsTheSameOnLinesOfMoreOccurrencesThanAWalkKeeps) {
  std::string many(40000, 'a');
  std::string text = "x=1\n" + many + "\n" + many + "b: y\n" + "ab: 1\n" + many + "\nb\n";
  expect_direct(text, {"a", "aa", "ab", "b", "x"}, "long lines of labels");
}

}  // namespace
}  // namespace blocos
