// Writes the listing: headers placed by the leaders' line numbers.
#include "listing.h"

#include <charconv>

namespace blocos {

void cria_arquivo_bloco_basico(const Program& programa, const LeaderList& raiz,
                               TextWriter& saida) {
  saida.write("BLOCO BASICO 1\n\n");
  std::size_t i = 1;
  std::size_t copied = 1;  // the first line not yet written
  for (const bloco_basico& aux : raiz.leaders()) {
    saida.write(programa.lines(copied, aux.linha));
    copied = aux.linha;
    ++i;
    char number[24];
    char* end = std::to_chars(number, number + sizeof number, i).ptr;
    saida.write("\n\nBLOCO BASICO ");
    saida.write(std::string_view(number, end - number));
    saida.write("\n\n");
  }
  saida.write(programa.lines(copied, programa.line_count() + 1));
}

}  // namespace blocos
