#pragma once
// Savegames that carry a cheat's trace in the session run: one save of the
// script has the game write unlimited medipacks (-1 at 400), unlimited
// ammo (-1 at 408) or a savegame editor's mark (byte 15953), maybe with a
// guardian that checks the savegames. Only values and texts: no Windows
// header. The model's part is in ModelloSessione.
#include <cstdint>
#include <string>

#include "tools/sessionfuzz/SessionCase.h"

// The traces of CasoSessione::Tracce.
constexpr int32_t TracciaMedipack = 0x1;
constexpr int32_t TracciaMunizioni = 0x2;
constexpr int32_t TracciaEditor = 0x4;

// Adds to the case, from numbers of its own, the trace on one of the
// player's saves, and sometimes a guardian that checks the savegames.
void AggiungiTracceSavegame(CasoSessione& c);
// Adds to a case with an author's loop, from numbers of its own, a savegame
// of the start with a trace, written again clean just before a switch
// enables the guardian it adds, which then checks the savegames.
void AggiungiTracciaRimasta(CasoSessione& c);
// <immagine> with the traces <tracce>, its checksum closed again.
std::string ImmagineConTracce(std::string immagine, int32_t tracce);
// The game's script line before the traced save.
std::string ScriptTraccia(const CasoSessione& caso);
// "medipacks+editor".
std::string NomiTracce(int32_t tracce);
std::string DescriviTracce(const CasoSessione& caso);
