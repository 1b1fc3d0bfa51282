#pragma once
// The game folder as an earlier run or another level may leave it, which
// the start of the run must put right before the game sees it: slot files
// that are no savegame of this level (a wrong size, a level the script has
// not), and the mark of a normalisation or a held backup left in
// Old_Savegames with its copies ("1": every slot goes back to its copy;
// "2": a restore that could not finish, the slots saved after it stay).
// What the start takes out of the slots is kept in Old_Savegames. And the
// copy of the game's settings a crashed run left, which the run gives back
// to the registry at its end; variable files missing, holding no number,
// or beside a cut rewrite's copies, which no run reads. Only
// values and texts: no Windows header.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/sessionfuzz/SessionCase.h"

// Adds the case's starting state of the folder, from numbers of its own.
void AggiungiCartellaIniziale(CasoSessione& c);

// The bytes of each slot file the folder holds before the run: the
// player's savegames and the files that are none.
std::map<int, std::string> FileSlotIniziali(const CasoSessione& c);
// Those of the copies in Old_Savegames beside a leftover mark.
std::map<int, std::string> FileCopieIniziali(const CasoSessione& c);

// What the start of the run makes of the folder.
struct AvvioCartella {
    std::map<int, Salvataggio> Slot;                 // the savegames the slots hold then
    std::map<int, std::array<int32_t, 6>> VarSlot;   // their private variables
    std::vector<std::string> DaConservare;           // bytes taken out of the slots or the copies' names, kept
    bool Avviso = false;                             // the box that tells where they are
};
AvvioCartella AvvioPrevisto(const CasoSessione& c);
// The box's beginning.
extern const char* const InizioAvvisoConservati;
// The beginning of the start's box that names what a write cut short left
// beside the slots and was kept.
extern const char* const InizioAvvisoResti;

std::string DescriviCartellaIniziale(const CasoSessione& c);

// Files killed writes left beside the slots and in Old_Savegames, drawn
// last from numbers of their own, where no mark asks the start for a
// repair: a slot's second name (backup_) or a new file (_tem_) holding a
// whole savegame found nowhere else, which the start keeps as a numbered
// copy; one holding the slot's bytes or cut short, which it removes; a
// name no write of ours makes, and a slot's second name another program
// holds through the start, which it leaves (the slot's next write of the
// program keeps that one).
void AggiungiRestiIniziali(CasoSessione& c);
// The leftovers the start keeps and names in its box.
std::vector<const RestoIniziale*> RestiConservati(const CasoSessione& c);
std::string DescriviRestiIniziali(const CasoSessione& c);

// A crash's Old_Settings.trg that cannot be read, from numbers of its own:
// only in a case that kills nothing, whose next run would read it again.
void AggiungiOldSettingsIllegibile(CasoSessione& c);
// The bytes of Old_Settings.trg before the run, from the copy <buono> a
// crash leaves.
std::string OldSettingsIniziale(const CasoSessione& c, const std::string& buono);
// The line the start writes on it ("" none) and whether it is an error line.
std::string RigaOldSettings(const CasoSessione& c, bool& errore);
