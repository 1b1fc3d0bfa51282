#include "platform/Clock.h"

#include <algorithm>
#include <array>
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
// The rests' observer of a run, unset outside one.
std::atomic<void (*)(const void*, uint32_t)> osservatoreRiposi{nullptr};
// The timer-step seam. The system timer ticks every 15.625 ms and a sleep
// ends at the first tick after what it asked; the manual clock keeps the
// eighths of a millisecond it is past its tick, so that the steps add up.
std::atomic<bool> passoTimer{false};
std::atomic<uint32_t> ottaviManuali{0};
constexpr uint64_t OttaviPassoTimer = 125;   // 15.625 ms
constexpr uint64_t MicroPassoTimer = 15625;

uint64_t FineAlPasso(uint64_t istante, uint64_t passo) { return (istante + passo - 1) / passo * passo; }

// What a sleep of ms lasts: under the seam up to the timer's tick after it.
uint32_t DurataSonno(uint32_t ms) {
    if (!passoTimer || ms == 0) return ms;
    if (manuale) {
        const uint64_t tick = tickManuale;
        const uint64_t adesso = tick * 8 + ottaviManuali;
        const uint64_t fine = FineAlPasso(adesso + uint64_t{ms} * 8, OttaviPassoTimer);
        ottaviManuali = static_cast<uint32_t>(fine % 8);
        return static_cast<uint32_t>(std::min<uint64_t>(fine / 8 - tick, UINT32_MAX));
    }
#ifdef _WIN32
    LARGE_INTEGER frequenza, contatore;
    if (!QueryPerformanceFrequency(&frequenza) || !QueryPerformanceCounter(&contatore) || frequenza.QuadPart <= 0)
        return static_cast<uint32_t>(std::min<uint64_t>(FineAlPasso(uint64_t{ms} * 1000, MicroPassoTimer) / 1000, UINT32_MAX));
    const uint64_t adesso = static_cast<uint64_t>(contatore.QuadPart) / static_cast<uint64_t>(frequenza.QuadPart) * 1000000 +
                            static_cast<uint64_t>(contatore.QuadPart) % static_cast<uint64_t>(frequenza.QuadPart) * 1000000 /
                                static_cast<uint64_t>(frequenza.QuadPart);
    const uint64_t fine = FineAlPasso(adesso + uint64_t{ms} * 1000, MicroPassoTimer);
    return static_cast<uint32_t>(std::min<uint64_t>((fine - adesso + 999) / 1000, UINT32_MAX));
#else
    return ms;
#endif
}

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

// The calling thread's last rests, each with the tick it ended at and what
// the thread had rested before it: the rests inside a pass (a nested
// media's, the inventory's) are no work of the pass.
struct RiposoFatto {
    uint32_t fine = 0;
    uint32_t prima = 0;
};
constexpr size_t RiposiRicordati = 64;
thread_local std::array<RiposoFatto, RiposiRicordati> riposiFatti;
thread_local size_t numeroRiposi = 0;
thread_local uint32_t riposatoDalThread = 0;

void RicordaRiposo(uint32_t durata) {
    riposiFatti[numeroRiposi++ % RiposiRicordati] = RiposoFatto{Lettura(), riposatoDalThread};
    riposatoDalThread += durata;
}

// What the thread rested since <inizio>: all the rests it remembers that
// ended after it (a pass of more rests than it remembers counts the newest).
int64_t RiposatoDa(uint32_t inizio) {
    uint32_t prima = riposatoDalThread;
    for (size_t k = 0; k < std::min(numeroRiposi, RiposiRicordati); ++k) {
        const RiposoFatto& r = riposiFatti[(numeroRiposi - 1 - k) % RiposiRicordati];
        if (static_cast<int32_t>(r.fine - inizio) <= 0) break;
        prima = r.prima;
    }
    return static_cast<int64_t>(riposatoDalThread - prima);
}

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

namespace {
// The least rest of a pass whose work began at <inizio>: half that work, at
// most RiposoLavoroMassimo, and 1 ms.
int64_t RiposoMinimo(uint32_t adesso, uint32_t inizio) {
    // Signed, so that the wrap of the tick is no step of days; a start
    // ahead of the clock counts as no work yet, and the rests since it none.
    const int64_t lavoro = std::max<int64_t>(static_cast<int32_t>(adesso - inizio) - RiposatoDa(inizio), 0);
    return std::max<int64_t>(std::min<int64_t>((lavoro + 1) / 2, RiposoLavoroMassimo), 1);
}

// A sleep may wake up to a timer step late (15.6 ms) without the loop
// being behind.
constexpr int64_t RitardoTollerato = 32;
}  // namespace

uint32_t ClockRestoPasso(uint32_t inizio, uint32_t passo) {
    const uint32_t adesso = Lettura();
    const int64_t lavoro = std::max<int64_t>(static_cast<int32_t>(adesso - inizio), 0);
    const int64_t resto = static_cast<int64_t>(passo) - lavoro;
    return static_cast<uint32_t>(std::min<int64_t>(std::max(resto, RiposoMinimo(adesso, inizio)), UINT32_MAX));
}

uint32_t ClockRestoAttesa(uint32_t inizio, uint32_t ms) {
    return static_cast<uint32_t>(std::max<int64_t>(ms, RiposoMinimo(Lettura(), inizio)));
}

Cadenza::Cadenza(PassoFrazione passo) : passo_(passo) {
    if (passo_.parti == 0) passo_.parti = 1;
}

uint32_t Cadenza::Scadenza(uint64_t passo) const {
    // Wraps with the tick: only the distance to now is ever read.
    return base_ + static_cast<uint32_t>(passo * passo_.ms / passo_.parti);
}

uint32_t Cadenza::Resto(uint32_t inizioLavoro) {
    if (!avviata_) Riparti(inizioLavoro);
    // The pass was the step that was due when its work began; one begun
    // early was still the step before.
    if (static_cast<int32_t>(inizioLavoro - Scadenza(prossimo_)) >= 0) ++prossimo_;
    const uint32_t adesso = Lettura();
    const uint32_t dovuto = Scadenza(prossimo_);
    const int64_t riposo = std::max<int64_t>(static_cast<int32_t>(dovuto - adesso), RiposoMinimo(adesso, inizioLavoro));
    const int64_t ritardo = static_cast<int64_t>(static_cast<int32_t>(adesso - dovuto)) + riposo;
    const int64_t passo = passo_.ms / passo_.parti;
    if (ritardo >= std::max(passo, RitardoTollerato)) Riparti(adesso + static_cast<uint32_t>(riposo));
    return static_cast<uint32_t>(std::min<int64_t>(riposo, UINT32_MAX));
}

void Cadenza::Riparti(uint32_t inizio) {
    avviata_ = true;
    base_ = inizio;
    prossimo_ = 1;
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

namespace {
// <chi>: where the public routine that rests was called from, read in that
// routine itself.
void Osserva(const void* chi, uint32_t ms) {
    if (const auto osserva = osservatoreRiposi.load()) osserva(chi, ms);
}

#ifdef _WIN32
void RispondiInviati() {
    MSG m;
    // Only the sent ones run; a posted message stays for the loop that pumps.
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

// Waits for the first of <n> handles (none: only the time) up to <ms>,
// answering what is sent meanwhile; uncounted. The index of the one
// signalled, or -1: the time ran out, or <fallita> when the system refused
// the wait.
int AttendiPrimoRispondendo(DWORD n, const HANDLE* h, uint32_t ms, bool& fallita) {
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
        const DWORD esito = MsgWaitForMultipleObjects(n, h, FALSE, resto, QS_SENDMESSAGE);
        if (esito < WAIT_OBJECT_0 + n) return static_cast<int>(esito - WAIT_OBJECT_0);
        fallita = esito == WAIT_FAILED;
        if (esito != WAIT_OBJECT_0 + n) return -1;
        RispondiInviati();
    }
}

// The wait of ClockAttendiOggetto, uncounted; <fallita> when the system
// refused it.
bool AttendiRispondendo(HANDLE h, uint32_t ms, bool& fallita) {
    return AttendiPrimoRispondendo(h ? 1 : 0, h ? &h : nullptr, ms, fallita) == 0;
}

BOOL CALLBACK FinestraTrovata(HWND, LPARAM trovata) {
    *reinterpret_cast<bool*>(trovata) = true;
    return FALSE;
}

// Only a thread with windows has anyone waiting on its answers; a thread
// without (the hook's, whose low-level calls arrive as sent ones) must not
// take the next call inside the one it is running.
bool HaFinestre() {
    bool trovata = false;
    EnumThreadWindows(GetCurrentThreadId(), FinestraTrovata, reinterpret_cast<LPARAM>(&trovata));
    return trovata;
}
#endif

// <rispondi>: meanwhile the thread's windows answer what is sent to them,
// so that a sleep of any length keeps no program waiting on us.
void Dormi(const void* chi, uint32_t ms, bool rispondi) {
    // A yield lets no time pass.
    if (ms > 0) {
        Osserva(chi, ms);
        ++attese;
        riposo += ms;
    }
    const uint32_t durata = DurataSonno(ms);
#ifdef _WIN32
    rispondi = rispondi && ms > 0 && HaFinestre();
#endif
    if (manuale) {
#ifdef _WIN32
        if (rispondi) RispondiInviati();
#endif
        tickManuale += durata;
        if (ms > 0) RicordaRiposo(durata);
        return;
    }
    const uint32_t inizio = Lettura();
#ifdef _WIN32
    bool fallita = false;
    if (!rispondi || (AttendiRispondendo(nullptr, durata, fallita), fallita)) Sleep(durata);
#else
    std::this_thread::sleep_for(std::chrono::milliseconds(durata));
#endif
    if (ms > 0) RicordaRiposo(Lettura() - inizio);
}

// Every wait of the clock that is timed as it goes (an input rest, a wait
// on a handle, a sleep that answers what is sent) counts here, once, for as
// long as it lasted: a program's end waited for is a rest of the loop that
// waits as much as a sleep is. A wait the system refused (a bad handle)
// rested nothing, and a loop that only does such waits spins: it counts
// none.
template <class Attesa>
auto AttesaContata(const void* chi, uint32_t ms, Attesa attesa) {
    bool fallita = false;
    if (ms == 0) return attesa(fallita);
    Osserva(chi, ms);
    const uint32_t inizio = Lettura();
    const auto esito = attesa(fallita);
    if (fallita) return esito;
    const uint32_t durata = Lettura() - inizio;
    ++attese;
    riposo += durata;
    RicordaRiposo(durata);
    return esito;
}
}  // namespace

void ClockSleep(uint32_t ms) { Dormi(__builtin_return_address(0), ms, true); }

void ClockOsservaRiposi(void (*osserva)(const void* chiamante, uint32_t ms)) {
    osservatoreRiposi = osserva;
}

void ClockPassoTimer(bool acceso) {
    ottaviManuali = 0;
    passoTimer = acceso;
}

uint32_t ClockAttese() { return attese; }

uint32_t ClockRiposo() { return riposo; }

#ifdef _WIN32
bool ClockAttendiOggetto(void* handle, uint32_t ms) {
    HANDLE h = static_cast<HANDLE>(handle);
    // One already signalled is taken as the wait would take it, and is no
    // rest.
    if (h && WaitForSingleObject(h, 0) == WAIT_OBJECT_0) return true;
    return AttesaContata(__builtin_return_address(0), ms,
                         [&](bool& fallita) { return AttendiRispondendo(h, ms, fallita); });
}

int ClockAttendiPrimoRispondendo(void* const* handle, uint32_t n) {
    bool fallita = false;
    return AttendiPrimoRispondendo(n, reinterpret_cast<const HANDLE*>(handle), INFINITE, fallita);
}

void ClockAttendiInput(uint32_t ms) {
    if (manuale) {
        Dormi(__builtin_return_address(0), ms, true);
        return;
    }
    AttesaContata(__builtin_return_address(0), ms, [&](bool& fallita) {
        // Only the player's keys and clicks end it early: a timer or a
        // repaint due again after a long drawing would end every rest at once.
        constexpr UINT input = QS_KEY | QS_MOUSEBUTTON;
        const bool rispondi = HaFinestre();
        const DWORD durata = DurataSonno(ms);
        const DWORD inizio = GetTickCount();
        // Answering looks at the queue, after which a key already there
        // wakes no wait: the queue itself says whether one came.
        const auto inputInCoda = [] {
            RispondiInviati();
            return (HIWORD(GetQueueStatus(input)) & input) != 0;
        };
        if (rispondi && inputInCoda()) return true;
        for (;;) {
            const DWORD passati = GetTickCount() - inizio;
            const DWORD esito = MsgWaitForMultipleObjects(0, nullptr, FALSE, passati >= durata ? 0 : durata - passati,
                                                          rispondi ? input | QS_SENDMESSAGE : input);
            fallita = esito == WAIT_FAILED;
            if (esito != WAIT_OBJECT_0 || !rispondi || inputInCoda()) return esito == WAIT_OBJECT_0;
            // A sent message answered, the rest goes on for its time.
            if (GetTickCount() - inizio >= durata) return false;
        }
    });
}
#endif

void ClockRiposaRispondendo(uint32_t ms) {
#ifdef _WIN32
    if (manuale) {
        RispondiInviati();
        Dormi(__builtin_return_address(0), ms, false);
        return;
    }
    AttesaContata(__builtin_return_address(0), ms,
                  [&](bool& fallita) { return AttendiRispondendo(nullptr, DurataSonno(ms), fallita); });
#else
    // No window answers for the byte modules' host build.
    Dormi(__builtin_return_address(0), ms, false);
#endif
}

void ClockUseManual(bool manual, uint32_t start) {
    // The rests remembered were of another time.
    numeroRiposi = 0;
    tickManuale = start;
    ottaviManuali = 0;
    manuale = manual;
}

bool ClockIsManual() { return manuale; }

void ClockAdvance(uint32_t ms) { tickManuale += ms; }
