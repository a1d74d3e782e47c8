#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace blocos
