// The file operations of the running system.
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "posix_file_system.h"

namespace blocos {

// The leading :: in these methods names the system's function; without it the name would find the
// member itself, which would call itself without end.
int PosixFileSystem::open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
ssize_t PosixFileSystem::read(int fd, void* buffer, std::size_t size) {
  return ::read(fd, buffer, size);
}
ssize_t PosixFileSystem::pread(int fd, void* buffer, std::size_t size, off_t offset) {
  return ::pread(fd, buffer, size, offset);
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
int PosixFileSystem::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int PosixFileSystem::flock(int fd, int operation) { return ::flock(fd, operation); }

// AT_EMPTY_PATH needs the right to search any folder (root has it); the
// /proc form needs /proc. Either one is enough.
int PosixFileSystem::link_open_file(int fd, const char* path) {
  if (::linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0) return 0;
  // Only the errors that a refused AT_EMPTY_PATH gives lead to the second form. Another one, such
  // as EEXIST when `path` is already there, is final, and errno is left as linkat set it.
  if (errno != ENOENT && errno != EPERM) return -1;
  std::string by_proc = "/proc/self/fd/" + std::to_string(fd);
  // The /proc entry is a symbolic link to the open file; AT_SYMLINK_FOLLOW makes the new name lead
  // to that file rather than to the link.
  return ::linkat(AT_FDCWD, by_proc.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW);
}

// RENAME_EXCHANGE swaps the two names in one step, so neither is ever missing; both must exist, or
// the call fails.
int PosixFileSystem::exchange(const char* path, const char* other) {
  return ::renameat2(AT_FDCWD, path, AT_FDCWD, other, RENAME_EXCHANGE);
}

}  // namespace blocos
