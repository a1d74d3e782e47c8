// Running a block's lines over terms, and saying why a line is not proved:
//   3  x = a[i] + 1
//   5  a[j] = 0
//   7  y = a[i] + 1   rewritten "y= x"
// line 7 reuses x from line 3, but line 5 may change a[i]: the read of
// a[i] + 1 at line 7 reads the memory line 5 left, not the one line 3 read.
#include "checker/block_proof.h"

#include <cctype>

#include "text/huge_pages.h"
#include "text/prefetch.h"

namespace blocos {

namespace {

// The part of a read that reaches memory: "a[i]" in "a[i]+1", "p^" in
// "p^+1"; the whole text if neither is found.
std::string_view reached_memory(std::string_view text) {
  std::size_t at = text.find_first_of("[^");
  if (at == std::string_view::npos) return text;
  std::size_t begin = at;
  while (begin > 0 &&
         (std::isalnum(static_cast<unsigned char>(text[begin - 1])) || text[begin - 1] == '_')) {
    --begin;
  }
  std::size_t end = at + 1;
  if (text[at] == '[') {
    int depth = 0;
    for (end = at; end < text.size(); ++end) {
      depth += text[end] == '[' ? 1 : text[end] == ']' ? -1 : 0;
      if (depth == 0) break;
    }
    end = end < text.size() ? end + 1 : text.size();
  }
  return text.substr(begin, end - begin);
}

}  // namespace

void BlockProof::start_block() {
  terms_.clear();
  bindings_.clear();
  epoch_ = 0;
  everything_line_ = 0;
  memory_ = terms_.memory(0);
  memory_line_ = 0;
}

void BlockProof::prefetch_binding(const TextKey& key) const {
  std::optional<std::uint32_t> number = terms_.find_text(key);
  if (number && *number < bindings_.size()) prefetch_to_read(&bindings_[*number]);
}

void BlockProof::prefetch_term(const TextKey& key) const {
  std::optional<std::uint32_t> number = terms_.find_text(key);
  if (number && *number < bindings_.size()) terms_.prefetch(bindings_[*number].term);
}

// A line makes a few terms, and names a few names; the room no block
// reaches is never written, and takes no memory.
void BlockProof::reserve(std::size_t lines) {
  constexpr std::size_t kTermsPerLine = 4;
  constexpr std::size_t kNamesPerLine = 2;
  terms_.reserve(lines * kTermsPerLine);
  if (lines * kNamesPerLine <= bindings_.capacity()) return;
  bindings_.reserve(lines * kNamesPerLine);
  advise_huge_pages(bindings_.data() + bindings_.size(),
                    (bindings_.capacity() - bindings_.size()) * sizeof(Binding));
}

BlockProof::Binding& BlockProof::binding_of(std::uint32_t number) {
  Binding& b = slot_of(number);
  if (!b.set) {
    b = Binding{terms_.entry(number), epoch_, 0, false, true};
  } else if (b.epoch != epoch_) {
    b = Binding{terms_.changed(number, everything_line_), epoch_, everything_line_, false, true};
  }
  return b;
}

Terms::Term BlockProof::value_of(const ValueExpression& value, const TextKey* keys) {
  auto operand = [&](std::size_t i) {
    std::string_view token = value.operands[i];
    std::uint32_t number =
        keys != nullptr ? terms_.text_number(keys[i]) : terms_.text_number(token);
    return is_integer(token) ? terms_.literal(number) : binding_of(number).term;
  };
  switch (value.op) {
    case '=':
      return operand(0);
    case '~':
      return terms_.negation(operand(0));
    case 'r': {
      Terms::Term read = terms_.read(terms_.owned_text_number(value.text), memory_);
      for (std::string_view name : value.operands) read = terms_.argument(read, binding(name).term);
      return read;
    }
    default:
      return terms_.binary(value.op, operand(0), operand(1));
  }
}

void BlockProof::assign(const CheckedLine& line, Terms::Term value, std::uint32_t number,
                        const Keys& keys) {
  if (keys.input_target != nullptr) {
    bind(*keys.input_target, value, number, true);
  } else {
    bind(line.target, value, number, true);
  }
}

void BlockProof::apply(const CheckedLine& line, std::uint32_t number, const Keys& keys) {
  auto change_memory = [&] {
    memory_ = terms_.memory(number);
    memory_line_ = number;
  };
  switch (line.effect) {
    case LineEffect::kValue:
      assign(line, value_of(line.value, keys.input_operands), number, keys);
      break;
    case LineEffect::kTarget:
      bind(line.target, terms_.changed(terms_.text_number(line.target), number), number, true);
      break;
    case LineEffect::kNothing:
      break;
    case LineEffect::kMemory:
      change_memory();
      break;
    case LineEffect::kMentioned:
      for (std::string_view name : line.mentioned) {
        bind(name, terms_.changed(terms_.text_number(name), number), number, false);
      }
      change_memory();
      break;
    case LineEffect::kAll:
      ++epoch_;
      everything_line_ = number;
      change_memory();
      break;
  }
}

std::optional<Reason> BlockProof::line(std::string_view input, std::string_view output,
                                       std::uint32_t number) {
  const CheckedLine& in = input_reader_.read(input);
  return line(in, input == output ? nullptr : &output_reader_.read(output), number, Keys{});
}

std::optional<Reason> BlockProof::line(const CheckedLine& in, const CheckedLine* output,
                                       std::uint32_t number, const Keys& keys) {
  if (output != nullptr) {
    const CheckedLine& out = *output;
    Reason why;
    why.effect = in.effect;
    why.target = std::string(in.target);
    if (in.effect != LineEffect::kValue || out.effect != LineEffect::kValue) {
      why.refusal = Refusal::kChangedLine;
      return why;
    }
    if (in.target != out.target) {
      why.refusal = Refusal::kOtherTarget;
      why.output_target = std::string(out.target);
      return why;
    }
    Terms::Term in_value = value_of(in.value, keys.input_operands);
    Terms::Term out_value = value_of(out.value, keys.output_operands);
    std::optional<bool> equal = terms_.equal(in_value, out_value);
    if (!equal) {
      why.refusal = Refusal::kTooLarge;
      return why;
    }
    if (!*equal) return different_values(in, out, in_value, out_value);
    // The value is the one just compared: made again, it would be a term
    // of the same structure under a new number, no different to a proof.
    assign(in, in_value, number, keys);
    return std::nullopt;
  }
  apply(in, number, keys);
  return std::nullopt;
}

// When the optimized line copies a holder, looks for what changed since
// the holder took its value; else, or if nothing did, both values.
Reason BlockProof::different_values(const CheckedLine& input, const CheckedLine& output,
                                    Terms::Term in, Terms::Term out) {
  Reason why;
  why.effect = input.effect;
  why.target = std::string(input.target);
  why.input_value = terms_.show(in);
  why.output_value = terms_.show(out);
  const ValueExpression& copy = output.value;
  if (copy.op != '=' || is_integer(copy.operands[0])) return why;
  const Binding& holder = binding(copy.operands[0]);
  why.holder = std::string(copy.operands[0]);
  why.since = holder.line;
  if (!holder.certain && holder.line != 0) {
    why.refusal = Refusal::kHolderChanged;
    why.changed = why.holder;
    why.change_line = holder.line;
    return why;
  }
  find_change(input, why.since, why);
  return why;
}

void BlockProof::find_change(const CheckedLine& input, std::uint32_t since, Reason& why) {
  for (std::string_view name : input.value.operands) {
    if (is_integer(name)) continue;
    const Binding& b = binding(name);
    if (b.line <= since) continue;
    why.refusal = Refusal::kOperandChanged;
    why.changed = std::string(name);
    why.change_line = b.line;
    why.certain = b.certain;
    return;
  }
  if (input.value.op == 'r' && memory_line_ > since) {
    why.refusal = Refusal::kMemoryChanged;
    why.changed = std::string(reached_memory(input.value.text));
    why.change_line = memory_line_;
  }
}

}  // namespace blocos
