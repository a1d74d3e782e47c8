// Leader detection: each jump makes its target and the line after it
// leaders. The targets of all jumps are found together (LabelIndex), so the
// cost does not grow with the number of jumps.
#include <algorithm>

#include "detection.h"
#include "jump_search.h"

namespace blocos {

namespace {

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

// The first line other than the jump's own, `linha`, that contains label
// `label`; none (line 0) if there is no such line.
Occurrence first_other_containing(const LabelIndex& index, std::uint32_t label,
                                  std::size_t linha) {
  for (const Occurrence& found : index.containing(label)) {
    if (found.linha != 0 && found.linha != linha) return found;
  }
  return Occurrence{};
}

// The target leaders of the jump on line `linha` to label `label`, given to
// `mark` with where each text starts and why.
template <typename Mark>
void busca_lider(const LabelIndex& index, std::uint32_t label, std::size_t linha, Mark& mark) {
  Occurrence found = first_other_containing(index, label, linha);
  if (found.linha != 0) mark(found.linha, found.at, CauseKind::kJumpTarget);
  Occurrence carrier = index.carrying(label);
  if (carrier.linha != 0) mark(carrier.linha, carrier.at, CauseKind::kLabelLine);
}

// Every jump of the program, with the index of their labels read.
struct Jumps {
  Jumps(const Program& programa, std::vector<JumpTarget>* texts, unsigned jobs)
      : all(find_jumps(programa, jobs, index, texts)) {
    index.find(programa, jobs);
  }
  LabelIndex index;
  std::vector<Jump> all;
};

// Where `jump` goes: the line that carries its label, else the first other
// line that contains it.
std::size_t target_of(const LabelIndex& index, const Jump& jump) {
  if (jump.label == kNoLabel) return 0;
  std::size_t carrier = index.carrying(jump.label).linha;
  if (carrier != 0) return carrier;
  return first_other_containing(index, jump.label, jump.linha).linha;
}

}  // namespace

// Each jump, in line order, marks the first other line that contains its
// label, then the line that carries it, then the line after it.
LeaderDetection cria_blocos_basicos(const Program& programa, const DetectionWants& wants) {
  LeaderDetection found;
  bool keep_jumps = wants.jumps || wants.marks;
  Jumps jumps_of(programa, keep_jumps ? &found.jumps : nullptr, wants.jobs);
  const LabelIndex& index = jumps_of.index;
  LeaderMarks marks(programa);
  if (wants.marks) found.marks.reserve(3 * jumps_of.all.size());  // at most three each
  for (std::uint32_t number = 0; number < jumps_of.all.size(); ++number) {
    const Jump& jump = jumps_of.all[number];
    auto mark = [&](std::size_t linha, std::size_t at, CauseKind kind) {
      marks.mark(linha, at);
      if (wants.marks) {
        found.marks.push_back(LeaderMark{static_cast<std::uint32_t>(linha), number, kind});
      }
    };
    if (jump.label != kNoLabel) busca_lider(index, jump.label, jump.linha, mark);
    if (jump.linha < programa.line_count()) mark(jump.linha + 1, 0, CauseKind::kAfterJump);
    if (keep_jumps) found.jumps[number].target = target_of(index, jump);
  }
  found.raiz = marks.in_line_order();
  return found;
}

}  // namespace blocos
