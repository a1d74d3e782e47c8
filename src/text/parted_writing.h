// Writing texts made in parts on several threads: each part is made into
// memory of its own and handed to its text's sink once every part before it
// has been, so that a sink gets the same bytes, in the same order, as making
// every part in turn on one thread would give it. A text goes out in text
// mode (line feeds as CR LF) or as the bytes its parts are made of.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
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

// A text made of `parts` parts, in order, written as they are: part k is
// make(k), which must depend on nothing another part makes.
struct PartedBytes {
  ByteSink* sink;
  std::size_t parts;
  std::function<std::string(std::size_t part)> make;
};

// Writes every text to its sink, on threads as write_parted() above does,
// but with at most about one part a thread made and not yet handed on; with
// one job, each part is made and handed on in turn.
void write_parted(const std::vector<PartedBytes>& texts, unsigned jobs);

}  // namespace blocos
