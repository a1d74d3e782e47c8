// Running a block's lines over terms, and saying why a line is not proved:
//   3  x = a[i] + 1
//   5  a[j] = 0
//   7  y = a[i] + 1   rewritten "y= x"
// line 7 reuses x from line 3, but line 5 may change a[i]: the read of
// a[i] + 1 at line 7 reads the memory line 5 left, not the one line 3 read.
#include "checker/block_proof.h"

#include <cctype>

namespace blocos {

namespace {

std::string quoted(std::string_view text) { return "`" + std::string(text) + "`"; }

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

BlockProof::Binding& BlockProof::binding(std::string_view name) {
  std::uint32_t number = terms_.text_number(name);
  if (number >= bindings_.size()) bindings_.resize(number + 1);
  Binding& b = bindings_[number];
  if (!b.set) {
    b = Binding{terms_.entry(number), epoch_, 0, false, true};
  } else if (b.epoch != epoch_) {
    b = Binding{terms_.changed(number, everything_line_), epoch_, everything_line_, false, true};
  }
  return b;
}

Terms::Term BlockProof::value_of(const ValueExpression& value) {
  auto operand = [&](std::string_view token) {
    return is_integer(token) ? terms_.literal(terms_.text_number(token)) : binding(token).term;
  };
  switch (value.op) {
    case '=':
      return operand(value.operands[0]);
    case '~':
      return terms_.negation(operand(value.operands[0]));
    case 'r': {
      Terms::Term read = terms_.read(terms_.owned_text_number(value.text), memory_);
      for (std::string_view name : value.operands) read = terms_.argument(read, binding(name).term);
      return read;
    }
    default:
      return terms_.binary(value.op, operand(value.operands[0]), operand(value.operands[1]));
  }
}

void BlockProof::bind(std::string_view name, Terms::Term term, std::uint32_t line, bool certain) {
  Binding& b = binding(name);
  b.term = term;
  b.line = line;
  b.certain = certain;
}

void BlockProof::apply(const CheckedLine& line, std::uint32_t number) {
  auto change_memory = [&] {
    memory_ = terms_.memory(number);
    memory_line_ = number;
  };
  switch (line.effect) {
    case LineEffect::kValue:
      bind(line.target, value_of(line.value), number, true);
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

std::optional<std::string> BlockProof::line(std::string_view input, std::string_view output,
                                            std::uint32_t number) {
  const CheckedLine& in = input_reader_.read(input);
  if (input != output) {
    const CheckedLine& out = output_reader_.read(output);
    if (in.effect != LineEffect::kValue || out.effect != LineEffect::kValue) {
      return not_a_value(in);
    }
    if (in.target != out.target) {
      return "a saida muda " + quoted(out.target) + ", a entrada muda " + quoted(in.target);
    }
    Terms::Term in_value = value_of(in.value);
    Terms::Term out_value = value_of(out.value);
    std::optional<bool> equal = terms_.equal(in_value, out_value);
    if (!equal) return std::string("os valores sao grandes demais para comparar");
    if (!*equal) return different_values(in, out, in_value, out_value);
  }
  apply(in, number);
  return std::nullopt;
}

std::string BlockProof::not_a_value(const CheckedLine& input) const {
  constexpr const char* kMustStay =
      ", e so uma atribuicao que apenas le valores pode ser reescrita";
  switch (input.effect) {
    case LineEffect::kAll:
      return std::string("a linha lida faz uma chamada que pode mudar qualquer variavel") +
             kMustStay;
    case LineEffect::kMentioned:
      return std::string("a linha lida pode mudar as variaveis que menciona") + kMustStay;
    case LineEffect::kTarget:
      return "o valor que a linha lida da a " + quoted(input.target) + " nao e conhecido" +
             kMustStay;
    case LineEffect::kMemory:
      return std::string("a linha lida grava na memoria") + kMustStay;
    case LineEffect::kNothing:
      return std::string("a linha lida nao e uma atribuicao") + kMustStay;
    case LineEffect::kValue:
      break;
  }
  return "a linha otimizada nao e uma atribuicao que apenas le valores";
}

// When the optimized line copies a holder, says what changed since the
// holder took its value; then both values.
std::string BlockProof::different_values(const CheckedLine& input, const CheckedLine& output,
                                         Terms::Term in, Terms::Term out) {
  std::string why;
  const ValueExpression& copy = output.value;
  if (copy.op == '=' && !is_integer(copy.operands[0])) {
    const Binding& holder = binding(copy.operands[0]);
    std::uint32_t since = holder.line;
    if (!holder.certain && since != 0) {
      return "reusa " + quoted(copy.operands[0]) + ", mas a linha " + std::to_string(since) +
             " pode mudar " + quoted(copy.operands[0]);
    }
    why = "reusa " + quoted(copy.operands[0]) +
          (since == 0 ? std::string(" do inicio do bloco") : " da linha " + std::to_string(since));
    std::string change;
    for (std::string_view name : input.value.operands) {
      if (is_integer(name)) continue;
      const Binding& b = binding(name);
      if (b.line > since) {
        change = ", mas a linha " + std::to_string(b.line) +
                 (b.certain ? " muda " : " pode mudar ") + quoted(name);
        break;
      }
    }
    if (change.empty() && input.value.op == 'r' && memory_line_ > since) {
      change = ", mas a linha " + std::to_string(memory_line_) + " pode mudar " +
               quoted(reached_memory(input.value.text));
    }
    if (!change.empty()) return why + change;
    why += ": ";
  }
  return why + "a saida da a " + quoted(output.target) + " o valor " + quoted(terms_.show(out)) +
         ", a entrada " + quoted(terms_.show(in));
}

}  // namespace blocos
