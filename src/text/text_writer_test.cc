#include <gtest/gtest.h>

#include <algorithm>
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


// The starts of the lines of `text`, each cut after its line feed, then
// its end.
std::vector<std::size_t> line_starts(const std::string& text) {
  std::vector<std::size_t> starts{0};
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n' && at + 1 < text.size()) starts.push_back(at + 1);
  }
  if (!text.empty()) starts.push_back(text.size());
  return starts;
}

// Lines of every length, up to the text's last bytes, the last with a line
// feed or without, and one longer than the buffer.
std::vector<std::string> texts_of_lines() {
  std::string lines;
  for (std::size_t size = 1; size < 70; ++size) {
    lines += std::string(size - 1, static_cast<char>('a' + size % 26)) + "\n";
  }
  const std::string long_line = std::string(100000, 'w') + "\n";
  return {lines,     lines + "x=1", lines + long_line + "y\n", lines + "a\nb\nc\nd\n" + long_line,
          long_line, "\n\n\nz",     lines + "a\nbb\nc\nd\n"};
}

// Through a sink and into memory, every run of lines gives the same bytes
// as one at a time.
TEST(TextWriter, LinesGoAsAnyTextDoes) {
  for (const std::string& text : texts_of_lines()) {
    const std::vector<std::size_t> starts = line_starts(text);
    const std::size_t count = starts.size() - 1;
    for (std::size_t run : {std::size_t{1}, std::size_t{7}, count}) {
      StringSink sink;
      ByteBuffer memory("kept|");
      {
        TextWriter to_sink(sink);
        TextWriter to_memory(memory);
        for (std::size_t first = 0; first < count; first += run) {
          const LineRun lines_run{text, starts.data() + first, std::min(run, count - first)};
          to_sink.write(lines_run);
          to_memory.write(lines_run);
        }
      }
      EXPECT_EQ(sink.bytes(), as_crlf(text)) << count << " lines, runs of " << run;
      EXPECT_EQ(memory.view(), "kept|" + as_crlf(text)) << count << " lines, runs of " << run;
    }
  }
}

// Each line on its own, in a string of its own, gives the same bytes too.
TEST(TextWriter, ALineGoesAsAnyTextDoes) {
  for (const std::string& text : texts_of_lines()) {
    const std::vector<std::size_t> starts = line_starts(text);
    StringSink sink;
    ByteBuffer memory;
    {
      TextWriter to_sink(sink);
      TextWriter to_memory(memory);
      for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        const std::string line = text.substr(starts[k], starts[k + 1] - starts[k]);
        to_sink.write_line(line);
        to_memory.write_line(line);
        to_memory.write_line("");
      }
    }
    EXPECT_EQ(sink.bytes(), as_crlf(text));
    EXPECT_EQ(memory.view(), as_crlf(text));
  }
}

// Bytes made in place go as they are, among the other writes, across the
// buffer's end.
TEST(TextWriter, BytesMadeInPlaceGoAsTheyAre) {
  std::string expected;
  StringSink sink;
  ByteBuffer memory;
  {
    TextWriter to_sink(sink);
    TextWriter to_memory(memory);
    for (int i = 0; i < 20000; ++i) {
      const std::string made = "\r\nH" + std::to_string(i) + "\r\n";
      for (TextWriter* writer : {&to_sink, &to_memory}) {
        writer->write("x\n");
        char* at = writer->place_for(made.size() + 3);
        made.copy(at, made.size());
        writer->wrote_in_place(at + made.size());
      }
      expected += "x\r\n" + made;
    }
  }
  EXPECT_EQ(sink.bytes(), expected);
  EXPECT_EQ(memory.view(), expected);
}

}  // namespace
}  // namespace blocos
