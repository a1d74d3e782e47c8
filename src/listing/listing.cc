// Writes the listing: each block's header, then its lines as read.
#include "listing.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "listing/block_header.h"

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
  BlockHeader header(block != blocks.end() ? block->number : 1);
  for (; block != blocks.end() && (block->first_line <= last || last_lines); ++block) {
    saida.write(programa.line_run(written, block->first_line));
    written = block->first_line;
    if (block->number != header.number()) header = BlockHeader(block->number);
    const std::string_view text = header.text();
    static_assert(BlockHeader::kSize <= TextWriter::kMostInPlace);
    char* at = saida.place_for(BlockHeader::kSize);
    std::memcpy(at, text.data(), BlockHeader::kSize);
    saida.wrote_in_place(at + text.size());
    header.count_up();
  }
  saida.write(programa.line_run(written, last + 1));
}

}  // namespace blocos
