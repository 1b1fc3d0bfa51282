#pragma once
// Equipment media that write bytes of the newest savegame: drawn beside the
// case's other media from numbers of their own, and the check of the slots'
// bytes after each step. Only values: no Windows header.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "tools/sessionfuzz/SessionCase.h"

// Gives some of the case's equipment media a record writing one byte of
// the newest savegame, and sometimes has the player save just before the
// track of one that saves nothing first.
void AggiungiByteSavegame(CasoSessione& caso);

// The bytes that say what a savegame is (its title's first letter, its
// level, its track), which the model keeps in the slot's Salvataggio; the
// other bytes a media writes are kept apart, in a ByteSlotModello.
bool ByteDiIdentita(int32_t offset);
// The offsets the case's media write, other than those.
std::set<int32_t> OffsetByteCaso(const CasoSessione& caso);

// What each slot's written bytes must be: offset -> value, with the values
// a byte may also hold where the game's end may have kept the media from
// running; and the level's variables A..D stamped in it, when the model
// knows them, which a load in a level reads back.
struct ByteSlot {
    std::map<int32_t, int32_t> Valori;
    std::map<int32_t, int32_t> Alternativi;
    std::optional<std::array<int32_t, 4>> Stampa;
};
using ByteSlotModello = std::array<ByteSlot, 15>;

// "" when every slot holds, at each offset the case writes, the byte the
// model has (0 where no media wrote it), else a line per difference.
// <immagine>(n) gives slot n's bytes, "" when there is no slot file.
std::string ConfrontaByteSlot(const CasoSessione& caso, const ByteSlotModello& modello,
                              const std::function<std::string(int)>& immagine);
