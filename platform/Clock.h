#pragma once
// The one source of time of the program. Tests switch it to a manual clock
// so that long waits run at once.
#include <cstdint>
#include <functional>

uint32_t ClockTick();              // milliseconds, wraps like the system tick count
// A real sleep, or an advance of the manual clock. On a thread with windows
// it answers meanwhile what other threads and programs send to them, as
// ClockAttendiOggetto does (the manual clock answers what was sent already),
// so that no program waits on us while we rest; a thread without windows
// (the hook's) answers nothing. It counts as a rest of what it asked.
void ClockSleep(uint32_t ms);
// The rests of some length made so far (sleeps and waits that lasted, of
// every routine below): what was read before one may be old.
uint32_t ClockAttese();
// The milliseconds of those rests, wrapping like the tick: what a sleep
// asked for, what a wait lasted.
uint32_t ClockRiposo();

// The rest of a paced step begun at the tick <inizio> with a pace of
// <passo> ms: what is left of the pace, yet never less than half the work
// done since <inizio> (that half at most RiposoLavoroMassimo) nor than 1 ms.
// A step whose work outlasts its pace stretches the pace rather than keep
// the processor: on a slow machine the loop keeps two thirds of a core at
// most. A start still ahead of the clock counts as no work yet.
uint32_t ClockRestoPasso(uint32_t inizio, uint32_t passo);
// The rest of a polling loop's pass begun at the tick <inizio>: <ms>, yet
// never less than half the pass's work (at most RiposoLavoroMassimo), so
// that a slow machine's polling stretches its passes rather than keep the
// processor.
uint32_t ClockRestoAttesa(uint32_t inizio, uint32_t ms);
// Rests <ms> in parts of at most <parte> ms timed from the first, so that
// what runs between them does not lengthen the rest; between parts
// <traParti> answers the window and reads Escape: its False ends the rest,
// and the result is False.
bool ClockRiposaInParti(uint32_t ms, uint32_t parte, const std::function<bool()>& traParti);
// A pace of <ms>/<parti> milliseconds, so that a rate that does not divide
// a second (60 a second) keeps it.
struct PassoFrazione {
    uint32_t ms = 0;
    uint32_t parti = 1;
};

// The schedule of a paced loop: step k is due k paces after the first
// pass's work began, so that a sleep that wakes late (Windows 10 and later
// sleep in steps of 15.6 ms whatever is asked) costs the later steps
// nothing.
class Cadenza {
public:
    explicit Cadenza(PassoFrazione passo);
    explicit Cadenza(uint32_t passo) : Cadenza(PassoFrazione{passo, 1}) {}

    // The rest after a pass whose work began at <inizioLavoro>: up to the
    // next step's due time, yet never less than the slow-machine rule of
    // ClockRestoPasso (half the work since <inizioLavoro>, at most
    // RiposoLavoroMassimo) nor 1 ms. A pass begun before its step was due
    // (woken early, by input) rests to that same step. A loop still a whole
    // pace behind (and two timer steps) after the rest starts its
    // schedule again from its wake-up instead of racing to catch up.
    uint32_t Resto(uint32_t inizioLavoro);

private:
    uint32_t Scadenza(uint64_t passo) const;
    // The schedule starts again: a pass at <inizio> is its first step.
    void Riparti(uint32_t inizio);
    PassoFrazione passo_;
    uint32_t base_ = 0;
    uint64_t prossimo_ = 1;  // the first step not yet taken
    bool avviata_ = false;   // the first pass has begun
};

// The half of a long work rested at most: a step that took seconds (the
// machine was suspended, a file came slowly) is no spin, and a longer
// rest would only keep the player waiting.
constexpr uint32_t RiposoLavoroMassimo = 500;

// Waits for a handle (nullptr: none, only the time) up to ms, always in real
// time (0xFFFFFFFF without end); True when it was signalled. Meanwhile it
// answers what other threads and programs send to the thread's windows
// (their window procedures run; nothing posted is taken): a program that
// sends to every window, as a settings broadcast or a DDE start does, never
// waits for us while we wait for it. A wait that lasts is a rest, counted
// for what it lasted (a program's end waited for is no work of the loop that
// waits); a look (0 ms) or a handle already signalled is none.
bool ClockAttendiOggetto(void* handle, uint32_t ms);
// A sleep of the clock's that answers sent messages as that wait does; the
// manual clock answers what was sent already, then sleeps it all.
void ClockRiposaRispondendo(uint32_t ms);
// Waits without end for the first of <n> handles, answering meanwhile what
// is sent to the thread's windows as ClockAttendiOggetto does. No rest of
// anyone's, and uncounted: a handshake with a thread of our own whose work
// is short (the keyboard hook's start and end). The index of the handle
// signalled; -1 when the system refused the wait.
int ClockAttendiPrimoRispondendo(void* const* handle, uint32_t n);
// Rests up to ms, ended early by a key or a click for the thread's windows
// (one waiting in the queue ends it at once). Meanwhile, on a thread with
// windows, it answers what other threads and programs send to them, as
// ClockSleep does, and rests on for its time; no other window procedure
// runs, and while the thread waits the system brings what was drawn to the
// screen. The manual clock answers what was sent already and sleeps it all.
// The time rested counts among the sleeps.
void ClockAttendiInput(uint32_t ms);

void ClockUseManual(bool manual, uint32_t start = 0);
bool ClockIsManual();
void ClockAdvance(uint32_t ms);

// Test seam, for the calling thread only: every read of the tick is
// followed by <ms> of work (the manual clock moves on by it, the real one
// keeps the thread busy for that much processor time), as every pass of a
// loop is long on a slow machine. The read of ClockRestoPasso ends a step
// and costs nothing. 0 ends the seam.
void ClockLavoroPerLettura(uint32_t ms);

// Test seam, for benchmarks and tests: every sleep of the clock, real or
// manual, ends at the first tick of a 15.625 ms system timer after what it
// asked, as on Windows 10 2004 and later for a program that does not raise
// the timer resolution (and on Windows 11 for one whose windows are
// hidden, whatever it asks).
void ClockPassoTimer(bool acceso);

// Test seam: called on the resting thread as each rest the clock counts
// begins (before ClockAttese and ClockRiposo count it), with where it was
// asked from: the return address of the clock's routine that rests, from
// which a run can walk the caller's chain and judge a loop over its own
// passes. nullptr ends the seam.
void ClockOsservaRiposi(void (*osserva)(const void* chiamante, uint32_t ms));
