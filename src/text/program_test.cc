/*
 * Checks how input bytes become numbered lines, first against lists written out by hand, then
 * against a plain reading of the rule one byte at a time. A shared helper holds the uncut program
 * to that plain reading and then each cut program to the uncut one, so a mismatch shows whether
 * the rule or the cutting went wrong. Inputs go from a few bytes, cut at each of them, to texts
 * long enough to fill the block counters. The random ones come from fixed seeds, so a failing
 * round comes back the same on the next run.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/program.h"

namespace blocos {
namespace {

// Copies the lines out as strings, so that the lists of two programs compare by content. With no
// line the loop has no turn and the list is empty.
std::vector<std::string> lines_of(const Program& program) {
  std::vector<std::string> lines;
  for (std::size_t n = 1; n <= program.line_count(); ++n) {
    lines.emplace_back(program.line(n));
  }
  return lines;
}

struct ReadingCase {
  const char* name;
  // A string rather than a char pointer, so that a case can hold a NUL; such a case must give its
  // length, since a bare literal would end at the first NUL.
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(Program, FollowsTheReadingRule) {
  const std::string long_line(120, 'x');
  const std::vector<ReadingCase> cases = {
      {"empty input has no line", "", {}},
      {"a lone line feed is a line", "\n", {"\n"}},
      {"lines keep their line feed", "a=b\nc=d\n", {"a=b\n", "c=d\n"}},
      {"a last line may have none", "a=b\nc=d", {"a=b\n", "c=d"}},
      {"empty lines count", "a\n\n\nb\n", {"a\n", "\n", "\n", "b\n"}},
      {"CR LF reads as LF", "a=b\r\nc=d\r\n", {"a=b\n", "c=d\n"}},
      {"a carriage return anywhere is dropped", "a\r=\rb\r\r\n\r", {"a=b\n"}},
      {"Ctrl-Z ends the file", "a=b\nc\x1a=d\ne=f\n", {"a=b\n", "c"}},
      {"NUL is an ordinary character", std::string("a\0b\n\0\n", 6),
       {std::string("a\0b\n", 4), std::string("\0\n", 2)}},
      {"no length limit", long_line + "\n" + long_line, {long_line + "\n", long_line}},
  };
  for (const ReadingCase& c : cases) {
    Program program(c.bytes);
    EXPECT_EQ(lines_of(program), c.lines) << c.name;
  }
}

TEST(Program, KeepsEveryByteTheRuleKeepsInOrder) {
  // Of the seven bytes the carriage return goes, and the Ctrl-Z takes the z after it along: four
  // are left, the NUL among them.
  Program program(std::string("x\r\n\0y\x1az", 7));
  EXPECT_EQ(program.text(), std::string("x\n\0y", 4));
}

// The reading rule as it reads, one byte at a time.
std::vector<std::string> lines_by_the_rule(const std::string& bytes) {
  std::vector<std::string> lines(1);
  for (char c : bytes) {
    if (c == '\x1a') break;
    if (c == '\r') continue;
    lines.back() += c;
    if (c == '\n') lines.emplace_back();
  }
  // A line is opened after each line feed, so "a\n" leaves "a\n" and an empty one, which is no
  // line. Empty input leaves just the empty one.
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// Cut into `parts` ranges, the program reads as in one.
void expect_cut_reads_alike(const std::string& bytes, const std::vector<std::size_t>& cuts,
                            const std::string& name) {
  const Program whole(bytes);
  // A failure here leaves the helper before any cut is compared, but the calling test goes on to
  // its next input.
  ASSERT_EQ(lines_of(whole), lines_by_the_rule(bytes)) << name;
  for (std::size_t parts : cuts) {
    const Program cut(bytes, parts);
    EXPECT_EQ(cut.text(), whole.text()) << name << ", " << parts << " parts";
    EXPECT_EQ(lines_of(cut), lines_of(whole)) << name << ", " << parts << " parts";
    // This position is at or past the end of the kept text, so the answer is one more than the
    // number of lines: for "a=b\r\n", starts 0 and 4 and position 5 give 2.
    EXPECT_EQ(cut.line_holding(bytes.size()), whole.line_holding(bytes.size()));
  }
}

TEST(Program, ReadsTheSameCutIntoAnyNumberOfRanges) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty input", ""},
      {"one byte", "x"},
      {"a lone carriage return", "\r"},
      {"only line feeds", "\n\n\n\n\n\n\n\n\n\n\n"},
      {"CR LF lines", "a=b\r\nc=d\r\ne=f\r\n"},
      {"carriage returns in a row", "a\r\r\r\r\r\r\r\r\r\r\r\rb\r\n\r\r\nc"},
      {"carriage returns everywhere", "\ra\r=\rb\r\r\n\rc\r\n\r"},
      {"no final line feed", "x=a+b\ny=a+b\nz=a+b"},
      {"Ctrl-Z in the middle", "a=b\r\nc=d\ne\x1a=f\r\ng=h\n"},
      {"Ctrl-Z first", "\x1a\r\na=b\n"},
      {"Ctrl-Z after a line feed", "a=b\n\x1a"},
      {"two Ctrl-Z", "a\r\n\x1a\r\n\x1a" "b\n"},
      {"NUL bytes", std::string("a\0\r\n\0\n\0", 7)},
      {"lines longer than a word", "abcdefghijklmnopq\nrstuvwxyz0123456789\r\nABCDEFGHIJ"},
  };
  for (const auto& [name, bytes] : cases) {
    // Every number of parts up to one a byte, so that each byte starts a
    // range for some of them.
    std::vector<std::size_t> cuts;
    // The last count is one more than the bytes there are, which the constructor lowers to one a
    // byte. Empty input gets no cuts and is only read whole.
    for (std::size_t parts = 2; parts <= bytes.size() + 1; ++parts) cuts.push_back(parts);
    expect_cut_reads_alike(bytes, cuts, name);
  }
}

TEST(Program, ReadsRandomBytesTheSameCutIntoRanges) {
  std::mt19937 random(15);
  const std::string alphabet = "ab=\n\n\r\r\n ";
  for (int round = 0; round < 80; ++round) {
    std::string bytes(random() % 90, ' ');
    for (char& c : bytes) c = alphabet[random() % alphabet.size()];
    // The alphabet has no Ctrl-Z, so every fourth round puts one in; an empty round is passed
    // over, as the remainder by its size would divide by zero.
    if (round % 4 == 0 && !bytes.empty()) bytes[random() % bytes.size()] = '\x1a';
    expect_cut_reads_alike(bytes, {2, 3, 7, bytes.size()},
                           "round " + std::to_string(round));
  }
}

// Long enough that the line feeds are counted and found in many blocks of
// bytes, with runs of them longer than any block.
TEST(Program, ReadsALongTextTheSameCutIntoRanges) {
  std::mt19937 random(16);
  const std::string alphabet = "ab=\n\r ";
  std::string bytes(20000, ' ');
  for (char& c : bytes) c = alphabet[random() % alphabet.size()];
  // A byte-wide counter takes at most 255 blocks of sixteen, 4080 bytes; a run of 12000 line feeds
  // brings such counters to their full 255.
  bytes.replace(3000, 12000, std::string(12000, '\n'));
  expect_cut_reads_alike(bytes, {2, 3, 7, 64}, "a long text");
}

// Long runs of lines with no carriage return, then one carriage return or
// one Ctrl-Z: before, at and after the edges of blocks of bytes, and past
// as many blocks as a count of them holds.
TEST(Program, ReadsALongCleanTextUpToItsFirstCarriageReturnOrCtrlZ) {
  std::string clean;
  for (int line = 0; clean.size() < 10000; ++line) clean += "x" + std::to_string(line) + "=a+b\n";
  for (char mark : {'\r', '\x1a'}) {
    // 15, 16 and 17 lie about the first block's edge, 4079 and 4080 about the end of 255 blocks.
    // The last place overwrites the final line feed.
    for (std::size_t at : {std::size_t{0}, std::size_t{15}, std::size_t{16}, std::size_t{17},
                           std::size_t{4079}, std::size_t{4080}, std::size_t{4097},
                           clean.size() - 1}) {
      std::string bytes = clean;
      bytes[at] = mark;
      expect_cut_reads_alike(bytes, {2, 3}, std::to_string(at) + (mark == '\r' ? " CR" : " ^Z"));
    }
  }
  expect_cut_reads_alike(clean, {2, 3}, "none");
}

TEST(Program, ManyMoreRangesThanBytes) {
  // Lowered to four ranges of one byte: the second keeps nothing, so the two after it each move
  // down by one.
  const Program program("a\r\nb", 1000);
  EXPECT_EQ(lines_of(program), (std::vector<std::string>{"a\n", "b"}));
  EXPECT_EQ(Program("", 64).line_count(), 0u);
}

}  // namespace
}  // namespace blocos
