// What a signal that ends the run cleans up first: the named temporary
// files that exist at that moment, and a dot that is drawing the graph.
//
// A signal handler can reach nothing but global state, so this is the one
// place in the tool that keeps some: a fixed table of paths and a process
// id, filled and emptied only through the holders below, and read only by
// the handler. SIGKILL (and a crash) cannot be caught; what they leave is
// what is named at that moment.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

namespace blocos {

// While it lives, the file `path` is removed if a signal ends the run. The
// first holder installs the handlers, on every signal that ends a process
// by default and that the run was not started ignoring; every holder is
// made on the thread that made the first, the run's own, where the cleanup
// runs whichever thread the signal reaches. A path too long for the table,
// or one more than it holds, is not removed.
class RemovedOnSignal {
 public:
  explicit RemovedOnSignal(const std::string& path);
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

 private:
  int slot_;
};

// While it lives, the process `child` is killed if a signal ends the run.
class KilledOnSignal {
 public:
  explicit KilledOnSignal(pid_t child);
  ~KilledOnSignal();
  KilledOnSignal(const KilledOnSignal&) = delete;
  KilledOnSignal& operator=(const KilledOnSignal&) = delete;
};

// While it lives, those signals wait, on the run's own thread and so on
// every thread: a run is not ended half-way through what it does
// meanwhile, such as putting a set of results in place.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  // The mask before, for a child that is started meanwhile.
  const sigset_t& before() const { return before_; }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

}  // namespace blocos
