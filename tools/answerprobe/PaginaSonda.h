#pragma once
// The page the media fuzz run shares by name with its answer probe
// (AnswerProbe.exe, a process of its own, so that its sends open nothing in
// the run's process). The probe appends one record per message it sends to
// a window of the run's main thread; the run reads them and judges each
// against the times its media ran.
#include <atomic>
#include <cstdint>

struct PaginaSonda {
    // The records a ring holds: many seconds of sends, read every 50 ms.
    static constexpr uint32_t Posti = 512;
    enum Stato : uint32_t { Vuoto = 0, InViaggio = 1, Finito = 2 };
    struct Misura {
        // Written before InViaggio: the window's class and the tick the send
        // began at; before Finito: the tick its answer came (or the bound ran
        // out) and whether it came.
        std::atomic<uint32_t> stato;
        uint32_t inizio;
        uint32_t fine;
        uint32_t risposto;
        char classe[64];
    };
    std::atomic<uint32_t> pronta;  // set by the probe once it runs
    std::atomic<uint32_t> basta;   // set by the run: the probe ends
    // The records begun so far; the one of <scritte> - 1 may be in flight.
    std::atomic<uint32_t> scritte;
    uint32_t riservato;
    Misura misure[Posti];
};
static_assert(std::atomic<uint32_t>::is_always_lock_free, "the page is shared between processes");
