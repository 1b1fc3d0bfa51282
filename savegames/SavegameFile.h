#pragma once
// Savegame slot files of the game folder: savegame.0 to savegame.14, read
// whole into images and written back with their checksum.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/FileUtils.h"
#include "core/PathNames.h"
#include "savegames/SavegameValues.h"

// PercorsoSavegame and EsisteFileOpenFile, the slot's path and the in-use
// test, are with the file routines in core/FileUtils.h, whose IsFileOccupato
// uses them.

// The whole file into <immagine>; False (after an error line) when it is
// missing or cannot be read.
bool CaricaSavegameBin(const std::string& percorso, SavegameBin& immagine);
// Writes the image, with its checksum byte recomputed unless <comeE>. The
// file is written beside the slot and takes its place only once complete,
// so that a failure never leaves a damaged savegame. An image too short to
// checksum is not written. A slot another process holds open is tried again
// every PassoSavegameInUso ms, up to AttesaSavegameInUso ms.
constexpr uint32_t AttesaSavegameInUso = AttesaFileInUso;
constexpr uint32_t PassoSavegameInUso = PassoFileInUso;
// <custodisci>, when given, is shown the bytes the write replaced before
// their copy goes; False leaves the copy (backup_ and the slot's name), as
// does a copy that cannot be read.
// Such a copy left by an earlier write, a whole savegame other than what the
// slot holds, is kept in CartellaOldSavegames (a "Kept" line) before any
// write of the slot (this and AggiornaSavegameSuDisco) replaces it; a copy
// that cannot be kept or read refuses the write, after an error line. One
// the same as the slot, or no savegame, goes with the write as before.
bool SalvaSavegameBin(const std::string& percorso, SavegameBin& immagine, bool comeE,
                      const std::function<bool(const SavegameBin&)>& custodisci = nullptr);
// Changes a slot as it stands on disk, never an older copy of it: <modifica>
// is applied to a fresh read of the file, the checksum recomputed and the
// result written; when the file it replaced is not the one read (the game
// saved into the slot in between), the game's bytes are changed and written
// instead. A held slot is waited for as SalvaSavegameBin does. <immagine>
// gets what the slot holds afterwards. False, after an error line, when the
// slot is gone, is no savegame or cannot be written.
bool AggiornaSavegameSuDisco(const std::string& percorso, const std::function<void(SavegameBin&)>& modifica,
                             SavegameBin& immagine);
// While a restore the game refused is due, only the game's own saves may
// carry a later write time than its mark: every write of the program into a
// slot of <cartella> carries the time of the savegame it writes. An edit
// (AggiornaSavegameSuDisco) takes that of the save it changes; a whole image
// (SalvaSavegameBin) the time it had in the slot it was read from
// (CaricaSavegameBin) or last written into, else the time of the savegame it
// is written over, and a slot it creates takes <primaDellaMarca>. An empty
// folder lets the writes take their own time.
void TempoSlotComeSalvati(const std::string& cartella, uint64_t primaDellaMarca);

// The game folder's "Old_Savegames", the backup folder.
std::string CartellaOldSavegames();

// The slot files present in a folder, in slot order.
std::vector<std::string> ElencoSavegameCartella(const std::string& cartella, int32_t& conteggio);
// Deletes the slot files of a folder, where present.
void CancellaSavegameCartella(const std::string& cartella);
// Copies each slot file of <sorgente> over the one of <destinazione>; False
// when one of them could not be copied (the others are copied still).
bool CopiaSavegameCartella(const std::string& sorgente, const std::string& destinazione);
// Keeps a copy of a slot file in a folder before the slot is overwritten or
// deleted: under the file's name followed by ".1", ".2" ..., never under a
// slot's own name, which in the backup folder is the backup's and which the
// start of every run writes over. Nothing new is written when the folder
// already holds the same bytes under one of those numbered names. <copia>
// names a new copy ("" when none was needed).
// False when the file cannot be read or the copy cannot be written whole.
bool ConservaSavegameInCartella(const std::string& percorso, const std::string& cartella, std::string& copia);
// The same for bytes already read, under the slot's file name <nome>.
bool ConservaImmagineInCartella(const SavegameBin& dati, const std::string& nome, const std::string& cartella,
                                std::string& copia);
// The last number a numbered copy takes.
constexpr int32_t UltimaCopiaNumerata = 999;
// A file of another size holds no savegame: a write cut short left it.
bool DimensioneDiSavegame(long long dimensione);
// The numbered copy in <cartella> that already holds <dati> under the slot's
// file name <nome>; "" when none does.
std::string CopiaConservata(const SavegameBin& dati, const std::string& nome, const std::string& cartella);

// True when the path names a slot file; unless <saltaCartella> it must also
// lie in the game folder, and a refusal outside preview mode is logged.
bool IsPathSavegame(const std::string& percorso, bool saltaCartella);

// The low 16 bits of the save counter and the title of a file; -1 and
// "<NOT READABLE>" when it cannot be read.
int32_t LeggiTitoloSavegame(const std::string& percorso, std::string& titolo);
// The savegame for the log: file name, " [", number, ": ", title, "]", or
// "MISSING " and the file name, with an error line for a missing, unreadable
// or zero-numbered file.
std::string VerificaFileSavegame(const std::string& percorso);
