#pragma once
// The inventory's cheats in the session run: guardians that forbid GUNS,
// HELP or WEAPONS (some also the fly cheat, some the savegames' traces),
// each maybe with its media, and the player typing letters in the
// inventory or out of it. Only values and texts: no Windows header. The
// model's part is in ModelloSessione.
#include <string>

#include "tools/sessionfuzz/SessionCase.h"

// Adds to the case, from numbers of its own, the guardians and the steps
// where the player types.
void AggiungiTrucchiInventario(CasoSessione& c);
// The game's script for a Digita step <i>: each letter held until the
// runner sets its event (NomeEventoLettera).
std::string ScriptDigita(const CasoSessione& caso, size_t i, const std::string& prefisso);
std::string NomeEventoLettera(const std::string& prefisso, size_t passo, size_t lettera);
// "G-U/N" for the letters G, U, N with a long pause before N.
std::string LettereDigitate(const ParolaDigitata& p);
std::string DescriviDigitate(const CasoSessione& caso);
