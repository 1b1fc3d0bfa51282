#pragma once
// The main timer tick of a game run. Its switches and IsPreviewMode live with
// the run state, below the performers that use them.
#include <string>

#include "runservices/RunState.h"

// One pass of the trigger loop.
void GestioneTriggerCD();
// Between two rounds of an author's loop of media: the pass's looks, which
// start no media and move nothing the next pass compares. What only the
// tick can do now (media of a new track or of the action key, the
// no-saving zone's check, a new level or load, the titles, the inventory,
// a typed cheat or a savegame's cheat trace, an anti-trigger's track, a
// keyboard media's hot key, a sensory media's movements, the game's or the
// logger's end), "" when nothing.
std::string PassaggioTraSeguiti();

// True when the run has just been ended.
bool ControllaFineGioco();
