/*
 * Builds blocks from hand-given leader lines, writes the listing into a string and compares it
 * byte for byte. The same cases run twice: once through cria_arquivo_bloco_basico(), once cut into
 * line ranges whose outputs are joined. A last test takes the block numbers to two digits.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "listing/listing.h"
#include "text/parallel_runs.h"
#include "text/string_sink.h"

namespace blocos {
namespace {

std::string listing(const std::string& text, const std::vector<std::size_t>& leaders) {
  Program program(text);
  LeaderList raiz;
  // Line numbers count from 1; each leader goes in with its line's text and its number.
  for (std::size_t linha : leaders) raiz.insere_bloco_basico(program.line(linha), linha);
  StringSink sink;
  {
    // The inner scope destroys the writer before the sink is read, so the bytes compared are those
    // of a finished writer.
    TextWriter writer(sink);
    cria_arquivo_bloco_basico(program, blocks_of(raiz, program.line_count()), writer);
  }
  return sink.bytes();
}

struct ListingCase {
  const char* name;
  std::string program;
  std::vector<std::size_t> leaders;
  std::string listing;
};

std::vector<ListingCase> listing_cases() {
  const std::string six = "x=a+b\ny=a+b\ngoto L1\ne=a*f\nL1: g=b+c\nh=a*f\n";
  return {
      {"no leaders", six, {},
       "BLOCO BASICO 1\r\n\r\nx=a+b\r\ny=a+b\r\ngoto L1\r\ne=a*f\r\nL1: g=b+c\r\nh=a*f\r\n"},
      {"an empty input", "", {}, "BLOCO BASICO 1\r\n\r\n"},
      {"leaders on lines 4 and 5", six, {4, 5},
       "BLOCO BASICO 1\r\n\r\nx=a+b\r\ny=a+b\r\ngoto L1\r\n\r\n\r\nBLOCO BASICO 2\r\n\r\n"
       "e=a*f\r\n\r\n\r\nBLOCO BASICO 3\r\n\r\nL1: g=b+c\r\nh=a*f\r\n"},
      {"a leader on line 1 makes block 1 empty", "x=1\ny=2\n", {1},
       "BLOCO BASICO 1\r\n\r\n\r\n\r\nBLOCO BASICO 2\r\n\r\nx=1\r\ny=2\r\n"},
      {"no final line feed", "x=1\ny=2", {2},
       "BLOCO BASICO 1\r\n\r\nx=1\r\n\r\n\r\nBLOCO BASICO 2\r\n\r\ny=2"},
      {"a CR LF input is listed as read", "x=1\r\ny=2\r\n", {},
       "BLOCO BASICO 1\r\n\r\nx=1\r\ny=2\r\n"},
  };
}

TEST(Listing, PutsANumberedHeaderInFrontOfEveryBlock) {
  for (const ListingCase& c : listing_cases()) {
    EXPECT_EQ(listing(c.program, c.leaders), c.listing) << c.name;
  }
}

// Cut into ranges of lines, each written on its own, the listing is the same.
TEST(Listing, IsTheSameWrittenRangeAfterRangeOfLines) {
  for (const ListingCase& c : listing_cases()) {
    Program program(c.program);
    LeaderList raiz;
    for (std::size_t linha : c.leaders) raiz.insere_bloco_basico(program.line(linha), linha);
    // One block list serves each way of cutting: a range looks up its first block there and takes
    // the number from it.
    const std::vector<Block> blocks = blocks_of(raiz, program.line_count());
    // Goes one part beyond the number of lines, so six lines are cut into 1 to 7 parts. The empty
    // program gets a single round, and its header appears only if line_ranges() gives a range for
    // zero lines.
    for (std::size_t parts = 1; parts <= program.line_count() + 1; ++parts) {
      std::string out;
      for (const auto& [first, last] : line_ranges(program.line_count(), parts)) {
        StringSink sink;
        {
          TextWriter writer(sink);
          write_listing_lines(program, blocks, first, last, writer);
        }
        out += sink.bytes();
      }
      EXPECT_EQ(out, c.listing) << c.name << ", " << parts << " parts";
    }
  }
}

TEST(Listing, NumbersBlocksPastNine) {
  std::string program;
  std::vector<std::size_t> leaders;
  for (std::size_t n = 1; n <= 12; ++n) {
    program += "x=1\n";
    if (n > 1) leaders.push_back(n);
  }
  std::string out = listing(program, leaders);
  EXPECT_NE(out.find("\r\n\r\nBLOCO BASICO 12\r\n\r\nx=1\r\n"), std::string::npos);
  // The header is counted up to 13 after the last block is written, but that one must not go out.
  EXPECT_EQ(out.find("BLOCO BASICO 13"), std::string::npos);
}

}  // namespace
}  // namespace blocos
