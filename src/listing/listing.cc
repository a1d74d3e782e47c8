// Writes the listing: headers placed by the leaders' line numbers.
#include "listing.h"

#include <charconv>

namespace blocos {

void cria_arquivo_bloco_basico(const Program& programa, const LeaderList& raiz,
                               TextWriter& saida) {
  saida.write("BLOCO BASICO 1\n\n");
  std::size_t i = 1;
  auto aux = raiz.leaders().begin();
  for (std::size_t linha = 1; linha <= programa.line_count(); ++linha) {
    if (aux != raiz.leaders().end() && aux->linha == linha) {
      ++i;
      char number[24];
      char* end = std::to_chars(number, number + sizeof number, i).ptr;
      saida.write("\n\nBLOCO BASICO ");
      saida.write(std::string_view(number, end - number));
      saida.write("\n\n");
      ++aux;
    }
    saida.write(programa.line(linha));
  }
}

}  // namespace blocos
