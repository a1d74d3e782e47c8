// Reading back a text that the analysis gave as Latin-1: each character,
// all of them below U+0100, back to the byte of its number.
#pragma once

#include <string>

namespace blocos_test {

inline std::string latin1_bytes(const std::string& utf8) {
  std::string bytes;
  for (std::size_t at = 0; at < utf8.size(); ++at) {
    auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80) {
      bytes += utf8[at];
    } else if (at + 1 < utf8.size()) {
      bytes += static_cast<char>(((lead & 0x03) << 6) | (utf8[++at] & 0x3F));
    }
  }
  return bytes;
}

}  // namespace blocos_test
