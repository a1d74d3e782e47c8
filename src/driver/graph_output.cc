// The flow graph's file: DOT text written like the results, or a picture
// that dot draws into a temporary file beside it, in a bounded time.
#include "driver/graph_output.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "driver/files.h"
#include "driver/signal_cleanup.h"

extern char** environ;

namespace blocos {

namespace {

bool ends_with(const std::string& text, const char* ending) {
  std::size_t size = std::strlen(ending);
  return text.size() > size && text.compare(text.size() - size, size, ending) == 0;
}

constexpr const char* kNotInstalled = "Graphviz's dot program is not installed";
constexpr const char* kTimeLimitName = "BLOCOS_DOT_TIMEOUT";
constexpr const char* kDefaultTimeLimit = "60";

using Clock = std::chrono::steady_clock;

// How long dot may take: BLOCOS_DOT_TIMEOUT seconds, as it is written (for
// the message), and as a duration. None if it is not a number above 0.
struct TimeLimit {
  std::string text;
  Clock::duration duration;
};

std::optional<TimeLimit> time_limit() {
  const char* set = std::getenv(kTimeLimitName);
  std::string text = set != nullptr && *set != '\0' ? set : kDefaultTimeLimit;
  char* end = nullptr;
  double seconds = std::strtod(text.c_str(), &end);
  // Above 0, and at most about thirty years, so that the duration in the
  // clock's nanoseconds cannot overflow.
  if (end == text.c_str() || *end != '\0' || !(seconds > 0) || seconds > 1e9) {
    return std::nullopt;
  }
  return TimeLimit{text, std::chrono::duration_cast<Clock::duration>(
                             std::chrono::duration<double>(seconds))};
}

// Milliseconds left until `deadline`, for poll(): at least 0, at most a
// second, rounded up so that a wait never ends just short of it.
int milliseconds_until(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp<long long>(left.count() + 1, 0, 1000));
}

// Hands `text` to dot on `socket` until all is sent, dot stops reading, or
// the deadline passes. Gives whether all was sent.
bool send_all(int socket, std::string_view text, Clock::time_point deadline) {
  while (!text.empty() && Clock::now() < deadline) {
    struct pollfd ready {socket, POLLOUT, 0};
    if (poll(&ready, 1, milliseconds_until(deadline)) <= 0) continue;
    ssize_t sent = send(socket, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (sent <= 0) return false;  // dot stopped reading; its status tells why
    text.remove_prefix(static_cast<std::size_t>(sent));
  }
  return text.empty();
}

// Waits for `child` until the deadline; then kills it. Gives its status, or
// none if it was killed. A short sleep between looks, rather than a signal
// for the child's end, keeps the wait free of any handler.
std::optional<int> wait_until(pid_t child, Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) return status;
    // A run started with SIGCHLD ignored has its children reaped for it:
    // dot's status is lost then, and taken as a success.
    if (ended < 0 && errno != EINTR) return 0;
    if (Clock::now() >= deadline) break;
    poll(nullptr, 0, std::min(10, milliseconds_until(deadline)));
  }
  kill(child, SIGKILL);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return std::nullopt;
}

// Fails with `reason`.
bool fail(std::string reason, std::string* err) {
  *err = std::move(reason);
  return false;
}

// Starts dot reading the graph from `input` and drawing onto `output`, as
// process `child`, with the signal mask `mask`.
bool start_dot(const char* format, int input, int output, const sigset_t& mask, pid_t* child,
               std::string* err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigmask(&attributes, &mask);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  std::string type = std::string("-T") + format;
  char* argv[] = {const_cast<char*>("dot"), type.data(), nullptr};
  int spawned = posix_spawnp(child, "dot", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == ENOENT) return fail(kNotInstalled, err);
  if (spawned != 0) return fail(system_reason(spawned), err);
  return true;
}

// Runs dot on `dot_text`, drawing onto the open file `output`: dot is
// given the descriptor, so no name is opened twice, and one planted in
// between cannot take the picture elsewhere.
bool run_dot(const char* format, int output, const std::string& dot_text, const TimeLimit& limit,
             std::string* err) {
  // A socket rather than a pipe, so that a dot that stops reading makes a
  // send fail (MSG_NOSIGNAL) instead of ending the tool with SIGPIPE.
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    return fail(system_reason(errno), err);
  }
  pid_t child = 0;
  bool started = false;
  std::optional<KilledOnSignal> killed;
  {
    // Signals wait from dot's start until it is held, so that one that
    // ends the run cannot leave dot behind; dot starts with the mask before.
    SignalsHeld held;
    started = start_dot(format, ends[0], output, held.before(), &child, err);
    if (started) killed.emplace(child);
  }
  close(ends[0]);
  if (!started) {
    close(ends[1]);
    return false;
  }
  Clock::time_point deadline = Clock::now() + limit.duration;
  bool sent = send_all(ends[1], dot_text, deadline);
  close(ends[1]);
  std::optional<int> status = wait_until(child, deadline);
  if (!status) return fail("dot did not finish within " + limit.text + " seconds", err);
  if (WIFEXITED(*status) && WEXITSTATUS(*status) == 127) return fail(kNotInstalled, err);
  if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0 || !sent) {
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
  std::optional<TimeLimit> limit = time_limit();
  if (!limit) {
    return fail(std::string(kTimeLimitName) + " is not a number of seconds above 0: " +
                    std::getenv(kTimeLimitName),
                err);
  }
  const char* type = format == GraphFormat::kSvg ? "svg" : "png";
  return write_result_by(fs, path, [&](int output, std::string* dot_err) {
    return run_dot(type, output, dot_text, *limit, dot_err);
  }, err);
}

}  // namespace blocos
