// Reading the input whole and writing results through temporary files.
#include "files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace blocos {

namespace {

// Writes everything it is given to a descriptor, keeping the first error.
class FileSink : public ByteSink {
 public:
  FileSink(FileSystem& fs, int fd) : fs_(fs), fd_(fd) {}
  void write(std::string_view bytes) override {
    while (error_ == 0 && !bytes.empty()) {
      ssize_t written = fs_.write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        error_ = written < 0 ? errno : EIO;
        break;
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  int error() const { return error_; }

 private:
  FileSystem& fs_;
  int fd_;
  int error_ = 0;
};

// A temporary file beside a result; removed unless it became the result.
class TemporaryFile {
 public:
  TemporaryFile(FileSystem& fs, const std::string& name) : fs_(fs) {
    std::size_t slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    std::string base = name.substr(folder.size());
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      path_ = folder + "." + base + "." + std::to_string(getpid()) + "-" +
              std::to_string(attempt) + ".tmp";
      fd_ = fs_.open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                     0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) fs_.close(fd_);
    if (created() && !kept_) fs_.unlink(path_.c_str());
  }

  bool created() const { return fd_ >= 0 || closed_; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // Closes the file; false (and errno) if the close failed.
  bool close() {
    int fd = fd_;
    fd_ = -1;
    closed_ = true;
    return fs_.close(fd) == 0;
  }
  // Puts the file in place of `name`; false (and errno) if that failed.
  bool rename_to(const std::string& name) {
    kept_ = fs_.rename(path_.c_str(), name.c_str()) == 0;
    return kept_;
  }

 private:
  FileSystem& fs_;
  std::string path_;
  int fd_ = -1;
  bool closed_ = false;
  bool kept_ = false;
};

// Fails with the system's reason for `error`.
bool fail(int error, std::string* err) {
  *err = std::strerror(error);
  return false;
}

}  // namespace

bool open_input(FileSystem& fs, const char* path, Input* input, std::string* err) {
  input->fd = fs.open(path, O_RDONLY | O_CLOEXEC, 0);
  if (input->fd < 0) return fail(errno, err);
  if (fs.fstat(input->fd, &input->info) != 0) {
    int error = errno;
    fs.close(input->fd);
    return fail(error, err);
  }
  return true;
}

bool read_input(FileSystem& fs, Input& input, std::string* bytes, std::string* err) {
  std::size_t expected =
      S_ISREG(input.info.st_mode) ? static_cast<std::size_t>(input.info.st_size) : 0;
  bytes->resize(std::max<std::size_t>(expected + 1, 1 << 16));
  std::size_t used = 0;
  for (;;) {
    if (used == bytes->size()) bytes->resize(bytes->size() * 2);
    ssize_t got = fs.read(input.fd, &(*bytes)[used], bytes->size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      int error = errno;
      fs.close(input.fd);
      return fail(error, err);
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  fs.close(input.fd);
  bytes->resize(used);
  return true;
}

bool is_same_file(FileSystem& fs, const Input& input, const char* name) {
  struct stat info {};
  return fs.stat(name, &info) == 0 && info.st_dev == input.info.st_dev &&
         info.st_ino == input.info.st_ino;
}

bool write_raw_result(FileSystem& fs, const std::string& name,
                      const std::function<void(ByteSink&)>& produce, std::string* err) {
  TemporaryFile file(fs, name);
  if (!file.created()) return fail(errno, err);
  FileSink sink(fs, file.fd());
  produce(sink);
  if (sink.error() != 0) return fail(sink.error(), err);
  if (!file.close()) return fail(errno, err);
  if (!file.rename_to(name)) return fail(errno, err);
  return true;
}

bool write_result(FileSystem& fs, const std::string& name,
                  const std::function<void(TextWriter&)>& produce, std::string* err) {
  return write_raw_result(fs, name, [&](ByteSink& sink) {
    TextWriter writer(sink);
    produce(writer);
  }, err);
}

bool write_result_by(FileSystem& fs, const std::string& name, const ProduceByPath& produce,
                     std::string* err) {
  TemporaryFile file(fs, name);
  if (!file.created()) return fail(errno, err);
  if (!file.close()) return fail(errno, err);
  if (!produce(file.path(), err)) return false;
  if (!file.rename_to(name)) return fail(errno, err);
  return true;
}

}  // namespace blocos
