#pragma once
// No-saving zones and alerts that a save suspends, in the session run: the
// guardians that forbid saving in a level or while their track sounds, the
// alerts whose shown time crosses the player's save and load, their part of
// the case, of media.mcf and of the game's script. Only values and texts:
// no Windows header. The model's part is in ModelloSessione.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/sessionfuzz/SessionCase.h"

// Adds to the case, from numbers of its own, a zone or an alert and the
// steps that reach them.
void AggiungiZoneEAvvisi(CasoSessione& c, std::set<int>& cdUsati);
// Their triggers for the McfWriter description: those a track fires
// (perCd), or those that fire on none.
std::string DescrizioneMcfZone(const CasoSessione& caso, const std::map<int32_t, int32_t>& opzioni, bool perCd);
// The game's script for a TracciaLunga step <i>.
std::string ScriptTracciaLunga(const CasoSessione& caso, size_t i, const std::string& prefisso);
// Whether the run is in shared (windowed) video mode: an alert in the
// cover or a splash asks for it.
bool SessioneInFinestra(const CasoSessione& caso);
// A splash has the run windowed: every alert drawn before it, whichever
// its kind, is drawn in the cover too, for the program draws an alert by
// the run's mode alone.
void AvvisiInCopertura(CasoSessione& caso);
const MediaZona* ZonaDellaTraccia(const CasoSessione& caso, int cd);
const MediaAvviso* AvvisoDellaTraccia(const CasoSessione& caso, int cd);
std::string DescriviZone(const CasoSessione& caso);

// The program's log lines with their time in ms since the log began; the
// lines that go on the one before have none and are left out.
struct RigaLogTempo {
    long Ms;
    std::string Testo;
};
std::vector<RigaLogTempo> RigheLogConTempo(const std::string& log);

// What the program's log says of the alerts that resumed after a load: ""
// or how one outlasted, or fell short of, what was left of its time.
// <righe> are the log's whole lines, stamps and all.
std::string ControllaRipreseAvvisi(const CasoSessione& caso, const std::string& log);
