// Leader detection: each jump makes its target and the line after it
// leaders. The targets of all jumps are found together (LabelIndex), so the
// cost does not grow with the number of jumps.
#include <algorithm>
#include <optional>

#include "label_search.h"
#include "leaders.h"

namespace blocos {

namespace {

struct Jump {
  std::size_t linha;
  std::uint32_t label;  // its number in the index, or kNoLabel
};
constexpr std::uint32_t kNoLabel = UINT32_MAX;

// The leaders in the order the rules record them; a line keeps the first
// text recorded for it. One small slot a line: 0 for none, 1 for the whole
// line, else where the text starts, kept aside (few texts start inside).
class LeaderMarks {
 public:
  explicit LeaderMarks(const Program& programa)
      : programa_(programa), slots_(programa.line_count() + 1, 0) {}

  void mark(std::size_t linha, std::size_t at) {
    if (slots_[linha] != 0) return;
    if (at == 0) {
      slots_[linha] = 1;
      return;
    }
    starts_.push_back(at);
    slots_[linha] = static_cast<std::uint32_t>(starts_.size() + 1);
  }
  LeaderList in_line_order() const {
    LeaderList raiz;
    raiz.reserve(static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](std::uint32_t slot) { return slot != 0; })));
    for (std::size_t linha = 1; linha < slots_.size(); ++linha) {
      std::uint32_t slot = slots_[linha];
      if (slot == 0) continue;
      std::size_t at = slot == 1 ? 0 : starts_[slot - 2];
      raiz.insere_bloco_basico(programa_.line(linha).substr(at), linha);
    }
    return raiz;
  }

 private:
  const Program& programa_;
  std::vector<std::uint32_t> slots_;
  std::vector<std::size_t> starts_;
};

// The lines that contain "goto", found by one search of the whole text.
std::vector<Jump> find_jumps(const Program& programa, LabelIndex& index) {
  std::vector<Jump> jumps;
  std::string_view text = programa.text();
  for (std::size_t at = text.find("goto"); at != std::string_view::npos;) {
    std::size_t linha = programa.line_holding(at);
    std::string_view line = programa.line(linha);
    std::size_t line_start = static_cast<std::size_t>(line.data() - text.data());
    std::optional<std::string_view> label = jump_label(line, at - line_start);
    jumps.push_back(Jump{linha, label ? index.add(*label) : kNoLabel});
    at = text.find("goto", line_start + line.size());
  }
  return jumps;
}

// The first line other than the jump's own, `linha`, that contains label
// `label`; none (line 0) if there is no such line.
Occurrence first_other_containing(const LabelIndex& index, std::uint32_t label,
                                  std::size_t linha) {
  for (const Occurrence& found : index.containing(label)) {
    if (found.linha != 0 && found.linha != linha) return found;
  }
  return Occurrence{};
}

// The target leaders of the jump on line `linha` to label `label`.
void busca_lider(const LabelIndex& index, std::uint32_t label, std::size_t linha,
                 LeaderMarks& marks) {
  Occurrence found = first_other_containing(index, label, linha);
  if (found.linha != 0) marks.mark(found.linha, found.at);
  Occurrence carrier = index.carrying(label);
  if (carrier.linha != 0) marks.mark(carrier.linha, carrier.at);
}

// Every jump of the program, with the index of their labels read.
struct Jumps {
  explicit Jumps(const Program& programa) : all(find_jumps(programa, index)) {
    index.find(programa);
  }
  LabelIndex index;
  std::vector<Jump> all;
};

}  // namespace

LeaderList cria_blocos_basicos(const Program& programa) {
  Jumps jumps_of(programa);
  const LabelIndex& index = jumps_of.index;
  const std::vector<Jump>& jumps = jumps_of.all;
  LeaderMarks marks(programa);
  for (const Jump& jump : jumps) {
    if (jump.label != kNoLabel) busca_lider(index, jump.label, jump.linha, marks);
    if (jump.linha < programa.line_count()) marks.mark(jump.linha + 1, 0);
  }
  return marks.in_line_order();
}

std::vector<JumpTarget> find_jump_targets(const Program& programa) {
  Jumps jumps(programa);
  std::vector<JumpTarget> targets;
  targets.reserve(jumps.all.size());
  for (const Jump& jump : jumps.all) {
    JumpTarget target{jump.linha, 0};
    if (jump.label != kNoLabel) {
      target.target = jumps.index.carrying(jump.label).linha;
      if (target.target == 0) {
        target.target = first_other_containing(jumps.index, jump.label, jump.linha).linha;
      }
    }
    targets.push_back(target);
  }
  return targets;
}

}  // namespace blocos
