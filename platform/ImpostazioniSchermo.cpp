/*
 * Binds the display-settings table to the Win32 calls. Each wrapper forwards one entry to
 * EnumDisplaySettingsA, ChangeDisplaySettingsA or SystemParametersInfoA with the animation
 * actions. SchermoDesktop starts out holding them, so every caller goes through the table and
 * tests can swap single entries.
 */
#include "platform/ImpostazioniSchermo.h"

namespace {

BOOL LeggiModoDiSistema(DWORD indice, DEVMODEA* modo) { return EnumDisplaySettingsA(nullptr, indice, modo); }

LONG CambiaModoDiSistema(DEVMODEA* modo, DWORD flags) { return ChangeDisplaySettingsA(modo, flags); }

BOOL LeggiAnimazioniDiSistema(ANIMATIONINFO* animazioni) {
    // SPI_GETANIMATION takes the structure's size both here and in its cbSize field, which callers
    // set before the call.
    return SystemParametersInfoA(SPI_GETANIMATION, sizeof(ANIMATIONINFO), animazioni, 0);
}

BOOL ScriviAnimazioniDiSistema(ANIMATIONINFO* animazioni) {
    return SystemParametersInfoA(SPI_SETANIMATION, sizeof(ANIMATIONINFO), animazioni, 0);
}

}  // namespace

ChiamateSchermo ChiamateSchermoDiSistema() {
    return {.LeggiModo = LeggiModoDiSistema,
            .CambiaModo = CambiaModoDiSistema,
            .LeggiAnimazioni = LeggiAnimazioniDiSistema,
            .ScriviAnimazioni = ScriviAnimazioniDiSistema};
}

ChiamateSchermo SchermoDesktop = ChiamateSchermoDiSistema();
