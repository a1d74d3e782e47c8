// blocos_floor PROGRAM LEADERS: the least work any run of the tool must do,
// for the benchmark to measure the tool against. Reads PROGRAM once, as the
// tool reads it, and writes both results through the tool's own writing
// (temporary files, CR LF, put in place as one): the program as it stands for
// the optimized program, and the listing with a header in front of each
// leader's line. LEADERS holds the leaders' line numbers, one a line, in
// order (blocos_leaders_of writes it); finding them is the tool's work, not the
// floor's. Programs with a carriage return get a different listing than the
// tool's, since the floor drops none: the benchmark's programs have none.
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run.h"
#include "driver/files.h"
#include "driver/posix_file_system.h"
#include "stand_in.h"

namespace {

// The numbers, read whole and parsed in place: the floor's own cost stays
// what it must be.
std::vector<std::size_t> read_leaders(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::size_t> leaders;
  const char* at = text.data();
  const char* end = at + text.size();
  for (std::size_t line = 0; at < end; ++at) {
    std::from_chars_result read = std::from_chars(at, end, line);
    if (read.ec != std::errc()) break;
    leaders.push_back(line);
    at = read.ptr;
  }
  return leaders;
}

// The listing: each block's header, then its lines, the lines found by
// counting line feeds up to the next leader.
void write_listing(std::string_view text, const std::vector<std::size_t>& leaders,
                   blocos::TextWriter& out) {
  std::size_t line = 1;
  std::size_t at = 0;  // where line `line` starts
  std::size_t block = 1;
  auto header = [&] {
    out.write(block == 1 ? "BLOCO BASICO " : "\n\nBLOCO BASICO ");
    char number[24];
    out.write(std::string_view(number, std::to_chars(number, number + sizeof number, block).ptr -
                                           number));
    out.write("\n\n");
  };
  header();
  for (std::size_t leader : leaders) {
    std::size_t start = at;
    for (; line < leader; ++line) {
      const void* feed = std::memchr(text.data() + at, '\n', text.size() - at);
      at = static_cast<std::size_t>(static_cast<const char*>(feed) - text.data()) + 1;
    }
    out.write(text.substr(start, at - start));
    ++block;
    header();
  }
  out.write(text.substr(at));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " PROGRAM LEADERS\n";
    return 2;
  }
  blocos::PosixFileSystem fs;
  const std::optional<std::string> read = blocos_bench::read_bytes(fs, argv[1]);
  if (!read) return 1;
  const std::string& bytes = *read;
  const std::vector<std::size_t> leaders = read_leaders(argv[2]);
  std::vector<blocos::WriteFailure> failures;
  bool written = blocos::write_results(
      fs,
      {{blocos::kOptimizedName, [&](blocos::TextWriter& out) { out.write(bytes); }},
       {blocos::kListingName,
        [&](blocos::TextWriter& out) { write_listing(bytes, leaders, out); }}},
      &failures);
  for (const blocos::WriteFailure& failure : failures) {
    std::cerr << "cannot write " << failure.name << ": " << failure.reason << "\n";
  }
  return written ? 0 : 1;
}
