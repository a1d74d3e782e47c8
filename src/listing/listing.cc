// Writes the listing: each block's header, then its lines as read.
#include "listing.h"

#include <algorithm>
#include <charconv>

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
    char number[24];
    char* end = std::to_chars(number, number + sizeof number, block->number).ptr;
    saida.write(block->number == 1 ? "BLOCO BASICO " : "\n\nBLOCO BASICO ");
    saida.write(std::string_view(number, end - number));
    saida.write("\n\n");
  }
  saida.write(programa.lines(written, last + 1));
}

}  // namespace blocos
