#include "sim/StopSignals.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <signal.h>
#include <string>

namespace sim {
namespace {

constexpr std::array<int, 3> kStopSignals{SIGINT, SIGTERM, SIGHUP};

// Written by the handler, read between frames.
std::atomic<int> arrived{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onStopSignal(int signal) {
    arrived.store(signal, std::memory_order_relaxed);
}

struct sigaction saved[kStopSignals.size()];

} // namespace

Stopped::Stopped(int signal)
    : std::runtime_error(std::string("stopped by ") + StopSignals::name(signal)), signal_(signal) {}

StopSignals::StopSignals() {
    arrived.store(0, std::memory_order_relaxed);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a write blocked on a pipe nobody reads returns, so the
    // stop is noticed. SA_RESETHAND: the second signal ends the process.
    action.sa_flags = SA_RESETHAND;
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        sigaction(kStopSignals[i], &action, &saved[i]);
    }
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        sigaction(kStopSignals[i], &saved[i], nullptr);
    }
}

void StopSignals::check() {
    if (const int signal = arrived.load(std::memory_order_relaxed)) {
        throw Stopped(signal);
    }
}

const char* StopSignals::name(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

void StopSignals::endBy(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(signal);
    // Not reached for the stop signals, whose default action ends the process.
    std::_Exit(128 + signal);
}

} // namespace sim
