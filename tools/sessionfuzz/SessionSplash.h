#pragma once
// Splash screens in the session cases: a splash that saves the game, one
// that loads the newest savegame, one that goes back to the titles through
// it, and one that saves, performs an equipment media (the level's
// variables, a byte of the savegame) and loads the save back. Only values
// and texts: no Windows header.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/sessionfuzz/SessionCase.h"

// Adds the case's splashes, their media and the steps that play them, from
// numbers of their own: a case without splashes stays as the seed gave it.
void AggiungiSplash(CasoSessione& c);
// Whether a track fires a splash of the case.
bool TracciaConSplash(const CasoSessione& caso, int cd);
// The McfWriter description of the splashes' triggers; <opzioni> as in
// DescrizioneMcfSessione.
std::string DescrizioneSplash(const CasoSessione& caso, const std::map<int32_t, int32_t>& opzioni);
// What the splashes are, for a report.
std::string DescriviSplash(const CasoSessione& caso);

// A splash that waits, some seconds (mode 8) or for a track the game is to
// play (mode 4), maybe backing the savegames up first, with its time-out,
// in a step of its own where the player saves or presses Escape while its
// cover shows; from numbers of its own.
void AggiungiSplashInAttesa(CasoSessione& c);
// A kill inside the restore of a waiting splash's backup (6), from numbers
// of its own, drawn after every other draw: where the player saves under
// the splash, which lasts long after his save (a wait of 6 s or more, or a
// track never played), and nothing else kills.
void AggiungiUccisioneNelRipristinoDelloSplash(CasoSessione& c);
// A splash with an input box, on a track of its own just after a level's
// start, where the player types a word and ends it with Enter or Escape;
// from numbers of its own.
void AggiungiSplashInput(CasoSessione& c);
// The text an input box keeps of what the player types.
std::string TestoInputSplash(const MediaSplash& m);
// The splash of a SplashGiocatore step <i>, nullptr when the case has none.
const MediaSplash* SplashDelPasso(const CasoSessione& caso, size_t i);
// The game's script for a SplashGiocatore step <i>: the track, a stop while
// the splash comes ("t"), the player's acts, a stop while it ends ("z"),
// the witness's track.
std::string ScriptSplashGiocatore(const CasoSessione& caso, size_t i, const std::string& prefisso);
// The error lines the splash of step <i> writes, when it fires.
std::vector<std::string> ErroriSplashInAttesa(const MediaSplash& m);
// Whether the splash of step <i> must be seen on the screen before the
// player acts: he acts on it, or the game holds the awaited track until it
// ends.
bool SplashDaVedere(const MediaSplash& m);
const char* NomeUccisioneSplash(int evento);
