// Ludovane on a desktop of the test's own: the program as it ships, with the
// display-mode and animation calls answered by the fake of tests/support
// from schermo.txt in its folder and recorded, one line each, in
// schermo_log.txt there; a run after another starts from the desktop the
// recorded calls left, as a real desktop keeps it. The whole-run tests copy it into a game folder as
// Ludovane.exe, since Wine's virtual display offers one mode and keeps no
// animation setting.
#include <windows.h>

#include <string>

#include "gamerun/Principale.h"
#include "tests/support/SchermoFinto.h"
#include "tests/support/TestFolders.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char percorso[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, percorso, MAX_PATH);
    std::string cartella = percorso;
    cartella.resize(cartella.find_last_of('\\'));
    StatoSchermoFinto stato;
    if (!LeggiSchermoFinto(LeggiFileProva(cartella + "\\schermo.txt"), stato)) return 3;
    stato.fileChiamate = cartella + "\\schermo_log.txt";
    RiapplicaChiamate(stato, RigheRegistrate(LeggiFileProva(stato.fileChiamate)));
    stato.chiamate.clear();
    UsaSchermoFinto(stato);

    return EseguiProgramma();
}
