#pragma once
// An author's loop in the session run: an alert on a track of its own whose
// #END_PERFORM# is itself, which no player drives. While it loops the
// player plays another track with an equipment media; the loop ends at the
// round in progress with its warning, and the tick then performs that
// track's media. Or, the alert ignoring the game, the player first opens the
// inventory, where the loop ends and the tick's watch takes over; or the
// alert is a guardian's media the player's cheat performs in the inventory,
// a loop inside the watch that the inventory does not end. Or the loop is a
// check that follows itself, after a switch of its track that enables a
// media of that track (ModoAnello::Abilitato). Only values and texts: no
// Windows header.
#include <cstdint>
#include <map>
#include <string>

#include "tools/sessionfuzz/SessionCase.h"

// Adds the loop's alert, the new track's media and their step, from numbers
// of their own.
void AggiungiAnelloAvviso(CasoSessione& c);
// The McfWriter description of the alert (the new track's media is among
// the case's equipment media).
std::string DescrizioneAnelloAvviso(const CasoSessione& caso, const std::map<int32_t, int32_t>& opzioni);
// The game's script for a TracciaAnello step <i>.
std::string ScriptAnelloAvviso(const CasoSessione& caso, size_t i, const std::string& prefisso);
std::string DescriviAnelloAvviso(const CasoSessione& caso);
const MediaAnelloAvviso* AnelloDelCd(const CasoSessione& caso, int cd);
// The run ignores the title track: the case's loop becomes one the title
// track plays in (ModoAnello::Titoli), or, seldom, a case of any kind; a
// media goes on the title track. From numbers of their own.
void AggiungiAnelloTitoli(CasoSessione& c);
// A switch of the loop's track enables a media of it (ModoAnello::Abilitato),
// from numbers of their own.
void AggiungiAnelloAbilitato(CasoSessione& c);
// Whether the loop ends at its track for the media the switch enabled, and
// the Options that media has after the switch.
bool AnelloFinisceSullaTraccia(const MediaAnelloAvviso& m);
int32_t OpzioniAbilitatoDopo(const MediaAnelloAvviso& m);
// The line of a loop that nothing ends at the dispatcher's bound.
std::string RigaLimiteAnello(const MediaAnelloAvviso& m);
// The line that ends the loop once the new track's media are due, and the
// beginning of every such line.
std::string RigaFineAnello(const MediaAnelloAvviso& m);
extern const char* const InizioFineAnello;
// The letters the player types in the inventory for the guardian's loop.
extern const char LettereAnelloTrucco[2];
