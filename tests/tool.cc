// Helpers for the tests that run the real executable.
#include "tool.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace blocos_test {

namespace {

// Starts the tool as a child process with chosen arguments, environment, input and working folder,
// then gathers its result. The RunningTool constructor forks and sends the child's output to files
// in a capture folder; finish() waits, reads them back and deletes the folder, so it must come
// once, after construction. The other helpers manage scratch folders and files and list the cases.
// Text placed in shell commands as a single word passes through shell_quote, which steps out of
// the quotes for each apostrophe: it's becomes 'it'\''s'.
std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

}  // namespace

RunningTool::RunningTool(const Invocation& invocation) {
  const char* base = std::getenv("TMPDIR");
  captures_ = std::string(base && *base ? base : "/tmp") + "/blocos-captures-XXXXXX";
  // mkdtemp replaces the X's in place, so captures_ then holds the real folder name.
  if (mkdtemp(captures_.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  std::string out_path = captures_ + "/out";
  std::string err_path = captures_ + "/err";
  std::vector<std::string> argv;
  if (invocation.shell_setup.empty()) {
    argv.push_back(BLOCOS_EXECUTABLE);
    argv.insert(argv.end(), invocation.args.begin(), invocation.args.end());
  } else {
    // The setup lines run in the shell that exec then replaces, so a ulimit still holds for the
    // tool and child_ stays its process id.
    std::string script;
    for (const std::string& step : invocation.shell_setup) script += step + "\n";
    script += "exec " + shell_quote(BLOCOS_EXECUTABLE);
    for (const std::string& arg : invocation.args) script += " " + shell_quote(arg);
    argv = {"/bin/sh", "-c", script};
  }
  std::vector<std::string> env;
  if (invocation.env.count("PATH") == 0) env.push_back("PATH=/usr/local/bin:/usr/bin:/bin");
  for (const auto& [name, value] : invocation.env) env.push_back(name + "=" + value);
  // These pointers refer into the strings of env and argv, which must stay unchanged until execve;
  // the null ends the list.
  std::vector<char*> c_env;
  for (std::string& entry : env) c_env.push_back(entry.data());
  c_env.push_back(nullptr);
  std::vector<char*> c_argv;
  for (std::string& arg : argv) c_argv.push_back(arg.data());
  c_argv.push_back(nullptr);
  const char* in_path = invocation.stdin_file ? invocation.stdin_file->c_str() : "/dev/null";
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    // Changing folder first makes a relative stdin_file resolve inside invocation.folder. _exit
    // leaves without running the parent's exit handlers or flushing its copied buffers.
    if (!invocation.folder.empty() && chdir(invocation.folder.c_str()) != 0) _exit(120);
    int in = open(in_path, O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(121);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execve(c_argv[0], c_argv.data(), c_env.data());
    _exit(122);
  }
}

Outcome RunningTool::finish() {
  int status = 0;
  struct rusage usage {};
  // A signal can interrupt the wait, so it is repeated.
  while (wait4(child_, &status, 0, &usage) < 0) {
  }
  Outcome outcome;
  outcome.peak_rss_kb = usage.ru_maxrss;
  // Death by signal 9 gives 137, as a shell would report it.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.out = read_file(captures_ + "/out");
  outcome.err = read_file(captures_ + "/err");
  std::string command = "rm -rf " + shell_quote(captures_);
  int ignored = std::system(command.c_str());
  (void)ignored;
  return outcome;
}

Outcome run_tool(const Invocation& invocation) { return RunningTool(invocation).finish(); }

ScratchFolder::ScratchFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/blocos-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // A test may have taken permissions away, and rm cannot empty a folder it may not write to or
  // enter.
  std::string command = "chmod -R u+rwx " + shell_quote(path_) + " 2>/dev/null; rm -rf " + shell_quote(path_);
  int ignored = std::system(command.c_str());
  (void)ignored;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Flushing brings out buffered write errors here; a failed open is caught by the same check.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

bool exists(const std::string& path) {
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> list_folder(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> case_names() { return list_folder(BLOCOS_CASES); }

std::string test_name(const std::string& case_name) {
  std::string name = case_name;
  for (char& c : name) {
    // isalnum is undefined for negative values, hence the cast. "a-b.c" becomes "a_b_c".
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

}  // namespace blocos_test
