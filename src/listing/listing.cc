// Writes the listing: each block's header, then its lines as read.
#include "listing.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace blocos {

void cria_arquivo_bloco_basico(const Program& programa, const std::vector<Block>& blocks,
                               TextWriter& saida) {
  write_listing_lines(programa, blocks, 1, programa.line_count(), saida);
}

// Each header goes in front of its block's first line; an empty block's
// header goes in front of the next block's.
void write_listing_lines(const Program& programa, const std::vector<Block>& blocks,
                         std::size_t first, std::size_t last, TextWriter& saida) {
  const bool last_lines = last == programa.line_count();
  auto block = std::lower_bound(
      blocks.begin(), blocks.end(), first,
      [](const Block& block, std::size_t line) { return block.first_line < line; });
  std::size_t written = first;  // the first line not yet written
  for (; block != blocks.end() && (block->first_line <= last || last_lines); ++block) {
    saida.write(programa.lines(written, block->first_line));
    written = block->first_line;
    // The header is made whole and written at once: the blocks are many.
    constexpr std::string_view kHeader = "\n\nBLOCO BASICO ";
    char header[kHeader.size() + 24];
    kHeader.copy(header, kHeader.size());
    char* end =
        std::to_chars(header + kHeader.size(), header + sizeof header - 2, block->number).ptr;
    *end++ = '\n';
    *end++ = '\n';
    // The first block's header has no blank lines before it.
    const std::size_t from = block->number == 1 ? 2 : 0;
    saida.write(std::string_view(header + from, static_cast<std::size_t>(end - header) - from));
  }
  saida.write(programa.lines(written, last + 1));
}

}  // namespace blocos
