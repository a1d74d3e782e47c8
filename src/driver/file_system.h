// The few file operations the tool makes, behind an interface so that a
// test can make any one of them fail. Each returns what its POSIX namesake
// returns and leaves errno set on failure. An interface only:
// posix_file_system.h is the real thing.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace blocos {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual int open(const char* path, int flags, mode_t mode) = 0;
  virtual ssize_t read(int fd, void* buffer, std::size_t size) = 0;
  virtual ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) = 0;
  virtual ssize_t write(int fd, const void* bytes, std::size_t size) = 0;
  virtual int close(int fd) = 0;
  virtual int fstat(int fd, struct stat* info) = 0;
  virtual int stat(const char* path, struct stat* info) = 0;
  virtual int rename(const char* from, const char* to) = 0;
  virtual int unlink(const char* path) = 0;
  virtual int fchmod(int fd, mode_t mode) = 0;
  virtual int flock(int fd, int operation) = 0;
  // Gives the file open on `fd`, which may have no name yet (O_TMPFILE),
  // the name `path`: linkat's AT_EMPTY_PATH, or its /proc/self/fd form.
  virtual int link_open_file(int fd, const char* path) = 0;
  // Swaps the two names' files at once: renameat2's RENAME_EXCHANGE.
  virtual int exchange(const char* path, const char* other) = 0;
};

}  // namespace blocos
