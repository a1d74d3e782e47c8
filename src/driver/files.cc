// Reading the input, and writing sets of results through temporary files.
#include "files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "driver/signal_cleanup.h"
#include "driver/temporary_file.h"

namespace blocos {

namespace {

constexpr char kCtrlZ = 26;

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

// An exclusive lock on a folder while it lives. Where the folder cannot be
// opened or its file system has no locks, there is none, and the results'
// own writing reports what is wrong with the folder.
class FolderLock {
 public:
  FolderLock(FileSystem& fs, const std::string& name) : fs_(fs) {
    std::size_t slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    fd_ = fs_.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd_ < 0) return;
    while (fs_.flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) fs_.close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  FileSystem& fs_;
  int fd_ = -1;
};

// Fails with the system's reason for `error`.
bool fail(int error, std::string* err) {
  *err = system_reason(error);
  return false;
}

using Files = std::vector<std::unique_ptr<TemporaryFile>>;

// Puts every file in place of its result, or none. Signals wait meanwhile,
// so that only SIGKILL can end the run between two results.
bool put_in_place(FileSystem& fs, Files& files, WriteFailure* failure) {
  FolderLock lock(fs, files.front()->name());
  SignalsHeld held;
  for (auto& file : files) {
    if (!file->prepare()) {
      *failure = WriteFailure{file->name(), system_reason(errno)};
      return false;
    }
  }
  for (std::size_t placed = 0; placed < files.size(); ++placed) {
    if (files[placed]->put_in_place()) continue;
    *failure = WriteFailure{files[placed]->name(), system_reason(errno)};
    while (placed > 0) files[--placed]->put_back();
    return false;
  }
  return true;
}

// Writes each of the files named `names` with `produce`, which fills its
// reason if it failed, then puts them in place as one.
using ProduceEach = std::function<bool(std::size_t, int fd, std::string* err)>;
bool write_all(FileSystem& fs, const std::vector<std::string>& names, const ProduceEach& produce,
               std::vector<WriteFailure>* failures) {
  Files files;
  for (std::size_t i = 0; i < names.size(); ++i) {
    files.push_back(std::make_unique<TemporaryFile>(fs, names[i]));
    std::string err;
    if (!files.back()->created()) {
      failures->push_back({names[i], system_reason(errno)});
    } else if (!produce(i, files.back()->fd(), &err)) {
      failures->push_back({names[i], err});
    }
  }
  if (!failures->empty()) return false;
  WriteFailure failure;
  if (put_in_place(fs, files, &failure)) return true;
  failures->push_back(failure);
  return false;
}

// The one file's failure, as a reason.
bool only_one(bool written, const std::vector<WriteFailure>& failures, std::string* err) {
  if (!written) *err = failures.front().reason;
  return written;
}

// Hands `produce` a sink on `fd`; fails with the sink's error, if any.
bool write_through_sink(FileSystem& fs, int fd, const std::function<void(ByteSink&)>& produce,
                        std::string* err) {
  FileSink sink(fs, fd);
  produce(sink);
  if (sink.error() != 0) return fail(sink.error(), err);
  return true;
}

}  // namespace

std::string system_reason(int error) {
  const char* description = strerrordesc_np(error);
  return description != nullptr ? description : "error " + std::to_string(error);
}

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
    const char* end = static_cast<const char*>(
        std::memchr(&(*bytes)[used], kCtrlZ, static_cast<std::size_t>(got)));
    if (end != nullptr) {
      used = static_cast<std::size_t>(end - bytes->data());
      break;
    }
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

bool write_results(FileSystem& fs, const std::vector<Result>& results,
                   std::vector<WriteFailure>* failures) {
  std::vector<std::string> names;
  for (const Result& result : results) names.push_back(result.name);
  return write_all(fs, names, [&](std::size_t i, int fd, std::string* err) {
    return write_through_sink(fs, fd, [&](ByteSink& sink) {
      TextWriter writer(sink);
      results[i].produce(writer);
    }, err);
  }, failures);
}

bool write_result(FileSystem& fs, const std::string& name,
                  const std::function<void(TextWriter&)>& produce, std::string* err) {
  std::vector<WriteFailure> failures;
  return only_one(write_results(fs, {{name, produce}}, &failures), failures, err);
}

bool write_raw_result(FileSystem& fs, const std::string& name,
                      const std::function<void(ByteSink&)>& produce, std::string* err) {
  std::vector<WriteFailure> failures;
  bool written = write_all(fs, {name}, [&](std::size_t, int fd, std::string* produce_err) {
    return write_through_sink(fs, fd, produce, produce_err);
  }, &failures);
  return only_one(written, failures, err);
}

bool write_result_by(FileSystem& fs, const std::string& name, const ProduceOnFd& produce,
                     std::string* err) {
  std::vector<WriteFailure> failures;
  bool written = write_all(fs, {name}, [&](std::size_t, int fd, std::string* produce_err) {
    return produce(fd, produce_err);
  }, &failures);
  return only_one(written, failures, err);
}

}  // namespace blocos
