// Running one command as a child process and measuring it: wall-clock time
// from spawn to reaping, and the peak resident set size the kernel reports
// for the child through wait4().
//
// The kernel counts the spawning process's own peak into the child's, so
// the benchmark keeps no program text in its memory: inputs are made by the
// generator in a child process, and results are read back in small pieces.
#pragma once

#include <string>
#include <vector>

namespace blocos_bench {

struct Measurement {
  double seconds = 0;
  long peak_rss_kib = 0;
  int wait_status = 0;

  bool succeeded() const;
  // The exit status, or -1 if the run was killed.
  int exit_status() const;
  // "exit status N" or "killed by signal N".
  std::string outcome() const;
};

// Runs `argv` (argv[0] a path, or a name looked up in PATH) in the working
// directory, with standard output going to `output_path` (created or
// truncated), standard input from /dev/null, and the benchmark's own
// environment and standard error.
Measurement run_measured(const std::vector<std::string>& argv,
                         const std::string& output_path = "/dev/null");

}  // namespace blocos_bench
