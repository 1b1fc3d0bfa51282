#pragma once
// A check media whose branch fails, followed on its track by an equipment
// media that adds to a variable: the check reports success all the same
// when it has ContinueAlways and the branch set no error flag, and the
// media after it runs; without the flag, or after an equipment media that
// failed (which sets the flag), the list ends at the check. What the media after it adds shows in the
// stamps of the player's later saves and in the variable files at the end.
// Only values and texts: no Windows header.
#include <map>
#include <string>

#include "tools/sessionfuzz/SessionCase.h"

// Adds the check, its branch and the media after it, and the step of their
// track, from numbers of their own.
void AggiungiContinuaSempre(CasoSessione& c);
// The McfWriter description of the three, the check before the media after it.
std::string DescrizioneContinua(const CasoSessione& caso, const std::map<int32_t, int32_t>& opzioni);
std::string DescriviContinua(const CasoSessione& caso);
