// UTF-8 checks and the Latin-1 and visible forms, on the byte sequences that
// decoders most often get wrong.
#include "explain/utf8.h"

#include <gtest/gtest.h>

namespace blocos {
namespace {

TEST(Utf8, TellsWellFormedTextFromTheRest) {
  struct Case {
    std::string_view bytes;
    bool utf8;
  };
  const Case cases[] = {
      {"", true},
      {"x=a+b", true},
      {"a\xC3\xA7\xC3\xA3o", true},            // ação
      {"\xE2\x82\xAC", true},                  // €
      {"\xF0\x9F\x98\x80", true},              // an emoji, four bytes
      {"\xF4\x8F\xBF\xBF", true},              // U+10FFFF, the last one
      {"a\xE7\xE3o", false},                   // ação in Latin-1
      {"\xC0\xAF", false},                     // overlong "/"
      {"\xE0\x80\xAF", false},                 // overlong again
      {"\xED\xA0\x80", false},                 // a surrogate
      {"\xF4\x90\x80\x80", false},             // past U+10FFFF
      {"\xE2\x82", false},                     // cut short at the end
      {"\xE2\x82x", false},                    // cut short by another byte
      {"\x80", false},                         // a lone continuation byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_utf8(c.bytes), c.utf8) << testing::PrintToString(c.bytes);
  }
}

TEST(Utf8, Latin1TurnsEveryByteIntoTheCharacterOfItsNumber) {
  std::string out = "x";
  append_latin1_as_utf8(out, "a\xE7\xE3o");
  EXPECT_EQ(out, "xa\xC3\xA7\xC3\xA3o");
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  std::string decoded;
  append_latin1_as_utf8(decoded, all);
  ASSERT_TRUE(is_utf8(decoded));
  EXPECT_EQ(decoded.size(), 128u + 2 * 128u);
  EXPECT_EQ(decoded.substr(decoded.size() - 2), "\xC3\xBF");  // U+00FF
}

TEST(Utf8, VisibleShowsControlAndStrayBytesAndKeepsCharacters) {
  EXPECT_EQ(visible("x=a+b"), "x=a+b");
  EXPECT_EQ(visible("\tx=a\r\n"), "\\tx=a\\r\\n");
  EXPECT_EQ(visible(std::string_view("a\0b", 3)), "a\\x00b");
  EXPECT_EQ(visible("\x1B[2J\x7F"), "\\x1b[2J\\x7f");
  EXPECT_EQ(visible("a\xC3\xA7\xC3\xA3o"), "a\xC3\xA7\xC3\xA3o");
  EXPECT_EQ(visible("a\xE7\xE3o"), "a\\xe7\\xe3o");
  EXPECT_EQ(visible("\xE2\x82"), "\\xe2\\x82");
}

}  // namespace
}  // namespace blocos
