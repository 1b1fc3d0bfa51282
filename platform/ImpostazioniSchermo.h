#pragma once
// The desktop's display mode and window-animation setting: the calls a run
// makes to change them and to give them back. Tests put functions of their
// own here to record the calls and answer them, since the virtual display
// offers one mode and keeps no animation setting.
#include <windows.h>

struct ChiamateSchermo {
    // EnumDisplaySettingsA on the primary display: ENUM_CURRENT_SETTINGS or
    // the index of an offered mode.
    BOOL (*LeggiModo)(DWORD indice, DEVMODEA* modo);
    // ChangeDisplaySettingsA; a null mode goes back to the registry's.
    LONG (*CambiaModo)(DEVMODEA* modo, DWORD flags);
    // SystemParametersInfoA with SPI_GETANIMATION and SPI_SETANIMATION.
    BOOL (*LeggiAnimazioni)(ANIMATIONINFO* animazioni);
    BOOL (*ScriviAnimazioni)(ANIMATIONINFO* animazioni);
};

extern ChiamateSchermo SchermoDesktop;
// The platform's own calls, for tests that put them back.
ChiamateSchermo ChiamateSchermoDiSistema();
