#pragma once
// Random media configurations for the performers' fuzz run: triggers of
// every kind with random options and presentation bits, and kind sections
// built from each kind's tags with odd values (0, negative, huge, missing,
// not numeric, the edges of 16 and 32 bits, codes naming any trigger of
// the case, itself too). One case is one seed and an index, so that a case
// is made again alone from the two numbers, with the way it is run: the
// guardian's hook installed, the real clock (on a slow machine), the files
// in a media.mpf, savegames in the folder. After its own media a case may
// get a few more from a stream of their own, which the cases of earlier
// runs never drew from: media that end at once into themselves or a ring
// (alerts at their first look, with no time left or as a cover that
// ignores the game, checks' branches) and values no other draw reaches; and
// last, from a stream of its own again, what another program or the system
// does meanwhile.
#include <cstdint>
#include <string>
#include <vector>

#include "core/MediaTrigger.h"

// The files a configuration names, written into the case's folder by
// ScriviFileFuzz: pictures, a wave, a file that is no picture and a
// program that ends at once.
struct FileFuzz {
    std::string Nome;
    std::string Byte;
};

struct CasoFuzz {
    uint32_t Seme = 0;
    uint32_t Indice = 0;
    std::vector<MediaTrigger> Media;  // ListaMedia of the case
    std::vector<int32_t> Ordine;      // the codes performed, in order
    bool Hook = false;                // the guardian's keyboard hook installed
    bool OrologioReale = false;       // on the real clock, its rests watched
    bool Pacchetto = false;           // the files packed in media.mpf
    // On the real clock, a slow machine: the processor ms of work that
    // follow each read of the tick on the main thread, 0 for none.
    uint32_t Lento = 0;
    // The savegames in the trle folder (savegame.0 on), for the media that
    // need one.
    int32_t Savegame = 0;
    // What another program or the system does while the case's media run,
    // drawn from a stream of its own after everything else:
    // - GiocoFinisce: the game ends while an exec media (the case's last,
    //   performed in a game run) waits for its program, which lives on;
    // - Scanner: as the media starts, a scanner holds the first temporary
    //   name of each savegame's write (left by an earlier write) and, with
    //   <Bersaglio>, the savegame itself, sharing nothing, for <Presa> ms;
    //   the case's last media writes a savegame;
    // - FineThreadHook: the keyboard hook's thread is told to quit (as the
    //   system cancels a journal hook) once the media rest;
    // - Chiusura: once the media rest, another thread sends <Messaggio>
    //   (WM_CLOSE or WM_QUERYENDSESSION) to the main window or, when it is
    //   shown, to the cover (<AllaCover>), in a configured run;
    // - FineSessione: at the media's <RiposoFine>-th rest, the session ends:
    //   another thread sends WM_QUERYENDSESSION and, <RitardoFine> ms after
    //   its answer, WM_ENDSESSION, both to the main window, the cover
    //   (<AllaCover>) or a media window (<AllaFinestraMedia>), in a game run
    //   that has changed the player's settings, display and savegames. For
    //   the cover or a media window it waits past that rest until one is
    //   shown; a performance that returns without one leaves the main
    //   window. The process ends in the session's end, so such a case runs
    //   in a process of its own.
    enum class Disturbo { Nessuno, GiocoFinisce, Scanner, FineThreadHook, Chiusura, FineSessione };
    Disturbo Intervento = Disturbo::Nessuno;
    uint32_t Presa = 0;
    bool Bersaglio = false;
    uint32_t Messaggio = 0;
    bool AllaCover = false;
    bool AllaFinestraMedia = false;
    uint32_t RitardoFine = 0;
    uint32_t RiposoFine = 1;
    // The performance (index into Ordine) it comes in.
    size_t DoveIntervento = 0;
    // The ms a slow machine stalls before every third key a macro presses
    // (0 for none), so that a tap's press goes out after its own time; the
    // case's last media then sends taps.
    uint32_t StalloMacro = 0;
};

// The CD track the game stand-in plays all along.
constexpr int32_t TracciaSuonata = 7;
// A second of silence, 8-bit mono at 8000 Hz.
std::string Silenzio();
// The savegame <numero> of the folder: the game's, Lara and an enemy in it.
std::string SavegameFuzz(int32_t numero);

// The case <indice> of the run <seme>; ListaMedia's codes are 1 to the
// count. A trigger whose time is huge also lets Escape end it; on the
// real clock no time is longer than the player's patience.
CasoFuzz GeneraCasoFuzz(uint32_t seme, uint32_t indice);
// The files every case may name.
std::vector<FileFuzz> FileDeiCasi(const std::string& programma);
// The way the case runs, for its report.
std::string DescriviModo(const CasoFuzz& caso);
// A trigger as an author would read it back: kind, bits, times and both
// texts, for the report of a failure.
std::string DescriviMedia(const MediaTrigger& media);
