// Reading the input program, and writing results so that each set of them
// appears complete and from one run, or not at all. Each operation gives
// whether it succeeded and, when it did not, puts the system's reason in
// `err`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "driver/file_system.h"
#include "text/byte_buffer.h"
#include "text/text_writer.h"

namespace blocos {

// An open input: its descriptor and what the system knows of it.
struct Input {
  int fd = -1;
  struct stat info {};
};

// The system's reason for `error`, in English in every locale: it is part
// of the messages that scripts read ("ERRO NA GRAVACAO DO ARQUIVO ...").
std::string system_reason(int error);

// Opens `path` for reading into `input`.
bool open_input(FileSystem& fs, const char* path, Input* input, std::string* err);

// Reads `input` up to its end or its first Ctrl-Z (byte 26), which ends the
// program, so an endless input with one in it is read only that far; then
// closes it. The bytes go to `bytes`. A regular file is read in `parts`
// ranges at once, a thread each, by offset (fs.pread), the rest of it, if
// it grew meanwhile, after them.
bool read_input(FileSystem& fs, Input& input, ByteBuffer* bytes, std::string* err,
                std::size_t parts = 1);
// The same into a string, in one part.
bool read_input(FileSystem& fs, Input& input, std::string* bytes, std::string* err);

// Whether `input` is the file that `name` names in the working directory.
bool is_same_file(FileSystem& fs, const Input& input, const char* name);

// A result: the file's name and what writes its text, each line feed going
// out as CR LF; the text is one part, or `parts` parts that produce(k, ...)
// writes each of, in order, and that may be made on several threads.
struct Result {
  Result(std::string name, std::function<void(TextWriter&)> produce);
  Result(std::string name, std::size_t parts,
         std::function<void(std::size_t part, TextWriter&)> produce);
  std::string name;
  std::size_t parts;
  std::function<void(std::size_t part, TextWriter&)> produce;
};

struct WriteFailure {
  std::string name;
  std::string reason;  // the system's
};

// Writes `results`, all in one folder, as one: each to a temporary file
// beside it, and only once every one is whole, all put in place back to
// back, so that either every result replaces its previous file or none
// does. Each keeps the permissions of the file it replaces. A lock on the
// folder (flock) makes concurrent runs put their sets in place one after
// another. On failure, `failures` gets every failure met while writing, or
// the one that stopped putting them in place; no temporary file is left
// either way. The results' parts are made on up to `jobs` threads, which
// then call fs.write at once, never two for one file.
bool write_results(FileSystem& fs, const std::vector<Result>& results,
                   std::vector<WriteFailure>* failures, unsigned jobs = 1);

// The same for one result.
bool write_result(FileSystem& fs, const std::string& name,
                  const std::function<void(TextWriter&)>& produce, std::string* err);

// The same for bytes written as they are.
bool write_raw_result(FileSystem& fs, const std::string& name,
                      const std::function<void(ByteSink&)>& produce, std::string* err);

// The same for a file that another program writes: `produce` is given the
// temporary file's open descriptor, never a name, and fills `err` when it
// fails.
using ProduceOnFd = std::function<bool(int fd, std::string* err)>;
bool write_result_by(FileSystem& fs, const std::string& name, const ProduceOnFd& produce,
                     std::string* err);

}  // namespace blocos
