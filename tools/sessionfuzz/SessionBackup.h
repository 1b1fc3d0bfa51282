#pragma once
// A backup the media sequence holds while the game goes on: a check media
// that backs the savegames up and saves (#FLAGS# 0x40), whose branches
// perform an alert that lasts its time. While the alert shows the player
// saves into the newest slot or a free one, or loads the newest; the
// restore at the alert's end puts the backup back and must keep what he
// saved. Ludovane.exe may be killed on the sequence's own file events.
// Only values and texts: no Windows header.
#include <cstdint>
#include <map>
#include <string>

#include "tools/sessionfuzz/SessionCase.h"

// Adds the case's held backup and its step, from numbers of their own.
void AggiungiBackupTrattenuto(CasoSessione& c);
// The McfWriter description of its check media and alert.
std::string DescrizioneBackupTrattenuto(const CasoSessione& caso, const std::map<int32_t, int32_t>& opzioni);
// The game's script for a TracciaBackup step <i>.
std::string ScriptBackupTrattenuto(const CasoSessione& caso, size_t i, const std::string& prefisso);
std::string DescriviBackupTrattenuto(const CasoSessione& caso);
const char* NomeUccisioneBackup(int evento);

// Starting states the player's folder may have, from numbers of their
// own: every one of the 15 slots full, so that a save into a new slot
// finds none; or two slots of the same number, the newest, of which the
// game takes the first.
void AggiungiStatiIniziali(CasoSessione& c);
// A record that divides a variable, or assigns its value to another, at
// the end of one of the case's equipment media that store their results.
void AggiungiDivisioniEAssegnazioni(CasoSessione& c);
// One of the case's equipment media with StoreResults off, maybe with an
// assignment for its first record.
void AggiungiSenzaStoreResults(CasoSessione& c);
// A kill on the stamp before a sequence's load, in place of the case's
// kill between steps when it comes first.
void AggiungiUccisioneAllaStampa(CasoSessione& c);
// A kill inside the restore of a held backup the player saved under, in a
// case that kills nowhere else; drawn last, so that no other draw changes.
void AggiungiUccisioneNelRipristino(CasoSessione& c);
// A kill of the sequence's own drawn already somewhere in the case, or one
// that kills between steps, or a start whose box or settings only a run
// that ends checks.
bool UccisioneAltrove(const CasoSessione& c);
