// Writing texts made in parts on several threads: each part is made into
// memory of its own, line feeds already CR LF, and handed to its text's sink
// once every part before it has been, so that a sink gets the same bytes, in
// the same order, as one writer making every part in turn would give it.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "text/text_writer.h"

namespace blocos {

// A text made of `parts` parts, in order: part k is what produce(k, writer)
// writes, which must depend on nothing another part writes.
struct PartedText {
  ByteSink* sink;
  std::size_t parts;
  std::function<void(std::size_t part, TextWriter& writer)> produce;
};

// Writes every text to its sink. With one job, on this thread, each text
// through one writer, part after part. With more, the parts of all the texts
// are made on up to `jobs` threads (this one among them), taken in turn from
// each text, and at most about two a thread are made but not yet handed on,
// which bounds the memory. A sink is never given bytes from two threads at
// once; two sinks may be. Rethrows the first exception a part threw, once
// no thread is left.
void write_parted(const std::vector<PartedText>& texts, unsigned jobs);

}  // namespace blocos
