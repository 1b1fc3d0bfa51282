#pragma once
// A desktop that keeps a display mode and a window-animation setting, put
// in the place of the platform's calls (platform/ImpostazioniSchermo.h):
// it offers the modes it is given, answers each change as it is told, keeps
// what was set and records every change and every animation call, one line
// each. Wine's virtual display offers one mode and forgets the animation
// setting, so only the recorded calls tell what a run did.
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ModoFinto {
    uint32_t larghezza = 0, altezza = 0, bits = 0;
    auto operator<=>(const ModoFinto&) const = default;
};

struct StatoSchermoFinto {
    ModoFinto registro;              // the mode a change without a mode goes back to
    ModoFinto corrente;              // the mode in force
    std::vector<ModoFinto> offerti;  // in the order they are enumerated
    std::map<ModoFinto, LONG> risposte;  // a change to these answers this, and keeps the mode
    int animazioni = 1;              // iMinAnimate
    std::vector<std::string> chiamate;
    std::string fileChiamate;        // also appended to, one line each, when not empty
};

extern StatoSchermoFinto SchermoFinto;

// Puts the fake in place, starting from <stato>, or the platform back.
void UsaSchermoFinto(const StatoSchermoFinto& stato);
void UsaSchermoDiSistema();

// The lines the fake records; a change with flags (ChangeDisplaySettingsA's)
// ends with them: "mode 1024x768x32 flags 1".
std::string RigaModo(const ModoFinto& m, DWORD flags = 0);  // "mode 1024x768x32"
inline const char* const RigaModoRegistro = "mode back to the registry's";
std::string RigaAnimazioni(int valore);                // "animations set 0"
inline const char* const RigaLetturaAnimazioni = "animations read";

// The fake's set-up from a text, one line each: "registry W H B",
// "mode W H B [answer]" (an offered mode, and what a change to it answers,
// DISP_CHANGE_SUCCESSFUL when none), "animations N". The mode in force
// starts as the registry's.
bool LeggiSchermoFinto(const std::string& testo, StatoSchermoFinto& stato);

// The state the recorded <chiamate> leave, from <stato> (as another process
// recorded them in its file). A change with CDS_UPDATEREGISTRY also becomes
// the registry's mode, as it outlives the run on a real desktop.
void RiapplicaChiamate(StatoSchermoFinto& stato, const std::vector<std::string>& chiamate);
// The lines of a file the fake recorded into.
std::vector<std::string> RigheRegistrate(const std::string& testo);

// The fake of a program that a whole-run test copies into a game folder:
// set up from schermo.txt in <cartella>, recording into schermo_log.txt
// there, from the desktop the calls recorded there so far leave.
bool SchermoFintoDellaCartella(const std::string& cartella, StatoSchermoFinto& stato);
