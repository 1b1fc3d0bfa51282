#pragma once
// The cheat guardian: acts on a cheat word the player typed, and on the
// traces of cheats and editors in the savegames.
#include <cstdint>
#include <string>

// How long the guardian waits for the game to let a cheated savegame go
// before it leaves the file for its next look.
constexpr uint32_t AttesaSavegameOccupato = 10000;
constexpr uint32_t PassoAttesaSavegame = 100;

// True when no watched cheat was acted on; False once the game was closed.
bool RilevaTrucchi();
// Only looks: True when the player typed a watched cheat word, which the
// next RilevaTrucchi acts on (the word stays).
bool TruccoDaColpire();
// Only looks: True when a savegame holds a trace of a cheat or an editor
// that the next RilevaTrucchi removes it for. The cache is refreshed as
// that check refreshes it (at most every 2 s; with the logger, when a save
// was reported).
bool TracciaDaColpire();
// Removes the savegames with cheat or editor traces; True when it removed
// one and closed the game.
bool ParseSavegameXCheats();
// The number the savegame's extension gives; 0 when it is not a number.
int32_t EstensioneSavegame(const std::string& percorso);
