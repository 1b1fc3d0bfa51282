#include "platform/Clock.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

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
// The seam's thread and work; unset, a read of the tick pays one load.
std::atomic<uint32_t> lavoroPerLettura{0};
std::atomic<uint32_t> threadLento{0};

uint32_t ThreadCorrente() {
#ifdef _WIN32
    return GetCurrentThreadId();
#else
    return 0;
#endif
}

uint32_t Lettura() {
    if (manuale) return tickManuale;
#ifdef _WIN32
    return GetTickCount();
#else
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
#endif
}

#ifdef _WIN32
uint64_t ProcessoreThread() {
    FILETIME creato, finito, kernel, utente;
    if (!GetThreadTimes(GetCurrentThread(), &creato, &finito, &kernel, &utente)) return 0;
    const auto u = [](const FILETIME& f) { return (uint64_t{f.dwHighDateTime} << 32) | f.dwLowDateTime; };
    return (u(kernel) + u(utente)) / 10000;
}
#endif

void Lavora(uint32_t ms) {
    if (manuale) {
        tickManuale += ms;
        return;
    }
#ifdef _WIN32
    // Processor time, not real time, so that a loaded machine still sees
    // the work; the real time is bounded in case the thread times are
    // coarse.
    const uint64_t da = ProcessoreThread();
    const DWORD inizio = GetTickCount();
    while (ProcessoreThread() - da < ms && GetTickCount() - inizio < 10 * ms + 100) {
    }
#endif
}
}  // namespace

uint32_t ClockTick() {
    const uint32_t t = Lettura();
    if (const uint32_t ms = lavoroPerLettura; ms && threadLento == ThreadCorrente()) Lavora(ms);
    return t;
}

uint32_t ClockRestoPasso(uint32_t inizio, uint32_t passo) {
    // Signed, so that the wrap of the tick is no step of days.
    const int64_t trascorsi = static_cast<int32_t>(Lettura() - inizio);
    const int64_t lavoro = std::max<int64_t>(trascorsi, 0);
    // A start ahead of the clock is a step of more than 24 days read
    // through the wrap: no more than the pace.
    const int64_t resto = static_cast<int64_t>(passo) - lavoro;
    const int64_t meta = std::min<int64_t>((lavoro + 1) / 2, RiposoLavoroMassimo);
    return static_cast<uint32_t>(std::min<int64_t>(std::max({resto, meta, int64_t{1}}), UINT32_MAX));
}

bool ClockRiposaInParti(uint32_t ms, uint32_t parte, const std::function<bool()>& traParti) {
    if (ms == 0) return true;
    if (parte == 0) parte = 1;
    // The clock's own reads are no work of the caller's.
    const uint32_t inizio = Lettura();
    for (uint32_t resto = ms;;) {
        if (resto <= parte) {
            ClockSleep(resto);
            return true;
        }
        ClockSleep(parte);
        if (!traParti()) return false;
        const uint32_t passati = Lettura() - inizio;
        if (passati >= ms) return true;
        resto = ms - passati;
    }
}

void ClockLavoroPerLettura(uint32_t ms) {
    threadLento = ThreadCorrente();
    lavoroPerLettura = ms;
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
namespace {
void RispondiInviati() {
    MSG m;
    // Only the sent ones run; a posted message stays for the loop that pumps.
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}
}  // namespace

bool ClockAttendiOggetto(void* handle, uint32_t ms) {
    HANDLE h = static_cast<HANDLE>(handle);
    const DWORD inizio = GetTickCount();
    // A message sent before the wait, once the queue was looked at, wakes
    // no wait: it is answered first.
    RispondiInviati();
    for (;;) {
        DWORD resto = INFINITE;
        if (ms != INFINITE) {
            const DWORD passati = GetTickCount() - inizio;
            resto = passati >= ms ? 0 : ms - passati;
        }
        const DWORD esito = MsgWaitForMultipleObjects(h ? 1 : 0, h ? &h : nullptr, FALSE, resto, QS_SENDMESSAGE);
        if (h && esito == WAIT_OBJECT_0) return true;
        if (esito != WAIT_OBJECT_0 + (h ? 1 : 0)) return false;
        RispondiInviati();
    }
}

void ClockAttendiInput(uint32_t ms) {
    if (manuale) {
        ClockSleep(ms);
        return;
    }
    const DWORD inizio = GetTickCount();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
    if (ms > 0) {
        ++attese;
        riposo += static_cast<uint32_t>(GetTickCount() - inizio);
    }
}
#endif

void ClockRiposaRispondendo(uint32_t ms) {
#ifdef _WIN32
    if (manuale) {
        RispondiInviati();
        ClockSleep(ms);
        return;
    }
    const DWORD inizio = GetTickCount();
    ClockAttendiOggetto(nullptr, ms);
    if (ms > 0) {
        ++attese;
        riposo += static_cast<uint32_t>(GetTickCount() - inizio);
    }
#else
    // No window answers for the byte modules' host build.
    ClockSleep(ms);
#endif
}

void ClockUseManual(bool manual, uint32_t start) {
    tickManuale = start;
    manuale = manual;
}

bool ClockIsManual() { return manuale; }

void ClockAdvance(uint32_t ms) { tickManuale += ms; }
