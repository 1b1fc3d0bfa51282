/*
 * Reads and changes the desktop's display mode through SchermoDesktop, works out the screen sizes
 * the forms use, and keeps the game's window in line with the screen in shared mode.
 * ScanSchermoDesktop fills SchermoX and SchermoY, the twips references and RettCover from the
 * current mode. CambiaModoVideo switches to an offered mode, and RipristinaModoVideo goes back to
 * the registry's. AttendiRisoluzioneIniziale waits until the original resolution is back and the
 * screen reads black. ScalaRettangolo and RettangoloFuoriSchermo work in thousandths of the
 * screen.
 */
#include "runservices/DisplayModes.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/ImageLoading.h"
#include "core/MediaConfig.h"
#include "core/MediaLog.h"
#include "core/TextUtils.h"
#include "runservices/Desktop.h"
#include "runservices/GameFocus.h"
#include "runservices/GameWindow.h"
#include "runservices/RunState.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/ImpostazioniSchermo.h"

// The last mode read successfully; a failed read leaves it unchanged.
DEVMODEA ModoVideoCorrente{};

namespace {

// Each of the two waits in AttendiRisoluzioneIniziale gives up after this long.
constexpr uint32_t AttesaMassimaMs = 6000;
// How long the program waits for a game window to take its new place.
constexpr UINT AttesaRispostaGiocoMs = 1000;

// The area of the screen in one copy: a read per pixel costs a trip to the
// display server each. An area that cannot be read is no black one; an empty
// one is.
bool AreaNera(HDC dc, int32_t x, int32_t y, int32_t larghezza, int32_t altezza) {
    if (larghezza <= 0 || altezza <= 0) return true;
    DibMemoria area;
    if (!CreaDibMemoria(larghezza, altezza, area)) return false;
    // A failed copy counts as not black.
    bool nera = BitBlt(area.dc, 0, 0, larghezza, altezza, dc, x, y, SRCCOPY) != FALSE;
    // Batched GDI calls are flushed, so the copy has finished before the bits are read.
    if (nera) GdiFlush();
    // Rows of 3 bytes per pixel are padded to a multiple of 4: a width of 5 gives 15 bytes,
    // rounded up to 16.
    const size_t passo = (static_cast<size_t>(larghezza) * 3 + 3) & ~static_cast<size_t>(3);
    const auto* bgr = static_cast<const uint8_t*>(area.bit);
    for (int32_t r = 0; r < altezza && nera; ++r) {
        const uint8_t* riga = bgr + passo * static_cast<size_t>(r);
        for (size_t i = 0; i < static_cast<size_t>(larghezza) * 3; ++i)
            if (riga[i] != 0) {
                nera = false;
                break;
            }
    }
    LiberaDibMemoria(area);
    return nera;
}

}  // namespace

int32_t TwipsPerPixel() {
    HDC dc = GetDC(nullptr);
    // Without a screen DC, 96 dpi is assumed.
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    // There are 1440 twips to an inch, with integer division: 96 dpi gives 15, 120 gives 12 and
    // 144 gives 10.
    return dpi > 0 ? 1440 / dpi : 15;
}

bool IsModoFinestra() { return HaOpzione(HeaderMcf.HeaderOptions, OpzioneHeader::SharedMode); }

bool LeggiModoVideo() {
    DEVMODEA modo{};
    modo.dmSize = sizeof modo;
    if (!SchermoDesktop.LeggiModo(ENUM_CURRENT_SETTINGS, &modo)) return false;
    ModoVideoCorrente = modo;
    return true;
}

bool EsisteModoVideo(DEVMODEA& modo, int32_t larghezza, int32_t altezza, int32_t bits) {
    // Mode indexes are tried from 0 until the call fails; the first mode matching all three values
    // wins, whatever its refresh rate.
    for (DWORD i = 0;; ++i) {
        DEVMODEA m{};
        m.dmSize = sizeof m;
        if (!SchermoDesktop.LeggiModo(i, &m)) return false;
        if (static_cast<int32_t>(m.dmBitsPerPel) == bits && static_cast<int32_t>(m.dmPelsWidth) == larghezza &&
            static_cast<int32_t>(m.dmPelsHeight) == altezza) {
            modo = m;
            return true;
        }
    }
}

bool CambiaModoVideo(int32_t larghezza, int32_t altezza, int32_t bits) {
    // This refreshes ModoVideoCorrente; its result is not used here.
    LeggiModoVideo();
    DEVMODEA modo{};
    if (!EsisteModoVideo(modo, larghezza, altezza, bits)) return false;
    // Only these three fields are asked for, so the refresh rate is not requested.
    modo.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    // Flags of 0 change the mode for now without storing it in the registry, which is why a null
    // mode in RipristinaModoVideo brings back the old one.
    return SchermoDesktop.CambiaModo(&modo, 0) == DISP_CHANGE_SUCCESSFUL;
}

void RipristinaModoVideo() { SchermoDesktop.CambiaModo(nullptr, 0); }

void ScanRisoluzioneCorrente(int32_t& larghezza, int32_t& altezza, int32_t& bits) {
    if (LeggiModoVideo()) {
        larghezza = static_cast<int32_t>(ModoVideoCorrente.dmPelsWidth);
        altezza = static_cast<int32_t>(ModoVideoCorrente.dmPelsHeight);
        bits = static_cast<int32_t>(ModoVideoCorrente.dmBitsPerPel);
        return;
    }
    // The fallback reads the primary screen's size from system metrics and assumes 32 bits.
    StampaLog("ERROR: failed scan for current resolution mode", true);
    larghezza = GetSystemMetrics(SM_CXSCREEN);
    altezza = GetSystemMetrics(SM_CYSCREEN);
    bits = 32;
}

void ScanSchermoDesktop() {
    int32_t bits = 0;
    ScanRisoluzioneCorrente(SchermoX, SchermoY, bits);
    RiferimentoX = SchermoX * TwipsPerPixel();
    RiferimentoY = SchermoY * TwipsPerPixel();
    RettCover = RettangoloDim{0, 0, SchermoX, SchermoY};
}

void LeggiClientRectTomb() {
    RECT r{};
    GetClientRect(static_cast<HWND>(FinestraGioco), &r);
    // A zero side means there is no usable client area. The window is looked up again; if the
    // lookup fails, the rectangle stays empty.
    if (r.right == 0 || r.bottom == 0) {
        // A window the game has destroyed (as it does when it ends) has no
        // client zone to be wrong: only a window still there is an error.
        if (FinestraGioco && !IsWindow(static_cast<HWND>(FinestraGioco)))
            StampaLog("WARNING: tomb raider window no longer exists: try to get newly window handle");
        else
            StampaLog("ERROR: client zone of tomb raider window is invalid: try to get newly window handle", true);
        if (CercaFinestraGioco()) GetClientRect(static_cast<HWND>(FinestraGioco), &r);
    }
    // A client rectangle starts at 0,0, so its right and bottom are its width and height.
    RettClientGioco = {r.left, r.top, r.right, r.bottom};
}

void DisegnaBoxNero() {
    LeggiClientRectTomb();
    HDC dc = GetDC(nullptr);
    if (dc) {
        // Paints the strip below the game's client area straight onto the screen DC. After
        // AllineaFinestraTomb the client's origin is the screen's origin, so a client 800 tall on
        // a 1024-row screen blackens rows 800 to 1023. Anything that redraws that area paints over
        // it.
        RECT striscia{0, RettClientGioco.Bottom, SchermoX, SchermoY};
        FillRect(dc, &striscia, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(nullptr, dc);
    }
    SpostaMouseNascosto();
}

void AllineaFinestraTomb(bool ForzaBox) {
    if (!IsModoFinestra() || IsPreviewMode()) return;
    HWND finestra = static_cast<HWND>(FinestraGioco);
    // A window gone has no place: its empty rectangle would move nothing
    // and black out the whole screen.
    if (!IsWindow(finestra)) return;
    POINT origine{0, 0};
    ClientToScreen(finestra, &origine);
    RECT r{};
    GetWindowRect(finestra, &r);
    // The offset puts the client's origin at the screen's 0,0: a window at 100,50 whose client
    // starts at 104,73 moves to -4,-23.
    const int32_t x = r.left - origine.x;
    const int32_t y = r.top - origine.y;
    // These fixed margins, 8 and 27 pixels, are meant to take in the frame and the caption; they
    // are not read from system metrics.
    const int32_t larghezza = SchermoX + 8;
    const int32_t altezza = SchermoY + 27;
    bool sposta = origine.x != 0 || origine.y != 0;
    // Edges far short of the target also force a move: with a target width of 1032, a right edge
    // at 900 gives 87%, below 95.
    if (r.right * 100 / larghezza < 95 || r.bottom * 100 / altezza < 85) {
        StampaLog("WARNING: too high difference in window placement: Difx=" + std::to_string(larghezza - r.right) +
                  "   DifY=" + std::to_string(altezza - r.bottom));
        sposta = true;
    }
    if (sposta) {
        StampaLog("Align Tomb Raider Device Context with screen hdc");
        // The game is only asked to move, since it may hang at any moment and
        // waiting for its thread would hang the program with it; the bounded
        // wait after the request, which its thread answers after the move,
        // lets a game that answers stand in place before the lines below read it.
        SetWindowPos(finestra, nullptr, x, y, larghezza, altezza,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_ASYNCWINDOWPOS);
        DWORD_PTR risposta = 0;
        SendMessageTimeoutA(finestra, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, AttesaRispostaGiocoMs, &risposta);
        StampaLog("Move tomb window to: " + std::to_string(x) + "," + std::to_string(y) + " - " +
                  std::to_string(larghezza) + "," + std::to_string(altezza));
    } else if (!ForzaBox) {
        return;
    }
    Dialog_Cover& cover = DialogCover();
    // A visible cover already hides the screen, so no black box is drawn.
    if (cover.Loaded() && IsWindowVisible(cover.hWnd())) return;
    StampaLog("Draw black box");
    DisegnaBoxNero();
}

bool AttendiRisoluzioneIniziale() {
    // The game window is hidden asynchronously, so a game that has stopped answering cannot block
    // the program.
    ShowWindowAsync(static_cast<HWND>(FinestraGioco), SW_HIDE);
    DoEvents();
    Dialog_Blank& blank = DialogBlank();
    if (blank.Loaded()) SetForegroundWindow(blank.hWnd());

    // Both sizes must be back: a game mode that shares one side with the
    // desktop (1280x1024 and 1280x720) would end the wait too early.
    int32_t larghezza = 0, altezza = 0;
    uint32_t inizio = ClockTick();
    bool tornata = false;
    for (;;) {
        const uint32_t passo = ClockTick();
        DoEvents();
        if (LeggiModoVideo()) {
            larghezza = static_cast<int32_t>(ModoVideoCorrente.dmPelsWidth);
            altezza = static_cast<int32_t>(ModoVideoCorrente.dmPelsHeight);
            if (larghezza == SchermoOrigX && altezza == SchermoOrigY) {
                tornata = true;
                break;
            }
        }
        // Unsigned difference of ticks, so a clock wrap still ends the wait.
        if (ClockTick() - inizio >= AttesaMassimaMs) break;
        ClockSleep(ClockRestoAttesa(passo, 10));
    }
    if (!tornata) {
        StampaLog("TimeOut: Screen size is not yet original windows screen: Previous res: " +
                  std::to_string(SchermoOrigX) + "x" + std::to_string(SchermoOrigY) +
                  "   Current screen res: " + std::to_string(larghezza) + "x" + std::to_string(altezza));
        return false;
    }
    inizio = ClockTick();
    for (;;) {
        const uint32_t passo = ClockTick();
        // Second phase: once the size is back, the program waits for the screen to read black.
        if (IsHdcValido()) return true;
        if (ClockTick() - inizio >= AttesaMassimaMs) return false;
        DoEvents();
        ClockSleep(ClockRestoAttesa(passo, 10));
    }
}

bool IsHdcValido() {
    HDC dc = GetDC(nullptr);
    if (!dc) {
        StampaLog("ERROR hdc handle not valid", true);
        // Without a screen DC the screen counts as valid, so the wait ends instead of spinning
        // until its timeout.
        return true;
    }
    // One row at half of h and one column at half the width are tested, both stopping 60 rows
    // above the bottom: on a 768-row screen that is row 354, and column rows 0 to 707.
    const int32_t h = SchermoY - 60;
    const bool nero = AreaNera(dc, 0, h / 2, SchermoX, 1) && AreaNera(dc, SchermoX / 2, 0, 1, h);
    ReleaseDC(nullptr, dc);
    return nero;
}

// The window is shown without activation and the standby bits are cleared before the game's
// process is activated; a screen refresh is then requested, and the wake tick is stamped before
// the black box is drawn.
void RisvegliaFinestraTomb() {
    HWND finestra = static_cast<HWND>(FinestraGioco);
    ShowWindowAsync(finestra, SW_SHOWNA);
    TogliBit(ModificheAvvio, GiocoInStandBy);
    TogliBit(StatoSequenza, StandByAttivo);
    DoEvents();
    AttivaApplicazione(ProcessoGioco.dwProcessId);
    ImpostaBit(StatoGioco, RefreshSchermoRichiesto);
    TickRisveglio = ClockTick();
    DisegnaBoxNero();
}

void SchermoMillesimi(int32_t& larghezza, int32_t& altezza) {
    // A full-screen run measures against the desktop's original size; shared mode and preview use
    // SchermoX and SchermoY.
    const bool schermoOriginale = !IsModoFinestra() && !IsPreviewMode();
    larghezza = schermoOriginale ? SchermoOrigX : SchermoX;
    altezza = schermoOriginale ? SchermoOrigY : SchermoY;
}

// Thousandths become pixels: on a 1280-wide screen, an X of 250 gives 320.
void ScalaRettangolo(RettangoloDim& risultato, const RettangoloDim& riferimento) {
    int32_t larghezza = 0, altezza = 0;
    SchermoMillesimi(larghezza, altezza);
    const double baseX = larghezza;
    const double baseY = altezza;
    risultato.X = Arrotonda(baseX * riferimento.X / 1000.0);
    risultato.Y = Arrotonda(baseY * riferimento.Y / 1000.0);
    risultato.Larghezza = Arrotonda(baseX * riferimento.Larghezza / 1000.0);
    risultato.Altezza = Arrotonda(baseY * riferimento.Altezza / 1000.0);
}

// Picks the nearest edge by signed distance, with ties going to left, top, right, then bottom in
// that order. The rectangle is moved just past that edge, keeping its size and its other
// coordinate. Example: {100,400,300,600} has distances 100, 400, 700 and 400, so it goes left and
// becomes {-200,400,0,600}.
Rettangolo RettangoloFuoriSchermo(const Rettangolo& millesimi) {
    // Signed: a side already past its border is the nearest.
    const int64_t distanze[4] = {millesimi.Left, millesimi.Top, 1000 - int64_t{millesimi.Right},
                                 1000 - int64_t{millesimi.Bottom}};
    int bordo = 0;
    for (int i = 1; i < 4; ++i)
        if (distanze[i] < distanze[bordo]) bordo = i;
    const int32_t w = millesimi.Right - millesimi.Left;
    const int32_t h = millesimi.Bottom - millesimi.Top;
    int32_t x = millesimi.Left, y = millesimi.Top;
    switch (bordo) {
    case 0: x = -w; break;
    case 1: y = -h; break;
    case 2: x = 1000; break;
    default: y = 1000; break;
    }
    return {x, y, x + w, y + h};
}
