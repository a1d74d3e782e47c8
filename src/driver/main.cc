// The program entry: the real file system and standard streams, checked
// once the run is over, and the one way out when memory runs out.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

#include "driver/posix_file_system.h"
#include "driver/run.h"
#include "language/messages.h"
#include "language/user_language.h"

namespace {

// Whether all the run wrote to standard output and standard error got
// there. A failure that the stream itself met is kept in it.
bool standard_output_written(int* error) {
  errno = 0;
  bool written = static_cast<bool>(std::cout.flush()) && std::fflush(stdout) == 0 &&
                 !std::ferror(stdout);
  *error = errno;
  return written;
}

bool standard_error_written() {
  return static_cast<bool>(std::cerr.flush()) && std::fflush(stderr) == 0 &&
         !std::ferror(stderr);
}

// A run that succeeded but could not say all it had to fails; other
// statuses already tell what went wrong.
int checked(int status) {
  int error = 0;
  if (!standard_output_written(&error)) {
    std::cerr << (error != 0 ? blocos::fill(blocos::translate(
                                   "blocos: standard output could not be written: {1}"),
                               {std::strerror(error)})
                         : blocos::translate("blocos: standard output could not be written"))
              << "\n";
    return status == blocos::kSuccess ? blocos::kFailure : status;
  }
  if (!standard_error_written() && status == blocos::kSuccess) return blocos::kFailure;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    blocos::use_the_users_language();
    blocos::PosixFileSystem fs;
    return checked(blocos::run(std::vector<std::string>(argv + 1, argv + argc), fs,
                               std::cout, std::cerr));
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    static const char kMessage[] = "\nAbnormal program termination\n";
    ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    (void)ignored;
    return blocos::kOutOfMemory;
  }
}
