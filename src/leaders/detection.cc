// Leader detection: each jump makes its target and the line after it
// leaders. The targets of all jumps are found together (LabelIndex), so the
// cost does not grow with the number of jumps.
#include <optional>

#include "label_search.h"
#include "leaders.h"

namespace blocos {

namespace {

struct Jump {
  std::size_t linha;
  std::optional<std::string_view> label;
};

// The leaders in the order the rules record them; a line keeps the first
// text recorded for it. One slot a line: where the text starts, plus one.
class LeaderMarks {
 public:
  explicit LeaderMarks(const Program& programa)
      : programa_(programa), starts_(programa.line_count() + 1, 0) {}

  void mark(std::size_t linha, std::size_t at) {
    if (starts_[linha] == 0) starts_[linha] = at + 1;
  }
  LeaderList in_line_order() const {
    LeaderList raiz;
    for (std::size_t linha = 1; linha < starts_.size(); ++linha) {
      if (starts_[linha] != 0) {
        raiz.insere_bloco_basico(programa_.line(linha).substr(starts_[linha] - 1), linha);
      }
    }
    return raiz;
  }

 private:
  const Program& programa_;
  std::vector<std::size_t> starts_;
};

std::vector<Jump> find_jumps(const Program& programa) {
  std::vector<Jump> jumps;
  for (std::size_t linha = 1; linha <= programa.line_count(); ++linha) {
    std::string_view line = programa.line(linha);
    if (std::optional<std::size_t> goto_at = find_substring(line, "goto")) {
      jumps.push_back(Jump{linha, jump_label(line, *goto_at)});
    }
  }
  return jumps;
}

// The target leaders of the jump on line `linha` to `label`.
void busca_lider(const LabelIndex& index, std::string_view label, std::size_t linha,
                 LeaderMarks& marks) {
  for (const Occurrence& found : index.containing(label)) {
    if (found.linha != 0 && found.linha != linha) {
      marks.mark(found.linha, found.at);
      break;
    }
  }
  Occurrence carrier = index.carrying(label_name(label));
  if (carrier.linha != 0) marks.mark(carrier.linha, carrier.at);
}

}  // namespace

LeaderList cria_blocos_basicos(const Program& programa) {
  std::vector<Jump> jumps = find_jumps(programa);
  std::vector<std::string_view> labels;
  for (const Jump& jump : jumps) {
    if (jump.label) labels.push_back(*jump.label);
  }
  LabelIndex index(programa, labels);
  LeaderMarks marks(programa);
  for (const Jump& jump : jumps) {
    if (jump.label) busca_lider(index, *jump.label, jump.linha, marks);
    if (jump.linha < programa.line_count()) marks.mark(jump.linha + 1, 0);
  }
  return marks.in_line_order();
}

}  // namespace blocos
