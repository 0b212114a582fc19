// SPDX-License-Identifier: Apache-2.0
#include "cli/Signals.h"

#include <csignal>
#include <unistd.h>

#include "engine/io/TempFiles.h"

namespace brellin::cli {

namespace {

extern "C" void onInterrupt(int signalNumber) {
    // Only async-signal-safe calls: unlink() inside, then _exit().
    removeAllTempFiles();
    ::_exit(128 + signalNumber);
}

}  // namespace

void installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // While one of these is handled, the others wait: the files are removed once.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&action.sa_mask, s);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        struct sigaction previous {};
        // A signal ignored by whoever started us (nohup, a shell's background
        // job for SIGINT) stays ignored.
        if (::sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &action, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace brellin::cli
