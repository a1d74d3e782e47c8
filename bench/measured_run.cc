// Spawning the child with posix_spawnp, which neither copies the benchmark's
// memory nor runs a shell, and reaping it with wait4().
#include "measured_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

// POSIX leaves this declaration to the program. Passing it on gives the child the benchmark's own
// environment, with what setenv() changed before.
extern char** environ;

namespace blocos_bench {

bool Measurement::succeeded() const {
  // The status bits hold an exit code only after a normal exit, so WIFEXITED is asked first.
  return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
}

int Measurement::exit_status() const {
  // -1 stands for a child ended by a signal; it cannot clash with a real exit status, which is 0
  // to 255.
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

std::string Measurement::outcome() const {
  if (WIFSIGNALED(wait_status)) return "killed by signal " + std::to_string(WTERMSIG(wait_status));
  return "exit status " + std::to_string(WEXITSTATUS(wait_status));
}

Measurement run_measured(const std::vector<std::string>& argv,
                         const std::string& output_path) {
  std::vector<char*> args;
  // The pointers borrow the strings of `argv`, which must hold at least the program's name. The
  // cast only suits the signature of posix_spawnp.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);

  // The clock starts before the spawn, so the time covers process start-up as well as the run.
  auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  int error = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number instead of setting errno.
  if (error != 0) {
    throw std::runtime_error("cannot run " + argv[0] + ": " + std::strerror(error));
  }
  Measurement measurement;
  struct rusage usage {};
  // A signal can interrupt the wait, which is then retried. The usage is that of this child, not a
  // maximum over earlier runs.
  while (wait4(child, &measurement.wait_status, 0, &usage) < 0) {
    if (errno != EINTR) throw std::runtime_error("wait4: " + std::string(std::strerror(errno)));
  }
  auto end = std::chrono::steady_clock::now();
  measurement.seconds = std::chrono::duration<double>(end - start).count();
  // Linux gives ru_maxrss in KiB, so it needs no conversion.
  measurement.peak_rss_kib = usage.ru_maxrss;
  return measurement;
}

}  // namespace blocos_bench
