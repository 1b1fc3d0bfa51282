#pragma once
// Every sleep of the clock lasts whole steps of the system timer while this
// lives, as on Windows 10 and later.
#include "platform/Clock.h"

struct PassiTimerAccesi {
    PassiTimerAccesi() { ClockPassoTimer(true); }
    ~PassiTimerAccesi() { ClockPassoTimer(false); }
    PassiTimerAccesi(const PassiTimerAccesi&) = delete;
    PassiTimerAccesi& operator=(const PassiTimerAccesi&) = delete;
};
