// Sends a session signal as a session manager or kill(1) does: to the process, where the
// program's listening thread takes it (the test's own thread blocks the session's
// signals once they are installed, so raise(3) would leave the signal waiting there).
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/SessionEnd.h"

// Sends `signal` to the process and returns once the listener's handler has done its work
// (at most a few seconds on a busy machine; a test that goes on without it fails on what
// it checks). A signal whose handler ends the process ends it here.
inline void SendSessionSignal(int signal) {
  const int before = win::SessionSignalsHandled();
  ::kill(::getpid(), signal);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (win::SessionSignalsHandled() == before && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}
