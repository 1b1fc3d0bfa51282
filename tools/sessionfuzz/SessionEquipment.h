#pragma once
// Equipment commands beyond a variable or one byte in the session cases: a
// check media's records on whether a media is enabled and on the LastInput
// text; the used-CD clear of an equipment media, after a byte of the same
// track index that it undoes; and the fly cheat's command, which finds no
// Lara in a savegame of the game stand-in and fails the media. Only values
// and texts: no Windows header.
#include <cstddef>
#include <string>

#include "tools/sessionfuzz/SessionCase.h"

// Adds the commands to the case's media, from numbers of their own.
void AggiungiComandiEquipaggiamento(CasoSessione& c);
// The record sections of an equipment media's commands after its byte,
// numbered on from <n> (which they advance).
std::string RecordComandiSpeciali(const MediaEquipaggiamento& m, size_t& n);
// The record section <n> of a check's record that is no variable's.
std::string RecordCondizioneSpeciale(const CondizioneVariabile& v, size_t n);
// What they are, for a report.
std::string DescriviComandiSpeciali(const MediaEquipaggiamento& m);
std::string DescriviCondizioneSpeciale(const CondizioneVariabile& v);
