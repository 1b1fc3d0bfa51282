#pragma once
// Splash screens in the session cases: a splash that saves the game, one
// that loads the newest savegame, one that goes back to the titles through
// it, and one that saves, performs an equipment media (the level's
// variables, a byte of the savegame) and loads the save back. Only values
// and texts: no Windows header.
#include <cstdint>
#include <map>
#include <string>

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
