// The cleanup a signal does, seen in a child process that the signal ends:
// which files are gone, which process is gone with it, and what waits.
#include "driver/signal_cleanup.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "driver/files.h"
#include "driver/posix_file_system.h"

namespace blocos {
namespace {

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  while (dirent* entry = dir ? readdir(dir) : nullptr) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  if (dir) closedir(dir);
  return names;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

void create(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  close(fd);
}

// Runs `body` in a child process; gives the signal that ended it, or 0 if
// it exited.
int signal_ending(const std::function<void()>& body) {
  pid_t child = fork();
  if (child == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

class SignalCleanup : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/blocos-signals-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::string command = "rm -rf '" + folder_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string folder_;
};

TEST_F(SignalCleanup, ASignalRemovesTheFilesHeldAndStillEndsTheRun) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ}) {
    SCOPED_TRACE(signal);
    std::string held = folder_ + "/held";
    std::string released = folder_ + "/released";
    create(held);
    create(released);
    EXPECT_EQ(signal_ending([&] {
                RemovedOnSignal keep(held);
                { RemovedOnSignal let_go(released); }
                std::raise(signal);
              }),
              signal);
    EXPECT_FALSE(exists(held));
    EXPECT_TRUE(exists(released));
  }
}

// The way a result's temporary file is written where a file system has no
// unnamed files: the signal leaves the folder as it was.
TEST_F(SignalCleanup, ASignalWhileAResultIsWrittenLeavesNoNamedTemporaryFile) {
  class NoUnnamedFiles : public PosixFileSystem {
    int open(const char* path, int flags, mode_t mode) override {
      if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
      }
      return PosixFileSystem::open(path, flags, mode);
    }
  };
  std::string result = folder_ + "/result.txt";
  EXPECT_EQ(signal_ending([&] {
              NoUnnamedFiles fs;
              std::string err;
              write_result(fs, result, [&](TextWriter&) {
                // The named temporary file is there now; the run is ended.
                if (names_in(folder_).size() == 1) std::raise(SIGTERM);
                _exit(1);
              }, &err);
            }),
            SIGTERM);
  EXPECT_EQ(names_in(folder_), std::vector<std::string>{});
}

TEST_F(SignalCleanup, ASignalKillsTheChildHeld) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  EXPECT_EQ(signal_ending([&] {
              pid_t sleeper = fork();
              if (sleeper == 0) {
                close(ends[0]);
                execlp("sleep", "sleep", "30", nullptr);
                _exit(1);
              }
              KilledOnSignal killed(sleeper);
              std::raise(SIGTERM);
            }),
            SIGTERM);
  close(ends[1]);
  // The sleeper held the pipe's other end: it is closed once it is gone.
  struct pollfd ended {ends[0], POLLIN, 0};
  ASSERT_EQ(poll(&ended, 1, 10000), 1);
  char byte;
  EXPECT_EQ(read(ends[0], &byte, 1), 0);
  close(ends[0]);
}

TEST_F(SignalCleanup, HeldSignalsWaitAndIgnoredOnesStayIgnored) {
  std::string marker = folder_ + "/went-on";
  std::string held = folder_ + "/held";
  create(held);
  EXPECT_EQ(signal_ending([&] {
              RemovedOnSignal keep(held);
              {
                SignalsHeld wait;
                std::raise(SIGTERM);
                create(marker);
              }
            }),
            SIGTERM);
  EXPECT_TRUE(exists(marker));
  EXPECT_FALSE(exists(held));
  create(held);
  EXPECT_EQ(signal_ending([&] {
              std::signal(SIGHUP, SIG_IGN);
              RemovedOnSignal keep(held);
              std::raise(SIGHUP);
            }),
            0);
  EXPECT_TRUE(exists(held));
}

// The run's other threads let signals through while its own thread holds
// them: one that such a thread takes, as a signal sent to the process is
// given to a thread that lets it through, still waits for the hold to end.
TEST_F(SignalCleanup, ASignalAnotherThreadTakesWaitsWhileTheRunHoldsSignals) {
  std::string marker = folder_ + "/went-on";
  std::string held = folder_ + "/held";
  create(held);
  EXPECT_EQ(signal_ending([&] {
              RemovedOnSignal keep(held);
              int go[2], sent[2];
              if (pipe(go) != 0 || pipe(sent) != 0) _exit(1);
              char byte = 0;
              std::thread other([&go, &sent] {
                char got = 0;
                if (read(go[0], &got, 1) != 1) _exit(1);
                ::kill(getpid(), SIGTERM);
                if (write(sent[1], &got, 1) != 1) _exit(1);
              });
              {
                SignalsHeld wait;
                if (write(go[1], &byte, 1) != 1 || read(sent[0], &byte, 1) != 1) _exit(1);
                if (exists(held)) create(marker);
                other.join();
              }
            }),
            SIGTERM);
  EXPECT_TRUE(exists(marker));
  EXPECT_FALSE(exists(held));
}

}  // namespace
}  // namespace blocos
