// Reading the input program whole, and writing a result so that it appears
// complete or not at all.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "driver/file_system.h"
#include "text/text.h"

namespace blocos {

// An open input: its descriptor and what the system knows of it.
struct Input {
  int fd = -1;
  struct stat info {};
};

// The system's reason for `error`, in English in every locale: it is part
// of the messages that scripts read ("ERRO NA GRAVACAO DO ARQUIVO ...").
std::string system_reason(int error);

// Opens `path` for reading; none if it cannot be opened.
std::optional<Input> open_input(FileSystem& fs, const char* path);

// Reads the rest of `input` and closes it; none (and errno) on a read error.
std::optional<std::string> read_input(FileSystem& fs, Input& input);

// Whether `input` is the file that `name` names in the working directory.
bool is_same_file(FileSystem& fs, const Input& input, const char* name);

// Writes the file `name`: `produce` writes its text, each line feed as CR
// LF, to a temporary file beside it, which replaces `name` only once every
// write and the close succeeded. Gives the system's reason on failure, when
// nothing was replaced and no temporary file is left.
std::optional<std::string> write_result(
    FileSystem& fs, const std::string& name,
    const std::function<void(TextWriter&)>& produce);

// The same for bytes written as they are.
std::optional<std::string> write_raw_result(
    FileSystem& fs, const std::string& name,
    const std::function<void(ByteSink&)>& produce);

// The same for a file that another program writes: `produce` is given the
// temporary file's path and gives the reason if it failed.
std::optional<std::string> write_result_by(
    FileSystem& fs, const std::string& name,
    const std::function<std::optional<std::string>(const std::string&)>& produce);

}  // namespace blocos
