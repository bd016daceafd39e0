#include "Platform/Win32/Termination.h"

#include <signal.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t gRequested = 0;
bool gInstalled = false;

extern "C" void OnTerminationSignal(int signal) {
    if (gRequested) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    gRequested = 1;
}

}  // namespace

void CloseWindowsOnTerminationSignals() {
    if (gInstalled) return;
    gInstalled = true;
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Installed before the desktop library starts, which then leaves them alone
    // instead of turning the signals into a quit event nothing reads.
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

namespace win32 {
bool TakeTerminationRequest() {
    if (!gRequested) return false;
    gRequested = 0;
    return true;
}
}  // namespace win32
