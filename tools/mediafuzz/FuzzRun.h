#pragma once
// Performs fuzz cases through the media dispatcher, in preview beside the
// game stand-in, on the manual or the real clock, with or without the
// guardian's hook, its files loose or in a packet, and judges each media:
// it must end within its bound, wait on the clock while it lasts, rest more
// than it works on the real clock, keep its window answering, keep the hook
// as the media asked, leave no GDI object, handle, thread, window
// (top-level, child, message-only) or timer behind, and end a chain of
// follow-ups no player drives within its bound, resting every round. A watchdog thread plays the player who,
// after a long while, holds Escape and closes the media's window, and
// stops the run when a media spins or outlives its bound, or when the run's
// own steps between two performances do not end.
#include <cstdint>
#include <string>

#include "tools/mediafuzz/FuzzConfig.h"

struct LimitiFuzz {
    // On the manual clock: then the player steps in, and after that the
    // media must end.
    uint32_t TempoGiocatore = 3 * 60 * 1000;
    uint32_t TempoDopo = 60 * 1000;
    // Real time, for performers slowed by emulation: the player steps in
    // early, but only a media that outlives this long after him fails on
    // real time, so that a loaded machine fails no case.
    uint32_t RealeGiocatore = 30 * 1000;
    uint32_t RealeDopo = 5 * 60 * 1000;
    // Real time without one sleep on the clock: a loop that spins.
    uint32_t RealeSenzaAttesa = 20 * 1000;
    // On the real clock, the main thread's share of a core over a window that
    // is a loop resting less than it works, and that window in ms; a loop
    // that rests on the clock is also caught over its own passes in the
    // window (from one of its rests to its next, told by where each rest is
    // asked from), working a tenth of the window and four times what those
    // passes rest, over two passes or more.
    uint32_t PercentualeOccupato = 90;
    uint32_t FinestraOccupato = 8000;
    // Real time a visible window of the program may go without answering.
    uint32_t RealeSenzaRisposta = 20 * 1000;
    // Real time one message another program sends to a window of the run's
    // main thread may wait for its answer while a media runs, timed by the
    // answer probe (AnswerProbe.exe beside the game stand-in, a process of
    // its own) every <PassoSonda> ms: a wait that answers nothing for a few
    // seconds is caught, which the rule above lets by. 0: no probe.
    uint32_t RispostaMassima = 3000;
    uint32_t PassoSonda = 500;
    // A chain of follow-ups that no player drives (an alert's, a check's
    // branch) rests before each round and ends within this many rounds in
    // a row; the margin is the rounds of the chain the run cannot tell
    // from the player's.
    int32_t RoundSenzaGiocatore = 64;
    int32_t MargineRound = 4;
    // The follow-up rounds and media one performance may start at all
    // before the run stops it as a runaway, each of them timed on its own:
    // many times what chains and nesting within their bounds lead to.
    int32_t LimiteFuga = 5000;
    // Real time the run's own steps between two performances of a case (the
    // game made ready, the counts, an intervention's end, the hook's checks)
    // may take before its next performance or the case's end: past it the
    // run is stuck there, where no media's bound holds it.
    uint32_t RealeTraEsecuzioni = 3 * 60 * 1000;
};

// The folder of the cases with the files they name, the game stand-in
// started from <gioco> (GameSim.exe) and the exec media's program
// <programma>, and the answer probe started from the folder of <gioco>;
// "" on success, else what failed.
std::string PreparaFuzz(const std::string& cartella, const std::string& gioco, const std::string& programma,
                        const LimitiFuzz& limiti = LimitiFuzz{});
void ChiudiFuzz();

// Performs the case's codes in order as nested lists; "" when every media
// passed, else the report of the first fault with the seed, the index and
// the offending trigger.
std::string EseguiCasoFuzz(const CasoFuzz& caso);

// The case ends the process (the session's end does): it runs in a process
// of its own, which ends with 0 when it passed.
bool CasoInProcessoProprio(const CasoFuzz& caso);

// Where the session's end of a case writes, as it is sent, the window the
// case asked for, the one it reached and whether the media still ran
// ("during" or "after"), a line each; "" for nowhere. A run counts them
// over the cases it ran in processes of their own.
void RiportaBersagliIn(const std::string& file);

// The figures of the last case: its media, the follow-up rounds no player
// drove and the most in a row, the rests, the tick's turns, the threads
// before and after it, the slowest answer to the probe while its media ran
// and what another program did meanwhile.
std::string RiepilogoCasoFuzz();

// What the watchdog does with a media that spins or does not end: by
// default it prints the report to stderr and ends the process with 3.
extern void (*FermoFuzz)(const std::string& rapporto);
// Called with the name of each of the run's own steps between two
// performances as it begins, for a test that plants a hang there; nullptr
// by default.
extern void (*PassoTraEsecuzioni)(const std::string& passo);
// Called by the session's end's thread once it has found its window, just
// before it sends the query, for a test that holds it there; nullptr by
// default. A rest of the main thread that found a cover or a media window
// waits meanwhile (15 s at most, then the run fails): a hold there that
// waits for the media to go on waits that long.
extern void (*PrimaDellaQuery)();
// Called by the same thread once the query is answered, just before it
// sends the end, for a test that takes the window away there; nullptr by
// default.
extern void (*PrimaDellaFine)();
// Set by the watchdog once it has called FermoFuzz, for a performer that
// stands in for a faulty one and must be let go.
bool FuzzFermato();
