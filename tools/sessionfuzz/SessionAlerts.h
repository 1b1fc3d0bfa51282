#pragma once
// Alerts with follow-ups in the session run: a check media backs the
// savegames up, saves and performs an alert (a countdown, a life bar,
// beeps, a break track) that holds the backup while the game goes on; the
// player saves into the newest or a free slot, or loads, while it runs.
// Its end performs #END_PERFORM# (time complete) or #STOP_PERFORM# (the
// break track), equipment media that change the variables and may have
// the game load the newest savegame; a load of the player aborts it and
// performs neither; the sequence's end puts the backup back. Only values
// and texts: no Windows header. The model's part is in ModelloSessione.
#include <cstdint>
#include <map>
#include <string>

#include "tools/sessionfuzz/SessionCase.h"

// Adds the case's alert with follow-ups, its media and its step, from
// numbers of their own.
void AggiungiAvvisiConSeguito(CasoSessione& c);
// A kill inside the restore of the alert's backup (6), from numbers of its
// own, drawn after every other draw: where the player saves while the
// alert runs, its end performs no follow-up (whose edit would write the
// held slot first) and nothing else kills.
void AggiungiUccisioneNelRipristinoDellAvviso(CasoSessione& c);
// The McfWriter description of its check media and alert (the follow-ups
// are among the case's equipment media).
std::string DescrizioneAvvisiConSeguito(const CasoSessione& caso, const std::map<int32_t, int32_t>& opzioni);
// The game's script for a TracciaAvviso step <i>.
std::string ScriptAvvisoConSeguito(const CasoSessione& caso, size_t i, const std::string& prefisso);
std::string DescriviAvvisiConSeguito(const CasoSessione& caso);
const MediaAvvisoSeguito* AvvisoConSeguitoDelCd(const CasoSessione& caso, int cd);
// Whether an alert with follow-ups asks for the shared video mode.
bool AvvisiConSeguitoInFinestra(const CasoSessione& caso);

// How the alert ends, told from its flags and the player's act.
enum class FineAvvisoSeguito {
    Rifiutato,    // a life bar over the full-screen game: refused at once, no follow-up
    Caricamento,  // the player's load aborts it: no follow-up
    Interrotto,   // the break track: #STOP_PERFORM#
    Tempo,        // its time complete: #END_PERFORM#
};
FineAvvisoSeguito FineDellAvviso(const MediaAvvisoSeguito& m);
// The media its end performs, -1 none.
int32_t SeguitoDellAvviso(const MediaAvvisoSeguito& m);
// The seconds it lasts at most: its duration, or its countdown's or life
// bar's when longer.
int32_t DurataDellAvviso(const MediaAvvisoSeguito& m);
// Whether the equipment media <codice> of the case has the game load the
// newest savegame at the end of its sequence.
bool SeguitoCarica(const CasoSessione& caso, int32_t codice);
// The error line of a life bar refused over the full-screen game.
extern const char* const RigaBarraRifiutata;
