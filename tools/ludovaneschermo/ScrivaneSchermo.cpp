// Scrivane on the desktop of LudovaneSchermo (LudovaneSchermo.cpp): the
// logger as it ships, with the display-mode and animation calls answered by
// the fake of tests/support from schermo.txt of the game folder and recorded
// into schermo_log.txt there, beside the main program's. The whole-run tests
// copy it into the store folder as Scrivane.exe. Both programs change the
// one desktop, so each call first reads it again from the calls recorded so
// far: the logger gives back a mode the main program set after the logger's
// start.
#include <windows.h>

#include <string>

#include "eventlogger/LoggerProgram.h"
#include "platform/ImpostazioniSchermo.h"
#include "tests/support/SchermoFinto.h"
#include "tests/support/TestFolders.h"

namespace {

std::string Cartella;
ChiamateSchermo Finto;

void Aggiorna() { SchermoFintoDellaCartella(Cartella, SchermoFinto); }

BOOL LeggiModo(DWORD indice, DEVMODEA* modo) {
    Aggiorna();
    return Finto.LeggiModo(indice, modo);
}
LONG CambiaModo(DEVMODEA* modo, DWORD flags) {
    Aggiorna();
    return Finto.CambiaModo(modo, flags);
}
BOOL LeggiAnimazioni(ANIMATIONINFO* animazioni) {
    Aggiorna();
    return Finto.LeggiAnimazioni(animazioni);
}
BOOL ScriviAnimazioni(ANIMATIONINFO* animazioni) {
    Aggiorna();
    return Finto.ScriviAnimazioni(animazioni);
}

}  // namespace

int WINAPI WinMain(HINSTANCE istanza, HINSTANCE, LPSTR rigaComando, int) {
    // Started from the store folder: the desktop's files are the game folder's.
    Cartella = CartellaTest();
    if (!EsisteFileProva(Cartella + "\\schermo.txt")) Cartella.resize(Cartella.find_last_of('\\'));
    StatoSchermoFinto stato;
    if (!SchermoFintoDellaCartella(Cartella, stato)) return 3;
    UsaSchermoFinto(stato);
    Finto = SchermoDesktop;
    SchermoDesktop = {.LeggiModo = LeggiModo,
                      .CambiaModo = CambiaModo,
                      .LeggiAnimazioni = LeggiAnimazioni,
                      .ScriviAnimazioni = ScriviAnimazioni};
    return LoggerWinMain(istanza, rigaComando);
}
