// The common-subexpression pass as the rules read: every recorded
// expression is followed through the rest of its block until a line ends it.
#include "direct_pass.h"

#include "expression_rules.h"
#include "field_rules.h"
#include "optimizer/line_fields.h"

namespace blocos::oracle {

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

std::string optimized_text(const Program& programa, const LeaderList& raiz) {
  std::string out;
  std::vector<std::string> lista;
  auto flush = [&] {
    eliminate_common_subexpressions(lista);
    for (const std::string& line : lista) out += line;
    lista.clear();
  };
  auto nobb = raiz.leaders().begin();
  for (std::size_t linha = 1; linha <= programa.line_count(); ++linha) {
    if (nobb != raiz.leaders().end() && nobb->linha == linha) {
      flush();
      ++nobb;
    }
    lista.emplace_back(programa.line(linha));
  }
  flush();
  return out;
}

}  // namespace blocos::oracle
