// The file operations of the running system.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "file_system.h"

namespace blocos {

int PosixFileSystem::open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
ssize_t PosixFileSystem::read(int fd, void* buffer, std::size_t size) {
  return ::read(fd, buffer, size);
}
ssize_t PosixFileSystem::write(int fd, const void* bytes, std::size_t size) {
  return ::write(fd, bytes, size);
}
int PosixFileSystem::close(int fd) { return ::close(fd); }
int PosixFileSystem::fstat(int fd, struct stat* info) {
  return ::fstat(fd, info);
}
int PosixFileSystem::stat(const char* path, struct stat* info) {
  return ::stat(path, info);
}
int PosixFileSystem::rename(const char* from, const char* to) {
  return ::rename(from, to);
}
int PosixFileSystem::unlink(const char* path) { return ::unlink(path); }

}  // namespace blocos
