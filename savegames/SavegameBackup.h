#pragma once
// The backup of the savegames that media may change for a while, the
// normalised slots before a load, and the check of the game folder's
// savegames at the start of the run.
#include <string>

#include "savegames/SavegameCache.h"
#include "savegames/SavegameFile.h"

// The copy of the live cache a backup holds.
extern SavegameCache SavegameCacheBackup;
// The guardian's frozen savegames.
extern SavegameCache SavegameCacheBloccata;

// While saving is forbidden, the program's own save of the game joins the
// frozen savegames, so that the guardian neither undoes it nor takes it for
// the player's save. The entry keeps the slot order of the refreshed cache
// it is compared with.
void AggiornaSavegameBloccato(const std::string& percorso, const SavegameBin& immagine);
// An edit the program writes into a slot (a media's commands, the level's
// variables) joins them only when the slot, as the live cache holds it
// before the edit, stands as frozen: the same savegame number, or missing
// from both. An edit of a save the player made where saving is forbidden
// stays a forbidden save, which the guardian undoes. Called before the live
// cache takes the edit.
void AggiornaModificaBloccata(const std::string& percorso, const SavegameBin& immagine);

// Copies every whole slot file of the game folder into the backup folder; a
// damaged one leaves the backup folder's copy as it is, and the copy of a
// missing one goes aside under a numbered name. False when one could not be
// read, copied or moved aside.
bool CopiaSavegameInOld();

// The backup folder holds what the slots must go back to (a repair or a
// restore is still due): nothing may copy the slots over it.
bool SavegameInAttesaDiRipristino();

void BackupSavegames();
void RipristinaSavegames();
// Writes the newest cached savegame into every slot.
void NormalizzaSavegame();
// The name the media sequence calls it by.
inline void NormalizzaSavegames() { NormalizzaSavegame(); }
void RimuoviSavegameNormalizzati();
// At the end of the run, with the game closed: the slots this run's media
// left changed (a restore that could not finish, a normalisation not undone)
// go back as the next start would put them, but what the game saved after
// a restore that could not finish stays. What was kept where waits for
// MostraSavegameConservati. Done again after an interruption, it leaves what
// once does. False when some slot still could not go back: the next start
// tries again.
bool RipristinaSavegameInSospeso();
// The box that tells the player what the end's restore kept where, once.
void MostraSavegameConservati();
// Checks the savegames of the game folder once, at the start of the run,
// after it took away what a write cut short left beside the slots (a whole
// savegame found nowhere else is kept, and a box names where).
// False when the slots left by the last run could not be put back: the run
// must not start, since the game would save over what is still to restore.
bool AnalizzaSavegameTrle();
