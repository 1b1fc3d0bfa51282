// Ludovane on a desktop of the test's own: the program as it ships, with the
// display-mode and animation calls answered by the fake of tests/support
// from schermo.txt in its folder and recorded, one line each, in
// schermo_log.txt there; a run after another starts from the desktop the
// recorded calls left, as a real desktop keeps it. The whole-run tests copy it into a game folder as
// Ludovane.exe, since Wine's virtual display offers one mode and keeps no
// animation setting.
#include <windows.h>

#include "gamerun/Principale.h"
#include "tests/support/SchermoFinto.h"
#include "tests/support/TestFolders.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    StatoSchermoFinto stato;
    if (!SchermoFintoDellaCartella(CartellaTest(), stato)) return 3;
    UsaSchermoFinto(stato);

    return EseguiProgramma();
}
