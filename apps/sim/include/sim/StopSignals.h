// INT, TERM and HUP stop a run between two frames instead of ending the
// process where it stands, so that the run unwinds as on any other end: its
// temporary folders (the fresh store, the monkey's session) are removed and
// the trace written so far is flushed. The process then ends by the same
// signal, so that a shell or a supervisor sees what stopped it.
#pragma once

#include <stdexcept>

namespace sim {

// Thrown between frames once a stop signal has arrived.
class Stopped : public std::runtime_error {
  public:
    explicit Stopped(int signal);
    int signal() const { return signal_; }

  private:
    int signal_;
};

class StopSignals {
  public:
    // Installs the handlers; the earlier ones come back when it goes. A
    // second signal of the kind ends the process at once, as it would
    // without this (a cleanup that hangs can still be stopped).
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Throws Stopped when a stop signal has arrived since the handlers were
    // installed; costs one atomic load, so it is called every frame.
    static void check();

    // "SIGINT", "SIGTERM", "SIGHUP".
    static const char* name(int signal);

    // Ends the process by signal with its default action, once everything
    // has been cleaned up.
    [[noreturn]] static void endBy(int signal);
};

} // namespace sim
