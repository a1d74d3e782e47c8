// The program entry: the real file system and standard streams, and the
// one way out when memory runs out.
#include <unistd.h>

#include <iostream>
#include <new>

#include "driver/driver.h"
#include "language/user_language.h"

int main(int argc, char** argv) {
  try {
    blocos::use_the_users_language();
    blocos::PosixFileSystem fs;
    return blocos::run(std::vector<std::string>(argv + 1, argv + argc), fs,
                       std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    static const char kMessage[] = "\nAbnormal program termination\n";
    ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    (void)ignored;
    return blocos::kOutOfMemory;
  }
}
