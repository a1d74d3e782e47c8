// Choosing and running the viewer of the results.
#include "viewer.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

// POSIX leaves this declaration to the program. view passes it on so that the viewer inherits the
// environment, TERM included.
extern char** environ;

namespace blocos {

namespace {

// Keeps unset (nullopt) apart from set but empty, which choose_viewer treats differently for
// BLOCOS_VIEWER.
std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool on_path(std::string_view program) {
  std::string_view path = std::getenv("PATH") ? std::getenv("PATH") : "";
  while (!path.empty()) {
    std::size_t colon = path.find(':');
    std::string_view dir = path.substr(0, colon);
    // An empty entry means the current directory: `/bin::/usr/bin` tries /bin/less, ./less, then
    // /usr/bin/less.
    std::string candidate = std::string(dir.empty() ? "." : dir) + "/" +
                            std::string(program);
    if (access(candidate.c_str(), X_OK) == 0) return true;
    // Must come before the prefix is removed: npos + 1 wraps to 0, which would remove nothing and
    // test the last entry forever.
    if (colon == std::string_view::npos) break;
    path.remove_prefix(colon + 1);
  }
  return false;
}

// A command of blanks alone would leave the shell only the file's name,
// which it would run as a command.
bool is_blank(const std::string& command) {
  return command.find_first_not_of(" \t\n") == std::string::npos;
}

}  // namespace

std::optional<std::string> choose_viewer() {
  if (std::optional<std::string> chosen = environment("BLOCOS_VIEWER")) {
    if (is_blank(*chosen)) return std::nullopt;
    return chosen;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return std::nullopt;
  std::optional<std::string> pager = environment("PAGER");
  if (pager && !is_blank(*pager)) return pager;
  if (on_path("less")) return std::string("less");
  return std::nullopt;
}

void view(const std::string& viewer, const std::string& file) {
  std::string command = viewer + " \"$1\"";
  // After -c and the command, the second `sh` becomes $0 and the file $1. For `less -R` the shell
  // runs `less -R "$1"`: it splits the viewer's options, while the quotes keep a file name with
  // blanks whole.
  char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                  command.data(), const_cast<char*>("sh"),
                  const_cast<char*>(file.c_str()), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, argv, environ) != 0) {
    return;
  }
  int status = 0;
  // A signal can interrupt the wait while the viewer still runs, so only EINTR retries; another
  // error ends the loop.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace blocos
