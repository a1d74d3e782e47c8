#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/string_sink.h"
#include "text/text_writer.h"

namespace blocos {
namespace {

TEST(TextWriter, WritesEachLineFeedAsCarriageReturnAndLineFeed) {
  StringSink sink;
  {
    TextWriter writer(sink);
    writer.write("a=b\n");
    writer.write("\n\nc");
    writer.write(std::string("\0\n", 2));
  }
  EXPECT_EQ(sink.bytes(), std::string("a=b\r\n\r\n\r\nc\0\r\n", 13));
}

TEST(TextWriter, LosesNothingAcrossItsBuffer) {
  std::string line(1000, 'v');
  line += '\n';
  std::string expected;
  StringSink sink;
  {
    TextWriter writer(sink);
    for (int i = 0; i < 200; ++i) {
      writer.write(line);
      expected += line.substr(0, 1000) + "\r\n";
    }
  }
  EXPECT_EQ(sink.bytes(), expected);
}

// Each line feed as CR LF, a byte at a time.
std::string as_crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Texts whose line feeds fall at every place of an eight-byte word, in runs
// and alone, cut into pieces at every length, through a sink and into
// memory: the same bytes as one at a time.
TEST(TextWriter, EveryLineFeedAnywhereInAnyPieces) {
  std::vector<std::string> texts = {"", "\n", "\n\n\n\n\n\n\n\n\n", "abcdefgh\n",
                                    "abcdefg\nh", std::string("\0\n\x0a\x8a\x0b\r\n", 7)};
  for (std::size_t at = 0; at < 17; ++at) {
    std::string text(17, 'q');
    text[at] = '\n';
    texts.push_back(text);
    texts.push_back(text + std::string(at, '\n'));
  }
  for (const std::string& text : texts) {
    for (std::size_t piece = 1; piece <= text.size() + 1; ++piece) {
      StringSink sink;
      ByteBuffer memory("kept|");
      {
        TextWriter to_sink(sink);
        TextWriter to_memory(memory);
        for (std::size_t at = 0; at < text.size(); at += piece) {
          to_sink.write(std::string_view(text).substr(at, piece));
          to_memory.write(std::string_view(text).substr(at, piece));
        }
      }
      EXPECT_EQ(sink.bytes(), as_crlf(text)) << piece;
      EXPECT_EQ(memory.view(), "kept|" + as_crlf(text)) << piece;
    }
  }
}

// Memory grows past the sink's buffer and keeps every byte.
TEST(TextWriter, MemoryGrowsToHoldWhatIsWritten) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "x" + std::to_string(i) + (i % 5 ? "=a+b\n" : "\n\n");
  ByteBuffer memory;
  TextWriter writer(memory);
  writer.write(text);
  writer.write(std::string(200000, '\n'));
  writer.flush();
  EXPECT_EQ(memory.view(), as_crlf(text) + as_crlf(std::string(200000, '\n')));
}

}  // namespace
}  // namespace blocos
