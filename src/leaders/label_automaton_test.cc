/*
 * Checks the labels' automaton against a plain substring search. Both helpers turn labels and a
 * text into the same set of pairs, the place just past an occurrence and the label's number, so
 * the tests compare the two sets whole. The first test takes small cases, each aimed at one path
 * through the automaton, and the second a larger set of numbered labels.
 */
#include "leaders/label_automaton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace blocos {
namespace {

using Ends = std::set<std::pair<std::size_t, std::uint32_t>>;  // end, label

// Every place a label ends in `text`, as the automaton reports it.
Ends found_ends(const std::vector<std::string>& labels, const std::string& text) {
  std::vector<std::string_view> views(labels.begin(), labels.end());
  std::vector<std::uint32_t> order(labels.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // Views compare bytes as unsigned, the order the automaton numbers children in, so "\xff" sorts
  // last.
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return views[a] < views[b]; });
  const LabelAutomaton automaton(views, order);
  Ends ends;
  std::uint32_t state = LabelAutomaton::kStart;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The state carries over line ends: no label here holds "\n", so that byte leads back to the
    // start.
    state = automaton.step(state, static_cast<unsigned char>(text[i]));
    for (std::uint32_t label = automaton.longest_label(state); label != LabelAutomaton::kNoLabel;
         label = automaton.next_label(label)) {
      ends.emplace(i + 1, label);
    }
  }
  return ends;
}

// The same, by comparing each label at each place.
Ends direct_ends(const std::vector<std::string>& labels, const std::string& text) {
  Ends ends;
  for (std::uint32_t label = 0; label < labels.size(); ++label) {
    // find() would match an empty text at every place, while the automaton never reports one.
    if (labels[label].empty()) continue;
    // Resuming one byte on keeps overlaps: "aa" in "aaaa" ends at 2, 3 and 4.
    for (std::size_t at = text.find(labels[label]); at != std::string::npos;
         at = text.find(labels[label], at + 1)) {
      ends.emplace(at + labels[label].size(), label);
    }
  }
  return ends;
}

TEST(LabelAutomaton, FindsEveryOccurrenceOfEveryLabel) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::vector<std::string> labels;
    std::string text;
  };
  // With "L0", "L1", "L3" and "L9" the mask has bits 0, 1, 3 and 9: "L3" has two bits below its
  // own, so it is the third child, and "L2" finds none.
  const std::vector<Case> cases = {
      {"labels that are prefixes of each other",
       {"1", "11", "111", "Lr", "Lr1", "Lr11"},
       "goto Lr111\n111: 11 1 Lr1\n"},
      {"labels that are suffixes of each other", {"a1", "ba1", "cba1", "1"}, "xcba1 ba1 a1\n"},
      {"a label inside another", {"L10", "L1", "0"}, "L10: x=L1\n"},
      {"overlapping occurrences", {"aa", "aba"}, "aaaa ababa\n"},
      {"an empty label and one-byte labels", {"", "x", "="}, "x=x+1\n"},
      {"bytes with the high bit and NUL", {"\xff\xfe"s, "a\0b"s, "\0"s}, "a\0b\xff\xfe\0\n"s},
      {"children whose bytes lie far apart", {"La", "Lz", "L~", "L\x01"}, "LaLzL~L\x01Lb\n"},
      {"children within a mask, with gaps", {"L1", "L3", "L9", "L0"}, "L1L2L3L4L9L0\n"},
      {"a failure link down a long chain", {"abcd", "bcdx", "cdxy", "dxyz"}, "abcdxyz\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(found_ends(c.labels, c.text), direct_ends(c.labels, c.text)) << c.name;
  }
}

TEST(LabelAutomaton, AgreesWithTheDirectSearchOnManyNumberedLabels) {
  std::vector<std::string> labels;
  std::string text;
  // Odd numbers get the "L": "L1", "8", "L15", "22", all distinct as the automaton requires.
  for (int n = 1; n < 3000; n += 7) labels.push_back((n % 2 ? "L" : "") + std::to_string(n));
  for (int n = 0; n < 3000; n += 13)
    text += "goto L" + std::to_string(n) + "\n" + std::to_string(n * 3) + ": x\n";
  EXPECT_EQ(found_ends(labels, text), direct_ends(labels, text));
}

}  // namespace
}  // namespace blocos
