#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/files.h"

namespace blocos {
namespace {

// The real file system, but the chosen operation fails.
class FaultyFileSystem : public PosixFileSystem {
 public:
  enum class Fault { kNone, kOpen, kRead, kShortWrite, kClose, kRename };
  explicit FaultyFileSystem(Fault fault) : fault_(fault) {}

  int open(const char* path, int flags, mode_t mode) override {
    if (fault_ == Fault::kOpen && (flags & O_CREAT)) return fail(EACCES);
    int fd = PosixFileSystem::open(path, flags, mode);
    if (fd >= 0) is_writable_[fd] = (flags & O_CREAT) != 0;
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
  int rename(const char* from, const char* to) override {
    if (fault_ == Fault::kRename) return fail(EXDEV);
    return PosixFileSystem::rename(from, to);
  }

 private:
  int fail(int error) {
    errno = error;
    return -1;
  }
  Fault fault_;
  bool wrote_part_ = false;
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
  FaultyFileSystem fs(FaultyFileSystem::Fault::kNone);
  std::string err;
  EXPECT_TRUE(write_result(fs, "result.txt", [](TextWriter& w) { w.write(kText); }, &err));
  EXPECT_EQ(err, "");
  EXPECT_EQ(read_all("result.txt"), kText);
  EXPECT_EQ(folder_names(), std::vector<std::string>{"result.txt"});
}

TEST_F(FilesTest, AFailedWriteKeepsThePreviousResultWhole) {
  using Fault = FaultyFileSystem::Fault;
  for (Fault fault : {Fault::kOpen, Fault::kShortWrite, Fault::kClose, Fault::kRename}) {
    {
      std::ofstream previous("result.txt", std::ios::binary | std::ios::trunc);
      previous << "previous result\n";
    }
    FaultyFileSystem fs(fault);
    std::string err;
    EXPECT_FALSE(write_result(fs, "result.txt", [](TextWriter& w) { w.write(kText); }, &err))
        << static_cast<int>(fault);
    EXPECT_NE(err, "") << static_cast<int>(fault);
    EXPECT_EQ(read_all("result.txt"), "previous result\n") << static_cast<int>(fault);
    EXPECT_EQ(folder_names(), std::vector<std::string>{"result.txt"})
        << static_cast<int>(fault);
  }
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Each fault costs the run both results, with the system's reason for each,
// and leaves the previous results as they were.
TEST_F(FilesTest, EachFaultEndsTheRunWithStatusOneAndTheMessage) {
  using Fault = FaultyFileSystem::Fault;
  struct Case {
    Fault fault;
    std::string reason;
  };
  write_text("program.txt", "x=a+b\ny=a+b\n");
  const std::vector<std::string> names = {"arquivo_otmizado.pas", "bloco_basico.txt",
                                          "program.txt"};
  for (const Case& c : {Case{Fault::kOpen, "Permission denied"},
                        Case{Fault::kShortWrite, "No space left on device"},
                        Case{Fault::kClose, "Input/output error"},
                        Case{Fault::kRename, "Invalid cross-device link"}}) {
    SCOPED_TRACE(c.reason);
    write_text("arquivo_otmizado.pas", "previous program\n");
    write_text("bloco_basico.txt", "previous listing\n");
    FaultyFileSystem fs(c.fault);
    std::ostringstream out, err;
    EXPECT_EQ(run({"program.txt"}, fs, out, err), kFailure);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "ERRO NA GRAVACAO DO ARQUIVO arquivo_otmizado.pas: " + c.reason +
                             "\nERRO NA GRAVACAO DO ARQUIVO bloco_basico.txt: " + c.reason +
                             "\n");
    EXPECT_EQ(read_all("arquivo_otmizado.pas"), "previous program\n");
    EXPECT_EQ(read_all("bloco_basico.txt"), "previous listing\n");
    EXPECT_EQ(folder_names(), names);
  }
  for (const std::string& name : {names[0], names[1]}) unlink(name.c_str());
  FaultyFileSystem fs(Fault::kRead);
  std::ostringstream out, err;
  EXPECT_EQ(run({"program.txt"}, fs, out, err), kFailure);
  EXPECT_EQ(out.str(), "ERRO NA ABERTURA DO ARQUIVO");
  EXPECT_EQ(err.str(), "blocos: program.txt: Input/output error\n");
  EXPECT_EQ(folder_names(), std::vector<std::string>{"program.txt"});
}

}  // namespace
}  // namespace blocos
