// The pieces of JSON against the library that reads the document back:
// every byte of a string written as the library writes it, and numbers.
#include "explain/json_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "explain/utf8.h"

namespace blocos {
namespace {

std::string string_of(std::string_view text, bool latin1) {
  std::string out;
  append_json_string(out, text, latin1);
  return out;
}

// What the library writes for the UTF-8 text `text`.
std::string library_string(const std::string& text) { return nlohmann::json(text).dump(); }

TEST(JsonText, WritesEveryAsciiByteAsTheLibraryDoes) {
  for (int byte = 0; byte < 0x80; ++byte) {
    std::string text = "a" + std::string(1, static_cast<char>(byte)) + "b";
    EXPECT_EQ(string_of(text, false), library_string(text)) << byte;
    EXPECT_EQ(string_of(text, true), library_string(text)) << byte;
  }
}

TEST(JsonText, KeepsUtf8AsItIsAndWritesLatin1AsUtf8) {
  const std::string utf8 = "x\xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80\"\n";
  EXPECT_EQ(string_of(utf8, false), library_string(utf8));
  const std::string bytes("t=a\xE7+b\0\x01\x7F\xFF\\", 11);
  std::string as_utf8;
  append_latin1_as_utf8(as_utf8, bytes);
  EXPECT_EQ(string_of(bytes, true), library_string(as_utf8));
  EXPECT_EQ(string_of("", false), "\"\"");
}

TEST(JsonText, WritesNumbersAndKeys) {
  std::string out;
  append_json_key(out, "line");
  append_json_number(out, 0);
  out += ',';
  append_json_number(out, 18446744073709551615u);
  EXPECT_EQ(out, "\"line\":0,18446744073709551615");
}

}  // namespace
}  // namespace blocos
