#include "platform/Clock.h"

#include <atomic>

#ifdef _WIN32
#include <windows.h>
#else
#include <chrono>
#include <thread>
#endif

namespace {
// The guardian's hook thread stamps its keys with this clock too.
std::atomic<bool> manuale{false};
std::atomic<uint32_t> tickManuale{0};
std::atomic<uint32_t> attese{0};
std::atomic<uint32_t> riposo{0};
}  // namespace

uint32_t ClockTick() {
    if (manuale) return tickManuale;
#ifdef _WIN32
    return GetTickCount();
#else
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
#endif
}

void ClockSleep(uint32_t ms) {
    // A yield lets no time pass.
    if (ms > 0) {
        ++attese;
        riposo += ms;
    }
    if (manuale) {
        tickManuale += ms;
        return;
    }
#ifdef _WIN32
    Sleep(ms);
#else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
#endif
}

uint32_t ClockAttese() { return attese; }

uint32_t ClockRiposo() { return riposo; }

#ifdef _WIN32
bool ClockAttendiOggetto(void* handle, uint32_t ms) {
    HANDLE h = static_cast<HANDLE>(handle);
    if (!h) {
        Sleep(ms);
        return false;
    }
    return WaitForSingleObject(h, ms) == WAIT_OBJECT_0;
}
#endif

void ClockUseManual(bool manual, uint32_t start) {
    tickManuale = start;
    manuale = manual;
}

bool ClockIsManual() { return manuale; }

void ClockAdvance(uint32_t ms) { tickManuale += ms; }
