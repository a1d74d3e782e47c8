// The cleanup a signal does before it ends the run. Everything the handler
// touches is written before it is marked in use and unmarked before it is
// reused, so a signal that comes between sees either the whole entry or
// none of it. The run's other threads (writing parts, proving) may take a
// signal too: they hand it to the run's own thread, which alone cleans up,
// so that the cleanup never races that thread's writes to the table and
// waits while it holds signals.
#include "driver/signal_cleanup.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

namespace blocos {

namespace {

// The signals that end a process by default, less SIGKILL and SIGSTOP,
// which cannot be caught, and the ones that mean the program is broken.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGPIPE, SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};

struct Slot {
  volatile std::sig_atomic_t used = 0;
  char path[PATH_MAX];
};

static_assert(sizeof(pid_t) <= sizeof(std::sig_atomic_t), "a pid fits a sig_atomic_t");

// The table the handler reads (see the header: the tool's one global state).
Slot removed_on_signal[8];
volatile std::sig_atomic_t killed_on_signal = 0;
bool handlers_installed = false;
pthread_t cleaning_thread;  // the one that installed the handlers

void clean_up_and_end(int signal) {
  if (!pthread_equal(pthread_self(), cleaning_thread)) {
    int error = errno;
    pthread_kill(cleaning_thread, signal);
    errno = error;
    return;
  }
  for (Slot& slot : removed_on_signal) {
    if (slot.used) ::unlink(slot.path);
  }
  if (killed_on_signal > 0) ::kill(static_cast<pid_t>(killed_on_signal), SIGKILL);
  // Ends the run as the signal would have: the tool's parent sees it.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

void install_handlers() {
  if (handlers_installed) return;
  handlers_installed = true;
  cleaning_thread = pthread_self();
  struct sigaction action {};
  action.sa_handler = clean_up_and_end;
  action.sa_mask = ending_signals();
  for (int signal : kEndingSignals) {
    struct sigaction before {};
    // A signal the run was started ignoring (nohup's SIGHUP) stays ignored.
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
      sigaction(signal, &action, nullptr);
    }
  }
}

}  // namespace

RemovedOnSignal::RemovedOnSignal(const std::string& path) : slot_(-1) {
  install_handlers();
  if (path.size() >= PATH_MAX) return;
  for (int i = 0; i < static_cast<int>(std::size(removed_on_signal)); ++i) {
    Slot& slot = removed_on_signal[i];
    if (slot.used) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.used = 1;
    slot_ = i;
    return;
  }
}

RemovedOnSignal::~RemovedOnSignal() {
  if (slot_ >= 0) removed_on_signal[slot_].used = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

KilledOnSignal::KilledOnSignal(pid_t child) {
  install_handlers();
  killed_on_signal = child;
}

KilledOnSignal::~KilledOnSignal() { killed_on_signal = 0; }

SignalsHeld::SignalsHeld() {
  sigset_t held = ending_signals();
  sigprocmask(SIG_BLOCK, &held, &before_);
}

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace blocos
