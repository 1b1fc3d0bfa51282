// Entry of Ludovane: everything starts from the load of the main window.
#include <windows.h>

#include "gamerun/Principale.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return EseguiProgramma(); }
