#pragma once
// The equipment commands that copy the newest savegame whole to a file of
// the store folder and put it back whole from there: one media copies, the
// player saves, another media puts the copy back over the newest savegame,
// which keeps its number. A copy that was never made fails the second media
// with its error line. Ludovane.exe may be killed after each of the three.
// Only values and texts: no Windows header.
#include "tools/sessionfuzz/SessionCase.h"

// Adds the two media and their three steps, from numbers of their own.
void AggiungiCopiaERipristinoFile(CasoSessione& c);
