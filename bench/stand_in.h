// What the benchmark's stand-ins for the tool (the direct passes' run, the
// run that keeps every reason, and the floor) share: the tool's own reading
// of the program and writing of the two results, with a word on standard
// error when one fails.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "driver/file_system.h"
#include "text/byte_buffer.h"
#include "text/program.h"
#include "text/text_writer.h"

namespace blocos_bench {

// The bytes of the file at `path`, read as the tool reads a program on the
// threads `--jobs` asks for (the tool's choice when none); none (and a
// message) when it cannot be read.
std::optional<blocos::ByteBuffer> read_bytes(blocos::FileSystem& fs, const char* path,
                                             std::optional<unsigned> jobs = std::nullopt);

// The program named by the one argument, read as the tool reads it; none
// (and a message) when the arguments are wrong or it cannot be read.
std::optional<blocos::Program> read_program(blocos::FileSystem& fs, int argc, char** argv);

// Writes the optimized program and the listing, each on its own and on one
// thread; gives the exit status.
using Produce = std::function<void(blocos::TextWriter&)>;
int write_results(blocos::FileSystem& fs, const Produce& optimized, const Produce& listing);

}  // namespace blocos_bench
