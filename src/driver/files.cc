// Reading the input, and writing sets of results through temporary files.
#include "files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "driver/signal_cleanup.h"
#include "driver/temporary_file.h"
#include "text/parallel_runs.h"
#include "text/parted_writing.h"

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

// Writes the files named `names` with `produce`, which is given each one's
// descriptor (-1 where none could be created) and fills the reason of each
// it failed to write; then puts them in place as one.
using Reasons = std::vector<std::optional<std::string>>;
using ProduceAll = std::function<void(const std::vector<int>& fds, Reasons* reasons)>;
bool write_all(FileSystem& fs, const std::vector<std::string>& names, const ProduceAll& produce,
               std::vector<WriteFailure>* failures) {
  Files files;
  std::vector<int> fds;
  Reasons reasons(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    files.push_back(std::make_unique<TemporaryFile>(fs, names[i]));
    if (!files.back()->created()) reasons[i] = system_reason(errno);
    fds.push_back(files.back()->created() ? files.back()->fd() : -1);
  }
  produce(fds, &reasons);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (reasons[i]) failures->push_back({names[i], *reasons[i]});
  }
  if (!failures->empty()) return false;
  WriteFailure failure;
  if (put_in_place(fs, files, &failure)) return true;
  failures->push_back(failure);
  return false;
}

// The one file written by `produce`, which fills its reason if it failed.
bool write_one(FileSystem& fs, const std::string& name,
               const std::function<bool(int fd, std::string* err)>& produce,
               std::vector<WriteFailure>* failures) {
  return write_all(fs, {name}, [&](const std::vector<int>& fds, Reasons* reasons) {
    std::string err;
    if (fds[0] >= 0 && !produce(fds[0], &err)) (*reasons)[0] = err;
  }, failures);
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

// What a thread read of the range it was given.
struct RangeRead {
  std::size_t got = 0;  // bytes, from the range's start
  std::size_t ctrl_z = std::string::npos;  // where the first one is, if any
  int error = 0;
};

// Reads the bytes `from` to `to` of a regular file into `into` at the same
// offsets, until the range is full or the file ends.
RangeRead read_range(FileSystem& fs, int fd, char* into, std::size_t from, std::size_t to) {
  RangeRead read;
  while (from + read.got < to) {
    ssize_t got = fs.pread(fd, into + from + read.got, to - from - read.got,
                           static_cast<off_t>(from + read.got));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) read.error = errno;
    if (got <= 0) break;
    read.got += static_cast<std::size_t>(got);
  }
  if (const void* ctrl_z = std::memchr(into + from, kCtrlZ, read.got)) {
    read.ctrl_z = static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - into);
  }
  return read;
}

// Reads the first `expected` bytes of a regular file in `parts` ranges at
// once, a thread each; `used` gets how many of them are the program's.
// Gives whether reading goes on after them: not after a Ctrl-Z or a failed
// read (`error`), but after a file that is shorter or longer now than when
// it was opened.
bool read_at_once(FileSystem& fs, int fd, std::size_t expected, std::size_t parts,
                  ByteBuffer* bytes, std::size_t* used, int* error) {
  std::vector<RangeRead> reads(parts);
  run_parts(parts, [&](std::size_t part) {
    reads[part] = read_range(fs, fd, bytes->data(), part * expected / parts,
                             (part + 1) * expected / parts);
  });
  for (std::size_t part = 0; part < parts; ++part) {
    const RangeRead& read = reads[part];
    *error = read.error;
    *used = part * expected / parts + read.got;
    if (read.ctrl_z != std::string::npos) *used = read.ctrl_z;
    if (read.error != 0 || read.ctrl_z != std::string::npos) return false;
    if (*used < (part + 1) * expected / parts) return true;  // the file is shorter now
  }
  return true;
}

// Reads on from `used` to the input's end or its first Ctrl-Z: from the
// descriptor's place, or `by_offset` from the offset `used`. Gives 0 or
// the error.
int read_rest(FileSystem& fs, int fd, bool by_offset, ByteBuffer* bytes, std::size_t* used) {
  for (;;) {
    bytes->resize(*used);  // what a larger buffer must keep
    if (*used == bytes->capacity()) bytes->reserve(2 * bytes->capacity());
    char* into = bytes->data() + *used;
    std::size_t room = bytes->capacity() - *used;
    ssize_t got = by_offset ? fs.pread(fd, into, room, static_cast<off_t>(*used))
                            : fs.read(fd, into, room);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    if (const void* ctrl_z = std::memchr(into, kCtrlZ, static_cast<std::size_t>(got))) {
      *used = static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - bytes->data());
      return 0;
    }
    *used += static_cast<std::size_t>(got);
  }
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

bool read_input(FileSystem& fs, Input& input, ByteBuffer* bytes, std::string* err,
                std::size_t parts) {
  std::size_t expected =
      S_ISREG(input.info.st_mode) ? static_cast<std::size_t>(input.info.st_size) : 0;
  bytes->reserve(std::max<std::size_t>(expected + 1, 1 << 16));
  std::size_t used = 0;
  int error = 0;
  bool by_offset = parts > 1 && expected >= parts;
  bool ended = by_offset && !read_at_once(fs, input.fd, expected, parts, bytes, &used, &error);
  if (error == 0 && !ended) error = read_rest(fs, input.fd, by_offset, bytes, &used);
  fs.close(input.fd);
  if (error != 0) return fail(error, err);
  bytes->resize(used);
  return true;
}

bool read_input(FileSystem& fs, Input& input, std::string* bytes, std::string* err) {
  ByteBuffer read;
  if (!read_input(fs, input, &read, err)) return false;
  bytes->assign(read.data(), read.size());
  return true;
}

bool is_same_file(FileSystem& fs, const Input& input, const char* name) {
  struct stat info {};
  return fs.stat(name, &info) == 0 && info.st_dev == input.info.st_dev &&
         info.st_ino == input.info.st_ino;
}

Result::Result(std::string name, std::function<void(TextWriter&)> produce)
    : name(std::move(name)),
      parts(1),
      produce([whole = std::move(produce)](std::size_t, TextWriter& writer) { whole(writer); }) {}

Result::Result(std::string name, std::size_t parts,
               std::function<void(std::size_t part, TextWriter&)> produce)
    : name(std::move(name)), parts(parts), produce(std::move(produce)) {}

bool write_results(FileSystem& fs, const std::vector<Result>& results,
                   std::vector<WriteFailure>* failures, unsigned jobs) {
  std::vector<std::string> names;
  for (const Result& result : results) names.push_back(result.name);
  return write_all(fs, names, [&](const std::vector<int>& fds, Reasons* reasons) {
    std::vector<std::unique_ptr<FileSink>> sinks;
    std::vector<PartedText> texts;
    for (std::size_t i = 0; i < results.size(); ++i) {
      if (fds[i] < 0) continue;
      sinks.push_back(std::make_unique<FileSink>(fs, fds[i]));
      texts.push_back(PartedText{sinks.back().get(), results[i].parts, results[i].produce});
    }
    write_parted(texts, jobs);
    for (std::size_t i = 0, written = 0; i < results.size(); ++i) {
      if (fds[i] < 0) continue;
      int error = sinks[written++]->error();
      if (error != 0) (*reasons)[i] = system_reason(error);
    }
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
  bool written = write_one(fs, name, [&](int fd, std::string* produce_err) {
    return write_through_sink(fs, fd, produce, produce_err);
  }, &failures);
  return only_one(written, failures, err);
}

bool write_result_by(FileSystem& fs, const std::string& name, const ProduceOnFd& produce,
                     std::string* err) {
  std::vector<WriteFailure> failures;
  return only_one(write_one(fs, name, produce, &failures), failures, err);
}

}  // namespace blocos
