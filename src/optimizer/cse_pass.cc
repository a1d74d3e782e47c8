// The common-subexpression pass over one block: every recorded expression
// is followed through the rest of its block until a line ends it.
#include "line_fields.h"
#include "optimizer.h"

namespace blocos {

namespace {

// Follows `subexpressao`, recorded by line `nolista`, through the lines
// after it, until the end of the block or a line that ends it.
void follow(std::vector<std::string>& lista, std::size_t nolista,
            const se& subexpressao) {
  for (std::size_t pt = nolista + 1; pt < lista.size(); ++pt) {
    std::string& line = lista[pt];
    if (!is_assignment(line)) continue;
    if (!is_jump(line) && line_operator(line)) {
      std::optional<std::string_view> target = target_of(line);
      if (target && ends_expression(*target, subexpressao)) return;
      if (computes(line, subexpressao)) {
        std::string rewritten;
        append_rewrite(rewritten, line, subexpressao.operador,
                       subexpressao.operando2.back() == ';');
        line = std::move(rewritten);
      }
    }
    std::optional<std::string_view> target = target_of(line);
    if (target && (ends_expression(*target, subexpressao) ||
                   *target == subexpressao.operador)) {
      return;
    }
  }
}

}  // namespace

void eliminate_common_subexpressions(std::vector<std::string>& lista) {
  for (std::size_t nolista = 0; nolista < lista.size(); ++nolista) {
    if (std::optional<se> subexpressao = recorded_expression(lista[nolista])) {
      follow(lista, nolista, *subexpressao);
    }
  }
}

}  // namespace blocos
