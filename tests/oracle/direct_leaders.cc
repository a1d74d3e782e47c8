// Leader detection as the rules read: every jump re-reads the program to
// find its target.
#include "direct_leaders.h"

#include <optional>

#include "label_rules.h"
#include "leaders/labels.h"
#include "sorted_leaders.h"

namespace blocos::oracle {

namespace {

// First occurrence of `pattern` in `text`, case-sensitive.
std::optional<std::size_t> find_substring(std::string_view text, std::string_view pattern) {
  std::size_t at = text.find(pattern);
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

// For the jump on line `linha` to `label`: records the first other line that
// contains the label, and the first line that carries it as its label.
void busca_lider(const Program& programa, std::string_view label,
                 std::size_t linha, SortedLeaders& raiz);

}  // namespace

LeaderList cria_blocos_basicos(const Program& programa) {
  SortedLeaders raiz;
  bool x = false;  // the line just read was a jump
  for (std::size_t linha = 1; linha <= programa.line_count(); ++linha) {
    std::string_view line = programa.line(linha);
    std::optional<std::size_t> goto_at = find_substring(line, "goto");
    if (x) {
      raiz.insere_bloco_basico(line, linha);
      x = false;
    }
    if (goto_at) {
      if (std::optional<std::string_view> label = jump_label(line, *goto_at)) {
        busca_lider(programa, *label, linha, raiz);
      }
      x = true;
    }
  }
  return raiz.list();
}

namespace {

void busca_lider(const Program& programa, std::string_view label,
                 std::size_t linha, SortedLeaders& raiz) {
  for (std::size_t cont = 1; cont <= programa.line_count(); ++cont) {
    std::string_view line = programa.line(cont);
    std::optional<std::size_t> at = find_substring(line, label);
    if (at && cont != linha) {
      raiz.insere_bloco_basico(line.substr(*at), cont);
      break;
    }
  }
  std::string_view name = label_name(label);
  for (std::size_t cont = 1; cont <= programa.line_count(); ++cont) {
    std::string_view line = programa.line(cont);
    if (std::optional<std::size_t> at = label_position(line, name)) {
      raiz.insere_bloco_basico(line.substr(*at), cont);
      break;
    }
  }
}

}  // namespace

}  // namespace blocos::oracle
