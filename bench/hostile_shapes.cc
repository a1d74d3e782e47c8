// Writing the hostile programs.
#include "hostile_shapes.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "three_address_code.h"

namespace blocos_bench {

// The seed is unused. Every line has the same right side and a destination of its own; 0 lines
// give an empty program.
std::string chained_rewrites(std::uint32_t, int lines) {
  std::string out;
  for (int i = 0; i < lines; ++i) out += "z" + std::to_string(i) + " *=a*b\n";
  return out;
}

std::string colliding_names(std::uint32_t, int lines) {
  // The bytes that made the factor (b ^ 0xd6e8feb86659fd93) of that hash 0.
  const std::string shared = "\x93\xfd\x59\x66\xb8\xfe\xe8\xd6";
  // Read as a little-endian word, `shared` is that constant, so the xor leaves 0.
  std::string out;
  char first[16];
  for (int i = 0; i < lines; ++i) {
    // Padding to eight digits puts `shared` at bytes 8 to 15 of the name: i = 42 gives 00000042,
    // then `shared`, then x, 17 bytes in all. This holds while i stays below 100000000.
    std::snprintf(first, sizeof first, "%08d", i);
    out += "t" + std::to_string(i) + "=" + first + shared + "x+c\n";
  }
  return out;
}

std::string distinct_expressions(std::uint32_t, int lines) {
  std::string out;
  for (int i = 0; i < lines; ++i) {
    std::string n = std::to_string(i);
    out += "t" + n + "=a" + n + "+b" + n + "\n";
  }
  return out;
}

std::string long_label(std::uint32_t, int size) {
  // `size` must not be negative, as the cast would make it huge. The label is written twice, so a
  // size of 10 gives 34 bytes.
  std::string label(static_cast<std::size_t>(size), 'L');
  return "goto " + label + "\n" + label + ": x=a+b\n";
}

std::string empty_lines(std::uint32_t, int lines) {
  return std::string(static_cast<std::size_t>(lines), '\n');
}

std::string distinct_labels(std::uint32_t seed, int lines) {
  std::mt19937_64 random(seed);
  std::string out;
  char label[24];
  // Each turn writes two lines, so an odd count loses one: 7 gives 6 lines.
  for (int i = 0; i < lines / 2; ++i) {
    // The shift keeps the top 40 of 64 bits, which fill exactly ten hex digits, so all labels are
    // 11 characters long.
    std::snprintf(label, sizeof label, "L%010llx",
                  static_cast<unsigned long long>(random() >> 24));
    out += std::string("goto ") + label + "\n" + label + ": x=a+b\n";
  }
  return out;
}

std::string prefix_labels(std::uint32_t seed, int lines) {
  std::mt19937_64 random(seed);
  int labels = std::max(1, lines / 2);
  auto label = [](int number) {
    return (number % 2 == 1 ? "Lr" : "") + std::to_string(number);
  };
  std::string out;
  for (int number = 1; number <= lines / 2; ++number) {
    // Targets run from 1 to `labels`, so a jump may go backwards or to the very next line. With 8
    // lines they are Lr1, 2, Lr3 and 4.
    int target = 1 + static_cast<int>(random() % static_cast<unsigned>(labels));
    out += "goto " + label(target) + "\n" + label(number) + ": x=a+b\n";
  }
  return out;
}

std::string labelled_lines(std::uint32_t seed, int lines) {
  ThreeAddressCode code(seed);
  std::string out;
  for (int line = 1; line <= lines; ++line) {
    out += "M" + std::to_string(line) + ": ";
    if (line % 4 == 0) {
      out += "goto M" + std::to_string(1 + code.pick(lines)) + "\n";
    } else {
      code.append_line(out);
    }
  }
  return out;
}

}  // namespace blocos_bench
