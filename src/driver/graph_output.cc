// The flow graph's file: DOT text written like the results, or a picture
// that dot draws into a temporary file beside it.
#include "driver/graph_output.h"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "driver/files.h"

extern char** environ;

namespace blocos {

namespace {

bool ends_with(const std::string& text, const char* ending) {
  std::size_t size = std::strlen(ending);
  return text.size() > size && text.compare(text.size() - size, size, ending) == 0;
}

// Fails with `reason`.
bool fail(std::string reason, std::string* err) {
  *err = std::move(reason);
  return false;
}

// Runs dot on `dot_text`, drawing into `output`.
bool run_dot(const char* format, const std::string& output, const std::string& dot_text,
             std::string* err) {
  // A socket rather than a pipe, so that a dot that stops reading makes a
  // write fail (MSG_NOSIGNAL) instead of ending the tool with SIGPIPE.
  int pipe_ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipe_ends) != 0) {
    return fail(std::strerror(errno), err);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], STDIN_FILENO);
  std::string type = std::string("-T") + format;
  char* argv[] = {const_cast<char*>("dot"), type.data(), const_cast<char*>("-o"),
                  const_cast<char*>(output.c_str()), nullptr};
  pid_t child = 0;
  int spawned = posix_spawnp(&child, "dot", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[0]);
  if (spawned != 0) {
    close(pipe_ends[1]);
    if (spawned == ENOENT) return fail("Graphviz's dot program is not installed", err);
    return fail(std::strerror(spawned), err);
  }
  std::string_view rest = dot_text;
  while (!rest.empty()) {
    ssize_t written = send(pipe_ends[1], rest.data(), rest.size(), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;  // dot stopped reading; its status tells why
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  close(pipe_ends[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    return fail("Graphviz's dot program is not installed", err);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !rest.empty()) {
    return fail("dot could not draw the graph", err);
  }
  return true;
}

}  // namespace

std::optional<GraphFormat> graph_format(const std::string& path) {
  if (ends_with(path, ".dot")) return GraphFormat::kDot;
  if (ends_with(path, ".svg")) return GraphFormat::kSvg;
  if (ends_with(path, ".png")) return GraphFormat::kPng;
  return std::nullopt;
}

bool write_graph(FileSystem& fs, const std::string& path, GraphFormat format,
                 const std::string& dot_text, std::string* err) {
  if (format == GraphFormat::kDot) {
    return write_raw_result(fs, path, [&](ByteSink& sink) { sink.write(dot_text); }, err);
  }
  const char* type = format == GraphFormat::kSvg ? "svg" : "png";
  return write_result_by(fs, path, [&](const std::string& temporary, std::string* dot_err) {
    return run_dot(type, temporary, dot_text, dot_err);
  }, err);
}

}  // namespace blocos
