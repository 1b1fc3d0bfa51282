#pragma once
// Movie media in a whole session: drawn beside the case's other media from
// numbers of their own; what the start of the run asks of the player and
// leaves in VideoCodec.bin, and whether the movie plays on its track, told
// from the rules of the codec check. Only values: no Windows header.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/sessionfuzz/SessionCase.h"

// The movie's file, in the store folder.
constexpr const char* NomeFilmatoSessione = "clip.avi";

// Sometimes a movie on a track of its own, played somewhere in a level.
void AggiungiFilmato(CasoSessione& caso, std::set<int>& cdUsati);

// VideoCodec.bin as the player's computer holds it before the run ("" no file).
std::string VideoCodecIniziale(const CasoSessione& caso);

// What the start of a run does with the case's movie, from what
// VideoCodec.bin says of it.
struct VerificaFilmato {
    bool Domanda = false;        // the player is asked whether to disable it for good
    bool Connessione = false;    // the run asks for a connection, then says the check is done
    bool SenzaCodec = false;     // off for this run
    bool PerSempre = false;      // off for good: media.mcf keeps it disabled
    int32_t StatoDopo = 0;       // its state in VideoCodec.bin afterwards
};
VerificaFilmato VerificaAllAvvio(const MediaFilmato& m, int32_t stato);

// The answers to the run's boxes, in order, for the watcher.
std::string RisposteFilmato(const VerificaFilmato& v, bool rispostaSi);
// The beginnings of the boxes the start of a run may show.
std::vector<std::string> BoxFilmato(const VerificaFilmato& v);

// VideoCodec.bin with the one record of the movie in <stato>.
std::string VideoCodecCon(int32_t stato);

// Sometimes the player ends a movie that plays by Escape, from numbers of
// its own; the movie then lasts long enough for it.
void AggiungiEscapeFilmato(CasoSessione& caso);
// The movie's length in seconds of each of its two colours.
double SecondiFilmato(const MediaFilmato& m);
// The game's keys after the stop on track <cd>: Escape when its movie is
// ended by it, held from the runner's sight of the movie's window until it
// sets <evento>.
std::string ScriptEscapeFilmato(const CasoSessione& caso, int cd, const std::string& evento);
bool FilmatoConEscape(const CasoSessione& caso, int cd);
