#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/files.h"
#include "driver/posix_file_system.h"
#include "driver/run.h"

namespace blocos {
namespace {

// The real file system, but the chosen operation fails; and, if asked, one
// whose file system has no unnamed files, so that every temporary file is a
// named one.
class FaultyFileSystem : public PosixFileSystem {
 public:
  enum class Fault { kNone, kOpen, kRead, kShortWrite, kClose, kLink, kRename, kSecondRename };
  explicit FaultyFileSystem(Fault fault, bool unnamed = true)
      : fault_(fault), unnamed_(unnamed) {}

  int open(const char* path, int flags, mode_t mode) override {
    bool creates = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
    if ((flags & O_TMPFILE) == O_TMPFILE && !unnamed_) return fail(EOPNOTSUPP);
    if (fault_ == Fault::kOpen && creates) return fail(EACCES);
    int fd = PosixFileSystem::open(path, flags, mode);
    if (fd >= 0) is_writable_[fd] = creates;
    return fd;
  }
  ssize_t read(int fd, void* buffer, std::size_t size) override {
    if (fault_ == Fault::kRead) return fail(EIO);
    return PosixFileSystem::read(fd, buffer, size);
  }
  // Writes part of the first request, then the disk is full.
  ssize_t write(int fd, const void* bytes, std::size_t size) override {
    if (fault_ != Fault::kShortWrite) return PosixFileSystem::write(fd, bytes, size);
    if (wrote_part_) return fail(ENOSPC);
    wrote_part_ = true;
    return PosixFileSystem::write(fd, bytes, size / 2);
  }
  int close(int fd) override {
    int closed = PosixFileSystem::close(fd);
    if (fault_ == Fault::kClose && closed == 0 && is_writable_[fd]) return fail(EIO);
    return closed;
  }
  int link_open_file(int fd, const char* path) override {
    if (fault_ == Fault::kLink) return fail(EPERM);
    return PosixFileSystem::link_open_file(fd, path);
  }
  // Each puts a result in place; the fault is in the first or the second.
  int rename(const char* from, const char* to) override {
    if (placing_fails()) return fail(fault_ == Fault::kRename ? EXDEV : EBUSY);
    return PosixFileSystem::rename(from, to);
  }
  int exchange(const char* path, const char* other) override {
    if (placing_fails()) return fail(fault_ == Fault::kRename ? EXDEV : EBUSY);
    return PosixFileSystem::exchange(path, other);
  }

 private:
  int fail(int error) {
    errno = error;
    return -1;
  }
  bool placing_fails() {
    ++placed_;
    return fault_ == Fault::kRename || (fault_ == Fault::kSecondRename && placed_ == 2);
  }
  Fault fault_;
  bool unnamed_;
  bool wrote_part_ = false;
  int placed_ = 0;
  std::map<int, bool> is_writable_;  // opened to be written
};

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> folder_names() {
  std::vector<std::string> names;
  DIR* dir = opendir(".");
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Runs each test in a fresh working directory.
class InScratchFolder : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/blocos-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    ASSERT_EQ(getcwd(previous_, sizeof previous_), previous_);
    ASSERT_EQ(chdir(folder_.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(previous_), 0);
    std::string command = "rm -rf '" + folder_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string folder_;
  char previous_[4096];
};

using FilesTest = InScratchFolder;

const std::string kText(200000, 'x');

TEST_F(FilesTest, AResultAppearsWholeAndNothingElseIsLeft) {
  for (bool unnamed : {true, false}) {
    FaultyFileSystem fs(FaultyFileSystem::Fault::kNone, unnamed);
    std::string err;
    EXPECT_TRUE(write_result(fs, "result.txt", [](TextWriter& w) { w.write(kText); }, &err));
    EXPECT_EQ(err, "");
    EXPECT_EQ(read_all("result.txt"), kText);
    EXPECT_EQ(folder_names(), std::vector<std::string>{"result.txt"});
  }
}

TEST_F(FilesTest, AFailedWriteKeepsThePreviousResultWhole) {
  using Fault = FaultyFileSystem::Fault;
  for (bool unnamed : {true, false}) {
    for (Fault fault : {Fault::kOpen, Fault::kShortWrite, Fault::kClose, Fault::kLink,
                        Fault::kRename}) {
      if (fault == Fault::kLink && !unnamed) continue;  // a named file needs no link
      SCOPED_TRACE(testing::Message() << static_cast<int>(fault) << " unnamed " << unnamed);
      {
        std::ofstream previous("result.txt", std::ios::binary | std::ios::trunc);
        previous << "previous result\n";
      }
      FaultyFileSystem fs(fault, unnamed);
      std::string err;
      EXPECT_FALSE(write_result(fs, "result.txt", [](TextWriter& w) { w.write(kText); }, &err));
      EXPECT_NE(err, "");
      EXPECT_EQ(read_all("result.txt"), "previous result\n");
      EXPECT_EQ(folder_names(), std::vector<std::string>{"result.txt"});
    }
  }
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Each fault costs the run both results, and leaves the previous ones as
// they were. A fault met while writing is told for each result it struck;
// one met while putting them in place stops there and names that result.
TEST_F(FilesTest, EachFaultEndsTheRunWithStatusOneAndTheMessage) {
  using Fault = FaultyFileSystem::Fault;
  struct Case {
    Fault fault;
    std::string message;
  };
  const std::string optimized = "ERRO NA GRAVACAO DO ARQUIVO arquivo_otmizado.pas: ";
  const std::string listing = "ERRO NA GRAVACAO DO ARQUIVO bloco_basico.txt: ";
  write_text("program.txt", "x=a+b\ny=a+b\n");
  const std::vector<std::string> names = {"arquivo_otmizado.pas", "bloco_basico.txt",
                                          "program.txt"};
  for (bool unnamed : {true, false}) {
    for (const Case& c :
         {Case{Fault::kOpen, optimized + "Permission denied\n" + listing + "Permission denied\n"},
          Case{Fault::kShortWrite, optimized + "No space left on device\n" + listing +
                                       "No space left on device\n"},
          Case{Fault::kClose, optimized + "Input/output error\n"},
          Case{Fault::kRename, optimized + "Invalid cross-device link\n"},
          Case{Fault::kSecondRename, listing + "Device or resource busy\n"}}) {
      SCOPED_TRACE(c.message + (unnamed ? "unnamed" : "named"));
      write_text("arquivo_otmizado.pas", "previous program\n");
      write_text("bloco_basico.txt", "previous listing\n");
      FaultyFileSystem fs(c.fault, unnamed);
      std::ostringstream out, err;
      EXPECT_EQ(run({"program.txt"}, fs, out, err), kFailure);
      EXPECT_EQ(out.str(), "");
      EXPECT_EQ(err.str(), c.message);
      EXPECT_EQ(read_all("arquivo_otmizado.pas"), "previous program\n");
      EXPECT_EQ(read_all("bloco_basico.txt"), "previous listing\n");
      EXPECT_EQ(folder_names(), names);
    }
  }
  for (const std::string& name : {names[0], names[1]}) unlink(name.c_str());
  FaultyFileSystem fs(Fault::kRead);
  std::ostringstream out, err;
  EXPECT_EQ(run({"program.txt"}, fs, out, err), kFailure);
  EXPECT_EQ(out.str(), "ERRO NA ABERTURA DO ARQUIVO");
  EXPECT_EQ(err.str(), "blocos: program.txt: Input/output error\n");
  EXPECT_EQ(folder_names(), std::vector<std::string>{"program.txt"});
}

// Where a result had no previous file, a failure to put the other in place
// takes it away again.
TEST_F(FilesTest, ASetWhoseSecondCannotBePutInPlaceLeavesNoFirstEither) {
  for (bool unnamed : {true, false}) {
    write_text("second.txt", "previous second\n");
    FaultyFileSystem fs(FaultyFileSystem::Fault::kSecondRename, unnamed);
    std::vector<WriteFailure> failures;
    EXPECT_FALSE(
        write_results(fs, {{"first.txt", [](TextWriter& w) { w.write("first\n"); }},
                           {"second.txt", [](TextWriter& w) { w.write("second\n"); }}},
                      &failures));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].name, "second.txt");
    EXPECT_EQ(failures[0].reason, "Device or resource busy");
    EXPECT_EQ(folder_names(), std::vector<std::string>{"second.txt"});
    EXPECT_EQ(read_all("second.txt"), "previous second\n");
  }
}

// Ctrl-Z ends the program: what follows it is never read, so an endless
// input ends there.
TEST_F(FilesTest, ReadingStopsAtTheFirstCtrlZ) {
  std::string chunk(100000, 'y');
  write_text("program.txt", "x=a+b\n" + chunk + "\x1a" + chunk + "\x1a" + "z\n");
  FaultyFileSystem fs(FaultyFileSystem::Fault::kNone);
  Input input;
  std::string bytes;
  std::string err;
  ASSERT_TRUE(open_input(fs, "program.txt", &input, &err));
  ASSERT_TRUE(read_input(fs, input, &bytes, &err));
  EXPECT_EQ(bytes, "x=a+b\n" + chunk);
}

// The real file system, but every read by offset fails.
class NoReadByOffset : public PosixFileSystem {
 public:
  ssize_t pread(int, void*, std::size_t, off_t) override {
    errno = EIO;
    return -1;
  }
};

// A file read in ranges at once, whatever the number, and whatever its size
// was said to be when it was opened, gives what one read gives.
TEST_F(FilesTest, AFileReadInRangesAtOnceIsReadAsInOne) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "x" + std::to_string(i) + "=a+b\r\n";
  const std::vector<std::pair<const char*, std::string>> files = {
      {"no Ctrl-Z", text},
      {"a Ctrl-Z near the start", text.substr(0, 100) + "\x1a" + text},
      {"a Ctrl-Z near the end", text + "\x1a" + "z\n"},
      {"two Ctrl-Z", text.substr(0, 2000) + "\x1a" + text.substr(0, 900) + "\x1a"},
  };
  PosixFileSystem fs;
  for (const auto& [name, bytes] : files) {
    write_text("program.txt", bytes);
    const std::string expected = bytes.substr(0, bytes.find('\x1a'));
    // Said to be shorter: it grew since; longer: it shrank.
    for (off_t said : {static_cast<off_t>(bytes.size()), off_t{1000}, off_t{5},
                       static_cast<off_t>(bytes.size() + 777)}) {
      for (std::size_t parts : {2u, 3u, 16u, 200u}) {
        Input input;
        ByteBuffer read;
        std::string err;
        ASSERT_TRUE(open_input(fs, "program.txt", &input, &err));
        input.info.st_size = said;
        ASSERT_TRUE(read_input(fs, input, &read, &err, parts)) << err;
        EXPECT_EQ(read.view(), expected) << name << ", said " << said << ", " << parts << " parts";
      }
    }
  }
}

// The real file system, but the disk is full.
class FullDisk : public PosixFileSystem {
 public:
  ssize_t write(int, const void*, std::size_t) override {
    errno = ENOSPC;
    return -1;
  }
};

// Results of many parts: the same files for every number of threads, and
// on a full disk each result's failure told and the previous files kept.
TEST_F(FilesTest, ResultsMadeInPartsOnThreadsAreWrittenAsOnOne) {
  auto part = [](std::size_t k) { return "line " + std::to_string(k) + (k % 7 ? "\n" : ""); };
  std::string first, second;
  for (std::size_t k = 0; k < 500; ++k) first += part(k);
  for (std::size_t k = 0; k < 40; ++k) second += "\n" + part(k);
  auto results = [&] {
    return std::vector<Result>{
        {"first.txt", 500, [&](std::size_t k, TextWriter& w) { w.write(part(k)); }},
        {"second.txt", 40, [&](std::size_t k, TextWriter& w) { w.write("\n" + part(k)); }}};
  };
  auto crlf = [](std::string text) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
      text.replace(at, 1, "\r\n");
    }
    return text;
  };
  for (unsigned jobs : {1u, 2u, 8u}) {
    PosixFileSystem fs;
    std::vector<WriteFailure> failures;
    EXPECT_TRUE(write_results(fs, results(), &failures, jobs)) << jobs;
    EXPECT_EQ(read_all("first.txt"), crlf(first)) << jobs;
    EXPECT_EQ(read_all("second.txt"), crlf(second)) << jobs;
    FullDisk full;
    EXPECT_FALSE(write_results(full, results(), &failures, jobs)) << jobs;
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].name, "first.txt");
    EXPECT_EQ(failures[1].reason, "No space left on device");
    EXPECT_EQ(read_all("first.txt"), crlf(first)) << jobs;
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"first.txt", "second.txt"}));
  }
}

TEST_F(FilesTest, AFailedReadInRangesIsReported) {
  write_text("program.txt", std::string(5000, 'y'));
  NoReadByOffset fs;
  Input input;
  ByteBuffer read;
  std::string err;
  ASSERT_TRUE(open_input(fs, "program.txt", &input, &err));
  EXPECT_FALSE(read_input(fs, input, &read, &err, 4));
  EXPECT_EQ(err, "Input/output error");
}

}  // namespace
}  // namespace blocos
