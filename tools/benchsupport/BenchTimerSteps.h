#pragma once
// The option --timer-steps of the pacing benches: every sleep of the clock
// lasts whole 15.6 ms timer steps, as on Windows 10 2004 and later, so that
// the figures show the pace such a system gives. Taken out of the
// arguments; the line printed says which sleeps the figures had.
#include <cstdio>
#include <cstring>

#include "platform/Clock.h"

namespace banco {

inline void PassiTimerDaArgomenti(int& argc, char** argv) {
    bool acceso = false;
    int n = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--timer-steps") == 0)
            acceso = true;
        else
            argv[n++] = argv[i];
    }
    argc = n;
    ClockPassoTimer(acceso);
    std::printf("sleeps: %s\n", acceso ? "whole 15.6 ms timer steps (--timer-steps)" : "as the system gives them");
}

}  // namespace banco
