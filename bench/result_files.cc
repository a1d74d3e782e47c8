// Line-by-line and chunk-by-chunk comparisons of the files a run wrote.
#include "result_files.h"

#include <fstream>
#include <stdexcept>

namespace blocos_bench {

namespace {

// Reads a run's files back through streams, holding a line or a fixed chunk at a time. The
// functions below open their files here, in binary mode so that carriage returns arrive unchanged,
// and a file that cannot be opened ends the call with std::runtime_error.
std::ifstream open(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  return file;
}

void drop_carriage_return(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

}  // namespace

long count_blocks(const std::string& listing_path) {
  std::ifstream listing = open(listing_path);
  long blocks = 0;
  for (std::string line; std::getline(listing, line);) {
    // Searching backwards from position 0 can match only at the start of the line.
    if (line.rfind("BLOCO BASICO ", 0) == 0) ++blocks;
  }
  return blocks;
}

long count_rewritten(const std::string& input_path, const std::string& optimized_path) {
  std::ifstream input = open(input_path);
  std::ifstream optimized = open(optimized_path);
  long rewritten = 0;
  std::string before, after;
  // Stops at the end of the shorter file, so surplus lines in the longer one are not counted.
  while (std::getline(input, before) && std::getline(optimized, after)) {
    drop_carriage_return(before);
    drop_carriage_return(after);
    if (before != after) ++rewritten;
  }
  return rewritten;
}

bool same_bytes(const std::string& path, const std::string& other_path) {
  std::ifstream file = open(path);
  std::ifstream other = open(other_path);
  constexpr std::size_t kChunk = 1 << 16;
  std::string chunk(kChunk, '\0'), other_chunk(kChunk, '\0');
  for (;;) {
    file.read(chunk.data(), kChunk);
    other.read(other_chunk.data(), kChunk);
    if (file.gcount() != other.gcount()) return false;
    // Both counts are equal here, so zero means that both files ended together, even at an exact
    // multiple of the chunk size.
    if (file.gcount() == 0) return true;
    auto size = static_cast<std::size_t>(file.gcount());
    if (chunk.compare(0, size, other_chunk, 0, size) != 0) return false;
  }
}

}  // namespace blocos_bench
