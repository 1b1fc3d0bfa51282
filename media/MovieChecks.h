#pragma once
// Checks of the movie player and codecs before a run.
#include <cstddef>
#include <cstdint>
#include <string>

// True when msdxm.ocx is of version 6.4 or later and the codec files are
// sufficient; otherwise the player is told what to download.
bool VerificaMediaPlayer();
// True when the version of msdxm.ocx is 6.4 or later.
bool VersioneMediaPlayer();
// Asks Windows to bring the default dial-up connection online.
void ApriConnessioneInternet();
// Every movie of the configuration has a verified codec or is disabled for
// this run, by the records of VideoCodec.bin or by the player's answer;
// True when done.
bool VerificaCodecFilmati();
// A media the run is about to leave enabled (a switch, an anti-trigger):
// when it is a movie whose codec this run found missing, its Disabled bit
// is set again, what the caller left is kept as the author's, and True.
bool TrattieniMovieSenzaCodec(size_t indice);
// True for the movie media of that code when its codec this run found
// missing: whatever names it (a menu, a switch's list, an alert's
// follow-up) must not play it.
bool MovieSenzaCodecNellaRun(int32_t codice);
// Before the configuration is saved: a movie disabled for this run only
// (the player answered No) gets the Disabled bit the author's configuration
// and media gave it; one disabled for good keeps it.
void RipristinaMovieDisabilitati();
// True when the Windows Media codec files the movie needs are in the system
// folder in sufficient versions; <rapporto> gets the report lines, each
// ended by CR LF. An empty path checks the codec files alone.
bool VerificaCodecMovie(const std::string& percorso, std::string& rapporto);
