// Temporary files for results, and how one takes a result's place.
#include "driver/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace blocos {

TemporaryFile::TemporaryFile(FileSystem& fs, std::string name)
    : fs_(fs), name_(std::move(name)) {
  std::size_t slash = name_.rfind('/');
  folder_ = slash == std::string::npos ? "" : name_.substr(0, slash + 1);
  fd_ = fs_.open(folder_.empty() ? "." : folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                 0666);
  // A file system without unnamed files refuses in one of several ways;
  // whatever the reason, the named way then gives the one to report.
  if (fd_ < 0) open_named();
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) fs_.close(fd_);
  if (removed_ && !renamed_) fs_.unlink(path_.c_str());
}

std::string TemporaryFile::candidate(int attempt) const {
  return folder_ + "." + name_.substr(folder_.size()) + "." + std::to_string(getpid()) + "-" +
         std::to_string(attempt) + ".tmp";
}

bool TemporaryFile::take_a_name(const std::function<bool(const std::string&)>& make) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = candidate(attempt);
    removed_.emplace(path_);  // before the name exists, so no signal misses it
    if (make(path_)) return true;
    int error = errno;
    removed_.reset();
    errno = error;
    if (error != EEXIST) break;
  }
  return false;
}

bool TemporaryFile::open_named() {
  return take_a_name([&](const std::string& path) {
    fd_ = fs_.open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd_ >= 0;
  });
}

bool TemporaryFile::give_name() {
  return take_a_name(
      [&](const std::string& path) { return fs_.link_open_file(fd_, path.c_str()) == 0; });
}

bool TemporaryFile::prepare() {
  struct stat previous {};
  if (fs_.stat(name_.c_str(), &previous) != 0) {
    previous_ = Previous::kNothing;
  } else if (!S_ISREG(previous.st_mode)) {
    previous_ = Previous::kOther;
  } else {
    previous_ = Previous::kFile;
    // The permission bits only: set-user-ID and the like would be granted
    // to whoever runs the tool, not to the previous file's owner.
    if (fs_.fchmod(fd_, previous.st_mode & 0777) != 0) return false;
  }
  if (!removed_ && !give_name()) return false;
  int fd = fd_;
  fd_ = -1;
  return fs_.close(fd) == 0;
}

bool TemporaryFile::put_in_place() {
  if (previous_ == Previous::kFile) {
    if (fs_.exchange(path_.c_str(), name_.c_str()) == 0) {
      exchanged_ = true;
      return true;
    }
    // Gone meanwhile, or a file system that cannot swap: a rename then,
    // which cannot be undone on such a file system.
    if (errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
      return false;
    }
  }
  renamed_ = fs_.rename(path_.c_str(), name_.c_str()) == 0;
  return renamed_;
}

void TemporaryFile::put_back() {
  if (exchanged_) {
    exchanged_ = false;
    // If the swap back fails, the temporary name keeps the previous result.
    if (fs_.exchange(path_.c_str(), name_.c_str()) != 0) removed_.reset();
  } else if (renamed_ && previous_ == Previous::kNothing) {
    renamed_ = fs_.rename(name_.c_str(), path_.c_str()) != 0;
  }
}

}  // namespace blocos
