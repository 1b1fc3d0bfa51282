#pragma once
// Keyboard working media in the session run: a track makes the media work;
// the player holds its hot key and the tick performs the media of its
// #CODE#, which saves first, so that the game's save tells it has run. He
// also presses the key while the media is not working (before its track,
// or after the track of a media bound to it has ended), which performs
// nothing; or he holds it while an author's loop runs (ModoAnello::TastoCaldo).
// Only values and texts: no Windows header.
#include <cstdint>
#include <map>
#include <string>

#include "tools/sessionfuzz/SessionCase.h"

// Adds the keyboard media, its #CODE# media and its step, from numbers of
// their own; may make the case's loop one the hot key ends.
void AggiungiTastiera(CasoSessione& c);
// The McfWriter description of the keyboard media (their #CODE# media are
// among the case's equipment media).
std::string DescrizioneTastiere(const CasoSessione& caso, const std::map<int32_t, int32_t>& opzioni);
// The game's script for a TracciaTastiera step <i>.
std::string ScriptTastiera(const CasoSessione& caso, size_t i, const std::string& prefisso);
std::string DescriviTastiere(const CasoSessione& caso);
const MediaTastiera* TastieraDelCd(const CasoSessione& caso, int cd);
const MediaTastiera* TastieraDiCodice(const CasoSessione& caso, int32_t codice);
// The game stand-in's name of a hot key ("f9", "vk35").
std::string TastoGameSim(const std::string& tasto);
// The program's lines: the media made working, and its hot key taken.
std::string RigaTastieraAttiva(const MediaTastiera& m);
extern const char* const RigaTastoColpito;
