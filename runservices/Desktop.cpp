/*
 * Runs the two black forms the program puts around the game, and the desktop changes a run makes
 * and later undoes. The blank form is a full-size black back screen behind the game. The cover
 * form is a topmost screen that can be drawn on through an off-screen memory surface; in shared
 * mode it stands in for a monitor switched off. Each form is a single static instance reached
 * through DialogBlank or DialogCover. The rest hides and restores the taskbar, the mouse pointer
 * and window animations, and turns the monitor off and on. Bits in ModificheAvvio and
 * StatoSequenza record which changes were made.
 */
#include "runservices/Desktop.h"

#include <shellapi.h>

#include <algorithm>
#include <string>

#include "core/FileUtils.h"
#include "core/MediaConfig.h"
#include "core/MediaLog.h"
#include "core/SystemUtils.h"
#include "runservices/GameFocus.h"
#include "runservices/GameWindow.h"
#include "runservices/RunState.h"
#include "runservices/VideoList.h"
#include "runservices/KeyboardHook.h"
#include "runservices/PlayerKeys.h"
#include "platform/Clock.h"
#include "platform/ImpostazioniSchermo.h"

// The place the cover must take; Form_Resize compares the window's actual rectangle against it.
RettangoloDim RettCover;
// The desktop's animation setting as read by DisabilitaAnimazioni, to be written back by
// RipristinaAnimazioni; until it is read, it holds iMinAnimate 0.
ANIMATIONINFO AnimazioniSalvate{sizeof(ANIMATIONINFO), 0};
// Process handle of the monitor-off utility started on NT systems, null when none is held.
void* ProcessoWizmo = nullptr;

namespace {

// Both screens are bare black popups without a frame.
void RendiSchermoNero(HWND h) {
    // A changed style alone does not rebuild the frame; SWP_FRAMECHANGED makes the window
    // recompute its non-client area, so the caption and borders go.
    SetWindowLongA(h, GWL_STYLE, WS_POPUP | WS_CLIPCHILDREN);
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Handles only WM_ERASEBKGND, filling the client area black; a result of 1 tells Windows the
// background is erased. Every other message returns false so the default handling runs.
bool DipingiNero(HWND h, UINT msg, WPARAM wp, LRESULT& result) {
    if (msg != WM_ERASEBKGND) return false;
    RECT r;
    GetClientRect(h, &r);
    FillRect(reinterpret_cast<HDC>(wp), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    result = 1;
    return true;
}

bool ChiusuraDaUtente(int16_t modo) { return modo == UnloadDaMenu || modo == UnloadDaTaskManager; }

HWND FinestraTaskBar() { return FindWindowA("Shell_traywnd", ""); }

}  // namespace

// A function-local static, built on first use; it lives until the process exits, when the cover's
// destructor frees its GDI objects.
Dialog_Blank& DialogBlank() {
    static Dialog_Blank form;
    return form;
}

Dialog_Cover& DialogCover() {
    static Dialog_Cover form;
    return form;
}

void Dialog_Blank::Form_Load() {
    RendiSchermoNero(hWnd());
    SpostaMouseNascosto();
    // At 96 dpi this is 15. With a desktop of 1024x768 and a required mode of 1280x1024, the form
    // becomes 1280x1024 pixels, that is 19200x15360 twips.
    const int32_t tpp = TwipsPerPixel();
    if (IsPreviewMode()) {
        LarghezzaForm = SchermoX * tpp;
        AltezzaForm = SchermoY * tpp;
    } else if (IsModoFinestra()) {
        LarghezzaForm = RiferimentoX;
        AltezzaForm = RiferimentoY;
    } else {
        // Without a required resolution the screen's own size still counts:
        // the back screen must never shrink to nothing behind the game.
        int32_t larghezza = 0, altezza = 0;
        DimensioniCodiceRisoluzione(HeaderMcf.VideoMode, larghezza, altezza);
        if (SchermoX > larghezza) larghezza = SchermoX;
        if (SchermoY > altezza) altezza = SchermoY;
        LarghezzaForm = larghezza * tpp;
        AltezzaForm = altezza * tpp;
    }
    // The sizes above only take effect through Form_Resize.
    Form_Resize();
    StampaLog("Form_Load blank: sizex=" + std::to_string(LarghezzaForm / tpp) +
              " sizey=" + std::to_string(AltezzaForm / tpp));
}

void Dialog_Blank::Form_Resize() {
    const int32_t tpp = TwipsPerPixel();
    // Turns the twips back into pixels and pins the window to the screen's top-left corner.
    SetWindowPos(hWnd(), nullptr, 0, 0, LarghezzaForm / tpp, AltezzaForm / tpp, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Dialog_Blank::Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) {
    // A close by the user is refused, so the back screen goes away only through an unload by code.
    if (ChiusuraDaUtente(UnloadMode)) Cancel = 1;
}

void Dialog_Blank::Form_Unload(int16_t&) {
    StampaLog("Unload event for Blank Screen");
    // If an abort is pending and the game's process handle is set, closing the back screen ends
    // the game too.
    if (RichiestaAbort() && ProcessoGioco.hProcess) {
        StampaLog("User closes blank screen: terminate tomb raider process");
        TerminaGioco();
    }
}

bool Dialog_Blank::MessaggioFinestra(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    // Whatever resizes the back screen, it takes its own size again.
    if (msg == WM_SIZE && LarghezzaForm > 0 && AltezzaForm > 0) {
        Form_Resize();
        return false;
    }
    return DipingiNero(hWnd(), msg, wp, result);
}

void Dialog_Cover::Form_Load() { RendiSchermoNero(hWnd()); }

void Dialog_Cover::Form_Resize() {
    RECT r{};
    GetWindowRect(hWnd(), &r);
    // The window's screen rectangle as position plus size, the form RettCover uses.
    const RettangoloDim attuale{r.left, r.top, r.right - r.left, r.bottom - r.top};
    StampaLog("Current dialog_cover size: " + std::to_string(attuale.X) + "," + std::to_string(attuale.Y) + " - " +
              std::to_string(attuale.Larghezza) + "," + std::to_string(attuale.Altezza));
    if (attuale == RettCover) return;
    StampaLog("Resize event for dialog_Cover: " + std::to_string(RettCover.X) + ", " + std::to_string(RettCover.Y) +
              " (" + std::to_string(RettCover.Larghezza) + " x " + std::to_string(RettCover.Altezza) + ")");
    PosizionaCover();
}

void Dialog_Cover::Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) {
    StampaLog("Required unload for Dialog_cover");
    if (ChiusuraDaUtente(UnloadMode)) {
        StampaLog("Request for unload Cover screen: refuse it but get invisible cover screen");
        // Hiding instead of unloading keeps the surface and font; RiattivaTomb is then called.
        Hide();
        RiattivaTomb();
        Cancel = 1;
    }
}

void Dialog_Cover::Form_Unload(int16_t&) {
    StampaLog("Unload event for Cover Screen");
    LiberaSuperficie();
    if (font_) DeleteObject(font_);
    // The handle is nulled so the destructor does not delete the font a second time.
    font_ = nullptr;
}

Dialog_Cover::~Dialog_Cover() {
    // Covers the case where the form was never unloaded before the process exits.
    LiberaSuperficie();
    if (font_) DeleteObject(font_);
}

// Keeps a memory DC holding a bitmap the size of the client area, made again only when that size
// changes. A zero client is taken as 1x1, so the bitmap's size is never zero. A new surface is
// cleared to BackColor, so a resize loses what was drawn.
void Dialog_Cover::AdattaSuperficie() {
    RECT r{};
    GetClientRect(hWnd(), &r);
    const int32_t larghezza = std::max<int32_t>(r.right - r.left, 1);
    const int32_t altezza = std::max<int32_t>(r.bottom - r.top, 1);
    if (dc_ && larghezza == larghezza_ && altezza == altezza_) return;
    LiberaSuperficie();
    // The bitmap is made compatible with the screen DC rather than with the memory DC, whose own
    // default bitmap is monochrome.
    HDC schermo = GetDC(hWnd());
    dc_ = CreateCompatibleDC(schermo);
    bitmap_ = dc_ ? CreateCompatibleBitmap(schermo, larghezza, altezza) : nullptr;
    ReleaseDC(hWnd(), schermo);
    // On failure everything is released, so dc_ stays null and callers see no surface.
    if (!bitmap_) {
        StampaLog("ERROR: no memory surface for the cover screen", true);
        LiberaSuperficie();
        return;
    }
    // The objects the DC held before are kept, so LiberaSuperficie can select them back before
    // deleting anything.
    bitmapPrecedente_ = SelectObject(dc_, bitmap_);
    larghezza_ = larghezza;
    altezza_ = altezza;
    SetBkMode(dc_, TRANSPARENT);
    if (font_) fontPrecedente_ = SelectObject(dc_, font_);
    PulisciCover();
}

// Returns the surface to draw on, sized to the window at this moment, with its text colour taken
// from ForeColor. It is null when the form is not loaded or no surface could be made. What is
// drawn shows only after RidisegnaCover or a paint.
HDC Dialog_Cover::DCCover() {
    if (!Loaded()) return nullptr;
    AdattaSuperficie();
    if (dc_) SetTextColor(dc_, ForeColor);
    return dc_;
}

void Dialog_Cover::PulisciCover() {
    if (!dc_) return;
    // A brush is made for each call and deleted once used.
    HBRUSH pennello = CreateSolidBrush(BackColor);
    const RECT r{0, 0, larghezza_, altezza_};
    if (pennello) {
        FillRect(dc_, &r, pennello);
        DeleteObject(pennello);
    }
}

void Dialog_Cover::RidisegnaCover() {
    if (!Loaded() || !dc_) return;
    if (HDC schermo = GetDC(hWnd())) {
        // Copies the whole surface to the window now, instead of waiting for WM_PAINT.
        BitBlt(schermo, 0, 0, larghezza_, altezza_, dc_, 0, 0, SRCCOPY);
        ReleaseDC(hWnd(), schermo);
    }
}

void Dialog_Cover::LiberaSuperficie() {
    if (dc_) {
        // The first font and the first bitmap are selected back before DeleteDC, so the bitmap is
        // deleted only after no DC holds it. Every handle is then nulled, so a second call has
        // nothing to free.
        if (fontPrecedente_) SelectObject(dc_, fontPrecedente_);
        if (bitmapPrecedente_) SelectObject(dc_, bitmapPrecedente_);
        DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    bitmapPrecedente_ = nullptr;
    fontPrecedente_ = nullptr;
    larghezza_ = altezza_ = 0;
}

void Dialog_Cover::ImpostaFontCover(const std::string& nome, int32_t altezzaPixel, bool grassetto) {
    // A negative height asks for the character height rather than the cell height; heights below 1
    // become 1, so 24 gives -24.
    HFONT nuovo = CreateFontA(-std::max<int32_t>(altezzaPixel, 1), 0, 0, 0, grassetto ? FW_BOLD : FW_NORMAL, FALSE,
                              FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, nome.c_str());
    if (!nuovo) {
        StampaLog("ERROR: the cover screen's font " + nome + " cannot be made", true);
        return;
    }
    if (dc_) {
        const HGDIOBJ prima = SelectObject(dc_, nuovo);
        // Only the DC's first font is kept, so restoring goes back to the original and not to an
        // earlier cover font; that earlier font is deleted below once it is no longer selected.
        if (!fontPrecedente_) fontPrecedente_ = prima;
    }
    if (font_) DeleteObject(font_);
    font_ = nuovo;
}

bool Dialog_Cover::MessaggioFinestra(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    switch (msg) {
    case WM_SIZE:
        Form_Resize();
        return false;
    case WM_ERASEBKGND:
        // With a surface, erasing is skipped, since WM_PAINT copies the whole surface over the
        // window.
        if (!dc_) return DipingiNero(hWnd(), msg, wp, result);
        result = 1;
        return true;
    case WM_PAINT: {
        if (!dc_) return false;
        PAINTSTRUCT ps;
        if (HDC schermo = BeginPaint(hWnd(), &ps)) {
            // The whole surface is copied, not only ps.rcPaint.
            BitBlt(schermo, 0, 0, larghezza_, altezza_, dc_, 0, 0, SRCCOPY);
            EndPaint(hWnd(), &ps);
        }
        result = 0;
        return true;
    }
    case WM_LBUTTONUP:
        // A click unloads the cover only when no abort is pending; otherwise the default handling
        // runs.
        if (!RichiestaAbort()) {
            StampaLog("Click event and Tomb Process is terminated: unload Cover");
            Unload(UnloadDaCodice);
            return true;
        }
        return false;
    case WM_SETFOCUS:
        StampaLog("Cover got focus");
        // Focus is handed to the game only in shared mode outside preview, while the task swap is
        // not locked and standby is off.
        if (!IsPreviewMode() && IsModoFinestra() && !HaBit(ModificheAvvio, SwapTaskBloccato) &&
            !HaBit(StatoSequenza, StandByAttivo))
            FocusFinestraTomb();
        return false;
    case WM_KILLFOCUS:
        StampaLog("Cover lost focus");
        return false;
    default:
        return DipingiNero(hWnd(), msg, wp, result);
    }
}

void MostraBackCover() { DialogBlank().Show(); }

void NascondiBackCover() { DialogBlank().Unload(UnloadDaCodice); }

// Loads the cover and shows it topmost without activating it, so that Form_Resize moves it to the
// full screen, then hides it. The cover is left loaded and in place, ready to be shown later.
void MostraCoverTopMost() {
    RettCover = {0, 0, SchermoX, SchermoY};
    Dialog_Cover& cover = DialogCover();
    if (!cover.Load()) return;
    SetWindowPos(cover.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(cover.hWnd(), SW_SHOWNA);
    // A form's first showing is a resize: the cover takes its place.
    cover.Form_Resize();
    cover.Hide();
}

void ChiudiCover() { DialogCover().Unload(UnloadDaCodice); }

// False when the taskbar window cannot be found; the bar is then left as it is.
bool NascondiTaskBar() {
    HWND barra = FinestraTaskBar();
    if (!barra) {
        StampaLog("WARNING: not found handle for task bar window");
        return false;
    }
    ShowWindow(barra, SW_HIDE);
    return true;
}

void MostraTaskBar() { ShowWindow(FinestraTaskBar(), SW_SHOW); }

// True when the taskbar is set to hide itself.
bool StatoTaskBar() {
    APPBARDATA dati{};
    dati.cbSize = sizeof dati;
    return (SHAppBarMessage(ABM_GETSTATE, &dati) & ABS_AUTOHIDE) != 0;
}

void NascondiMouse() {
    // The bit guard keeps ShowCursor's display counter moving once in each direction, since each
    // call adds to or takes from that counter.
    if (IsModoFinestra() || HaBit(ModificheAvvio, MouseNascosto)) return;
    ShowCursor(FALSE);
    ImpostaBit(ModificheAvvio, MouseNascosto);
    StampaLog("Hide mouse pointer");
}

void MostraMouse() {
    if (IsModoFinestra() || !HaBit(ModificheAvvio, MouseNascosto)) return;
    ShowCursor(TRUE);
    TogliBit(ModificheAvvio, MouseNascosto);
    StampaLog("Show mouse pointer");
}

void SpostaMouseNascosto() {
    StampaLog("Move mouse pointer in hidden position");
    // An auto-hidden taskbar slides up when the pointer reaches the bottom edge, so in that case
    // the pointer goes to the right edge near the top instead; SetCursorPos clamps SchermoX and
    // SchermoY to the last pixel.
    if (TaskBarAutoNascosta)
        SetCursorPos(SchermoX - 1, 30);
    else
        SetCursorPos(SchermoX, SchermoY);
}

void DisabilitaAnimazioni() {
    // cbSize is set before each call, since SPI_GETANIMATION and SPI_SETANIMATION read it.
    AnimazioniSalvate.cbSize = sizeof(ANIMATIONINFO);
    SchermoDesktop.LeggiAnimazioni(&AnimazioniSalvate);
    // iMinAnimate 0 turns off the minimize and restore animations.
    ANIMATIONINFO spente{sizeof(ANIMATIONINFO), 0};
    SchermoDesktop.ScriviAnimazioni(&spente);
}

void RipristinaAnimazioni() {
    AnimazioniSalvate.cbSize = sizeof(ANIMATIONINFO);
    SchermoDesktop.ScriviAnimazioni(&AnimazioniSalvate);
}

bool IsScreenSaverAttivo() {
    // Starts at TRUE, so a failed query counts the screen saver as active.
    BOOL attivo = TRUE;
    if (SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &attivo, 0) && !attivo) return false;
    return true;
}

void VerificaScreenSaver() {
    // Windows 98 and Me only.
    if (CodicePiattaforma != 4 || !IsScreenSaverAttivo() || !HaBit(StatoGioco, PrimaEsecuzione)) return;
    Messaggio("Screen-Saver could create big troubles while this level will be performed\r\n"
              "Please, disable windows screen-saver\r\n"
              "Click [ok] in this window and it will be showed Screen-Saver panel",
              StileAttenzione);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    // CreateProcessA may write into its command line, so it gets a writable buffer and not a
    // literal.
    std::string riga = "rundll32.exe shell32.dll,Control_RunDLL desk.cpl,,1";
    if (CreateProcessA(nullptr, riga.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        // The panel is not waited for, so both handles are closed at once.
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

void ImpostaMonitorPower(int32_t stato) {
    // SC_MONITORPOWER takes 2 for off and -1 for on; the message is posted, so the call does not
    // wait.
    PostMessageA(GetDesktopWindow(), WM_SYSCOMMAND, SC_MONITORPOWER, static_cast<LPARAM>(stato));
}

void SpegniMonitor() {
    StampaLog("Hide monitor");
    if (!IsModoFinestra()) {
        if (SistemaNT && ProcessoWizmo &&
            WaitForSingleObject(static_cast<HANDLE>(ProcessoWizmo), 0) == WAIT_TIMEOUT) {
            // Already off: a second utility would outlive AccendiMonitor.
        } else if (SistemaNT) {
            // The handle of a utility that has already ended is closed before another one starts.
            if (ProcessoWizmo) {
                CloseHandle(static_cast<HANDLE>(ProcessoWizmo));
                ProcessoWizmo = nullptr;
            }
            const std::string wizmo = CartellaTrle + "\\wizmo.exe";
            if (!EsisteFile(wizmo)) {
                StampaLog("ERROR: missing wizmo.exe utility in trle folder", true);
                return;
            }
            void* handle = nullptr;
            // AvviaProcesso's -1 means it failed; the handle is kept so AccendiMonitor can end the
            // utility.
            if (AvviaProcesso(wizmo, "quiet monoff", handle, true) == -1) {
                StampaLog("ERROR launching wizmo.exe", true);
                return;
            }
            ProcessoWizmo = handle;
        } else {
            StampaLog("Remove keyboard messages");
            RimuoviMessaggiTastiera();
            StampaLog("Removed messages");
            ImpostaMonitorPower(2);
        }
        // A pause of two seconds follows the power-off.
        DoEvents();
        AttendiSecondi(2, true);
    } else {
        // Shared mode has no real power-off: the cover is shown topmost over the game instead. The
        // hook is suspended and the game's priority raised only while the windows change, then
        // both are put back.
        SospensioneHook sospensione;
        sospensione.Sospendi();
        RipristinaPrioritaGioco(false);
        Dialog_Cover& cover = DialogCover();
        if (cover.Load()) {
            SetWindowPos(cover.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            ShowWindow(cover.hWnd(), SW_SHOWNA);
        }
        sospensione.Ripristina();
        RiduciPrioritaGioco(false);
    }
    // The early returns above leave MonitorSpento clear when the utility is missing or cannot
    // start.
    ImpostaBit(StatoSequenza, MonitorSpento);
}

void AccendiMonitor(bool Riallinea) {
    StampaLog("Show monitor");
    if (!IsModoFinestra()) {
        if (!SistemaNT) {
            ImpostaMonitorPower(-1);
            DoEvents();
        } else {
            if (ProcessoWizmo) {
                // The utility is ended and its handle closed, so the next SpegniMonitor starts a
                // new one.
                TerminateProcess(static_cast<HANDLE>(ProcessoWizmo), 0);
                CloseHandle(static_cast<HANDLE>(ProcessoWizmo));
                ProcessoWizmo = nullptr;
            }
            DoEvents();
            AttendiSecondi(1, true);
        }
    } else {
        DialogCover().Hide();
        // In shared mode, Riallinea also brings the game window back into line after the cover is
        // hidden.
        if (Riallinea) AllineaFinestraTomb(false);
    }
    TogliBit(StatoSequenza, MonitorSpento);
}

bool CoverVisibile() {
    Dialog_Cover& cover = DialogCover();
    return cover.Loaded() && IsWindowVisible(cover.hWnd());
}

void NascondiCover() { DialogCover().Hide(); }

void MostraCoverSopraGioco() {
    Dialog_Cover& cover = DialogCover();
    if (!cover.Load()) return;
    // SWP_SHOWWINDOW shows the cover topmost without activating it; unlike MostraCoverTopMost,
    // this calls no Form_Resize.
    SetWindowPos(cover.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}
