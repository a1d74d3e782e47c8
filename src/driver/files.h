// Reading the input program whole, and writing a result so that it appears
// complete or not at all. Each operation gives whether it succeeded and, when
// it did not, puts the system's reason in `err`.
#pragma once

#include <functional>
#include <string>

#include "driver/file_system.h"
#include "text/text_writer.h"

namespace blocos {

// An open input: its descriptor and what the system knows of it.
struct Input {
  int fd = -1;
  struct stat info {};
};

// Opens `path` for reading into `input`.
bool open_input(FileSystem& fs, const char* path, Input* input, std::string* err);

// Reads the rest of `input` into `bytes` and closes it.
bool read_input(FileSystem& fs, Input& input, std::string* bytes, std::string* err);

// Whether `input` is the file that `name` names in the working directory.
bool is_same_file(FileSystem& fs, const Input& input, const char* name);

// Writes the file `name`: `produce` writes its text, each line feed as CR
// LF, to a temporary file beside it, which replaces `name` only once every
// write and the close succeeded. On failure nothing was replaced and no
// temporary file is left.
bool write_result(FileSystem& fs, const std::string& name,
                  const std::function<void(TextWriter&)>& produce, std::string* err);

// The same for bytes written as they are.
bool write_raw_result(FileSystem& fs, const std::string& name,
                      const std::function<void(ByteSink&)>& produce, std::string* err);

// The same for a file that another program writes: `produce` is given the
// temporary file's path, and fills `err` when it fails.
using ProduceByPath = std::function<bool(const std::string& path, std::string* err)>;
bool write_result_by(FileSystem& fs, const std::string& name, const ProduceByPath& produce,
                     std::string* err);

}  // namespace blocos
