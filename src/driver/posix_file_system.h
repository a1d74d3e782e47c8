// The file operations of the running system, as the tool makes them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

#include "driver/file_system.h"

namespace blocos {

// Each operation is the system call of its name.
class PosixFileSystem : public FileSystem {
 public:
  int open(const char* path, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buffer, std::size_t size) override;
  ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) override;
  ssize_t write(int fd, const void* bytes, std::size_t size) override;
  int close(int fd) override;
  int fstat(int fd, struct stat* info) override;
  int stat(const char* path, struct stat* info) override;
  int rename(const char* from, const char* to) override;
  int unlink(const char* path) override;
  int fchmod(int fd, mode_t mode) override;
  int flock(int fd, int operation) override;
  int link_open_file(int fd, const char* path) override;
  int exchange(const char* path, const char* other) override;
};

}  // namespace blocos
