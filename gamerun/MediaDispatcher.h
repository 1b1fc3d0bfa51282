#pragma once
// The media dispatcher: performs lists of media triggers, preparing the
// game for them (screen capture, save, stand-by) and waking it afterwards.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/MediaTrigger.h"
// The requirement bits (BitRequisitiMedia) are the shared state's, which
// the sequence's end reads too.
#include "core/SharedState.h"
// The stand-by and the wake of the game, which the performers and the run's
// services ask for too.
#include "runservices/GameFocus.h"

// Performs the triggers of <indici> (indexes into ListaMedia; the first
// <conteggio> are used); the result of the last ShowMedia, False when none
// ran. A nested list begun once a loop has ended the sequence
// (SequenzaTagliata) performs nothing: False, no error.
bool EseguiListaMedia(const std::vector<int32_t>& indici, int32_t conteggio, bool& TestError);
// Performs the one trigger with that media code as a nested list.
bool EseguiMediaCode(int32_t codice, bool& TestError);
// For a performer that leads to another media (a menu's choice, an alert's
// follow-up): the media with that code runs once the performer has returned
// and given back what it holds, at the same depth (ShowMedia). True.
bool RichiediSeguito(int32_t codice, bool& TestError);
// The same for a menu: the player's choice, or the failure media after
// his wrong answers, which no bound on a chain counts. True.
bool RichiediSceltaGiocatore(int32_t codice);
// For a check media: its branch runs as a follow-up; once the chain has
// ended the check's result is True only with <continuaSempre> and no
// failure. True.
bool RichiediRamo(int32_t codice, bool continuaSempre, bool& TestError);
// Performs MediaCorrente by its kind, then the media it named to follow, in
// turn: the result and TestError are those of the last one. A chain that
// no choice of the player drives rests every round and ends with an error
// after 64 rounds in a row; one that comes back to a media it ran ends, with
// no error and False, as soon as the tick has work of its own
// (PassaggioTraSeguiti). That end is the whole sequence's: every chain and
// list around it ends False with no error, whatever a check's flag or an
// abort on failure says, and so does a media whose own nested list ended.
bool ShowMedia(bool& BreakEscape, bool& TestError);

// True while the show of record <indice> is under way and, unless the game
// ends in its delay, will mark it shown when it returns.
bool MostraInCorso(size_t indice);
// A media marked shown once performed: bound to a track, neither while its
// track sounds nor on the action key.
bool SegnaComeMostrato(const MediaTrigger& media);
bool PreparaEsecuzioneMedia(int32_t requisiti);
bool TerminaEsecuzioneMedia();

// What a trigger requires of the game (bits above), as EseguiListaMedia
// works it out for each entry; each bit set is logged.
int32_t RequisitiMedia(const MediaTrigger& media);

// The switch performer, the one that runs further media through
// EseguiMediaCode; tests put a performer of their own here.
extern bool (*EsecutoreSwitch)(bool& TestError);
// The save of the running game that a media asks for before it runs;
// tests put one of their own here, since there is no game to save.
extern bool (*SalvataggioPartita)();
