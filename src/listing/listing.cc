// Writes the listing: each block's header, then its lines as read.
#include "listing.h"

#include <charconv>

namespace blocos {

void cria_arquivo_bloco_basico(const Program& programa, const std::vector<Block>& blocks,
                               TextWriter& saida) {
  for (const Block& block : blocks) {
    char number[24];
    char* end = std::to_chars(number, number + sizeof number, block.number).ptr;
    saida.write(block.number == 1 ? "BLOCO BASICO " : "\n\nBLOCO BASICO ");
    saida.write(std::string_view(number, end - number));
    saida.write("\n\n");
    saida.write(programa.lines(block.first_line, block.last_line + 1));
  }
}

}  // namespace blocos
