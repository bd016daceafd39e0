#pragma once
// SIGTERM (a desktop logout, `kill`) and SIGINT (Ctrl+C in a terminal) ask the
// program's windows to close, as their close buttons do: each window that has a
// desktop window gets WM_CLOSE at the next message pump, so the program ends
// through its own close path and its exit work (saving, closing the log) runs.
// A second signal that arrives before the first was taken (the program does not
// pump messages any more) ends the process as the signal would by default.

// Installs the handlers; calling it again does nothing.
void CloseWindowsOnTerminationSignals();

namespace win32 {
// A termination signal arrived since the last call (taken by the message pump).
bool TakeTerminationRequest();
}  // namespace win32
