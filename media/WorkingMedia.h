#pragma once
// Keyboard and sensory working media, polled by the main tick while their
// record is working.
#include <cstdint>

#include "media/WorkingSyntax.h"
// The waits on the player's keys, which the run's services use too.
#include "runservices/PlayerKeys.h"

// One poll of the working trigger at <indice> of ListaMedia; a trigger of
// another level is left alone (True).
bool EseguiWorkingMedia(int32_t indice, bool& BreakEscape);
// Only looks: the trigger at <indice> is a keyboard media of this level
// whose hot key is down, as its poll would find it; a section the poll has
// not read yet (or read with an error) is left to it.
bool TastoCaldoGiu(int32_t indice);
// Only looks, quietly and without a wait: the trigger at <indice> is a
// sensory media of this level whose poll would perform its media now, asking
// no check or seeing its movements pass one check now (the poll's later
// checks are its own). A faulty section is False, left for the poll to tell.
bool MovimentiVisti(int32_t indice);
// Performs its media while the hot key is down; stays working.
bool EseguiKeyboardMedia(int32_t indice, bool& BreakEscape);
// Performs its media once the player's movements pass its checks, then
// stops working.
bool EseguiSensoryMedia(int32_t indice, bool& BreakEscape);
// One pass of the movement checks that ParametriSensory.Flags asks for.
bool ControllaMovimentiLara();
