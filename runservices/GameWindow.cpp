/*
 * Tracks the game's process and window for the run. RichiestaAbort answers whether the game still
 * runs, and most steps here re-check it before going on. CercaFinestraGioco picks the game's
 * window among its thread's windows and holds one device context on it. ControllaModoVideo, on
 * each call, puts back a shared or exclusive mode the game left (by Alt+Enter and the top-most
 * band), gives back a lost focus, blacks out a lit bottom border and refreshes the screen after a
 * stand-by. The priority routines change process and thread priorities, and bits in StatoGioco
 * make each change happen once until it is undone.
 */
#include "runservices/GameWindow.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/ImageLoading.h"
#include "core/MediaConfig.h"
#include "core/MediaLog.h"
#include "core/ModuleInit.h"
#include "core/PassaggioCondiviso.h"
#include "core/SystemUtils.h"
#include "core/TextUtils.h"
#include "runservices/LoadingState.h"
#include "runservices/Desktop.h"
#include "runservices/DisplayModes.h"
#include "runservices/GameFocus.h"
#include "runservices/LoggerClient.h"
#include "runservices/RunState.h"
#include "runservices/VideoList.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "runservices/PlayerKeys.h"
#include "runservices/RunHooks.h"

// ControllaModoVideo's refresh after a stand-by waits AttesaDopoCaricamento milliseconds past this
// tick.
uint32_t TickRisveglio = 0;
// Rebuilt by each CercaFinestraGioco from the thread's windows, and read by ControllaModoVideo to
// tell whether the game holds the foreground.
std::vector<FinestraThreadGioco> FinestreGioco;
int32_t NumFinestreGioco = 0;
// Released before CercaFinestraGioco takes a new one, so at most one is held at a time.
void* HdcGioco = nullptr;
// Levels run from 1 to 14 and index ClassiPriorita and PrioritaThread at level minus one.
// RipristinaPrioritaGioco puts this level back, and RallentaInventario can lower it for the rest
// of the run.
int32_t LivelloPrioritaGioco = 7;
int32_t LivelloPrioritaModulo = 7;

namespace {

// The window whose device context HdcGioco is.
HWND FinestraHdcGioco = nullptr;

// The level RiduciPrioritaGioco and RallentaInventario set on the game.
constexpr int32_t LivelloGiocoRidotto = 4;
constexpr int32_t LivelloModuloVeloce = 9;
// The width must differ from the expected one by less than this: with 640 expected, 680 passes and
// 681 fails.
constexpr int32_t ToleranzaLarghezza = 41;
// Milliseconds after the end of loading before the size check, and after TickRisveglio before the
// refresh.
constexpr uint32_t AttesaDopoCaricamento = 2001;
// Longest wait in AttendiBloccoGioco for the game to hang.
constexpr uint32_t AttesaBloccoMassima = 3000;
// Time given to the window to redraw after Alt+Enter, checked every 100 ms.
constexpr uint32_t AttesaRefreshFinestra = 4000;

// Only ASCII capitals are lowered, so the match ignores case just for plain letters.
bool ContieneTomb(const std::string& titolo) {
    std::string minuscolo = titolo;
    for (char& c : minuscolo)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return minuscolo.find("tomb") != std::string::npos;
}

// Alt+Enter as the game takes it: Alt down, Enter down and up, Alt up.
std::vector<std::pair<int32_t, int32_t>> TastiAltInvio(int32_t pausaDopoAlt) {
    // Each pair is a key code and the pause in milliseconds after it; only the pause after Alt is
    // set by the caller (100 or 150).
    return {{56, pausaDopoAlt}, {28, 150}, {156, 50}, {184, 50}};
}

// A pause of the waits that keeps the program's windows alive.
void Pausa(uint32_t ms) {
    // Messages are pumped before the sleep, so the program's windows keep answering during long
    // waits.
    DoEvents();
    ClockSleep(ms);
}

// The game found running, shared in a pass of the tick.
TimbroCondiviso GiocoInCorso;
void* ProcessoInCorso = nullptr;

}  // namespace

// True while the game counts as running; false once the run's end is asked for, with no process,
// after the process has ended, or after a queued system key has closed it. Preview mode always
// counts as running.
bool RichiestaAbort() {
    if (FineRunRichiesta) return false;
    if (IsPreviewMode()) return true;
    if (ProcessoGioco.hProcess == nullptr) return false;
    // Within a valid stamp for the same process handle, the earlier answer is reused and the
    // process is not asked again.
    if (ProcessoInCorso == ProcessoGioco.hProcess && CondivisoValido(GiocoInCorso)) return true;
    // A zero-timeout wait that finds the handle signalled means the process has exited.
    if (WaitForSingleObject(ProcessoGioco.hProcess, 0) == WAIT_OBJECT_0) return false;
    if (TastoSistemaInCoda()) {
        StampaLog("WARNING: required to abort current application");
        ChiudiGioco();
        return false;
    }
    // The running answer is stamped only while sharing is active; otherwise the next call asks
    // again.
    if (CondivisioneAttiva()) {
        GiocoInCorso = TimbraCondiviso();
        ProcessoInCorso = ProcessoGioco.hProcess;
    }
    return true;
}

// After this, RichiestaAbort answers false on every call. The stop note is logged only the first
// time, and error boxes are held back.
void RichiediFineRun(const std::string& motivo) {
    StampaLog(motivo);
    if (!FineRunRichiesta) StampaLog("Stop the media: the run ends once they have returned");
    FineRunRichiesta = true;
    BoxErroriSospesi = true;
    ChiudiGioco();
}

bool IsLoggerAlive() {
    if (!LoggerAttivo()) return false;
    // Alive only with a handle whose zero-timeout wait times out, meaning the process has not
    // ended.
    return hProcessLogger != nullptr && WaitForSingleObject(hProcessLogger, 0) == WAIT_TIMEOUT;
}

// Handles are closed and nulled, so a second call returns at once.
void TerminaGioco() {
    if (ProcessoGioco.hProcess == nullptr) return;
    TerminateProcess(ProcessoGioco.hProcess, 0);
    CloseHandle(ProcessoGioco.hProcess);
    ProcessoGioco.hProcess = nullptr;
    if (ProcessoGioco.hThread) CloseHandle(ProcessoGioco.hThread);
    ProcessoGioco.hThread = nullptr;
}

// Logs only when a process is held, then ends it.
void ChiudiGioco() {
    if (ProcessoGioco.hProcess == nullptr) return;
    StampaLog("Close tomb raider program");
    TerminaGioco();
}

// The first window whose rectangle has a non-zero right and bottom is chosen; a later such window
// replaces it only if its title holds "tomb". For example, with B at 0,0-640,480 titled "x" and
// then C at 0,0-800,600 titled "Tomb Raider", B is taken first and C replaces it.
bool CercaFinestraGioco() {
    StampaLog("Searching Window Handle of tomb raider process");
    ElencaFinestreThread(ProcessoGioco.dwThreadId);
    if (NumFinestreThread <= 0) return false;
    StampaLog("Enum windows of Tomb Raider Process:");
    CambiaTabulatoreLog(1);
    FinestreGioco.clear();
    // Bounded by both the reported count and the vector's real size.
    for (int32_t i = 0; i < NumFinestreThread && i < static_cast<int32_t>(FinestreThread.size()); ++i)
        FinestreGioco.push_back({FinestreThread[static_cast<size_t>(i)].hWnd,
                                 FinestreThread[static_cast<size_t>(i)].Titolo});
    NumFinestreGioco = static_cast<int32_t>(FinestreGioco.size());
    int32_t scelta = -1;
    for (int32_t i = 0; i < NumFinestreGioco; ++i) {
        const FinestraThreadGioco& f = FinestreGioco[static_cast<size_t>(i)];
        RECT r{};
        GetWindowRect(static_cast<HWND>(f.Handle), &r);
        StampaLog("Window " + std::to_string(i + 1) + ") Handle=0x" + Esadecimale(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(f.Handle))) + "  Title=\"" +
                  f.Titolo + "\"  Placement=" + std::to_string(r.left) + "," + std::to_string(r.top) + " - " +
                  std::to_string(r.right) + "," + std::to_string(r.bottom));
        // A window with zero right or bottom, such as a hidden or zero-sized one, is logged but
        // never chosen.
        if (r.right == 0 || r.bottom == 0) continue;
        if (scelta < 0) {
            scelta = i;
            continue;
        }
        StampaLog("WARNING: two or more windows with not null placement");
        if (ContieneTomb(f.Titolo)) scelta = i;
    }
    CambiaTabulatoreLog(-1);
    if (scelta < 0) {
        StampaLog("WARNING: no window has valid placement");
        return false;
    }
    FinestraGioco = FinestreGioco[static_cast<size_t>(scelta)].Handle;
    StampaLog("Found handle window= 0x" + Esadecimale(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(FinestraGioco))));
    // One device context at a time: the one of a window found before goes back.
    if (HdcGioco) ReleaseDC(FinestraHdcGioco, static_cast<HDC>(HdcGioco));
    FinestraHdcGioco = static_cast<HWND>(FinestraGioco);
    HdcGioco = GetDC(FinestraHdcGioco);
    return true;
}

// The rectangle must hold client coordinates; the window's client origin is added to them. A
// rectangle of 0,0-640,480 with the origin at 100,50 becomes 100,50-740,530.
void RettangoloClientGioco(Rettangolo& rettangolo) {
    POINT origine{0, 0};
    ClientToScreen(static_cast<HWND>(FinestraGioco), &origine);
    rettangolo.Left += origine.x;
    rettangolo.Right += origine.x;
    rettangolo.Top += origine.y;
    rettangolo.Bottom += origine.y;
}

void MostraFinestraGioco() {
    HWND finestra = static_cast<HWND>(FinestraGioco);
    // On NT, shared mode shows the window without activation and without waiting; exclusive mode
    // restores it synchronously.
    if (SistemaNT) {
        StampaLog("ShowWindow Tomb raider (async)");
        if (IsModoFinestra())
            ShowWindowAsync(finestra, SW_SHOWNA);
        else
            ShowWindow(finestra, SW_RESTORE);
        return;
    }
    // On other systems the call is made async only while a running logger has not yet seen the
    // game hang.
    if (LoggerAttivo() && !HaFase(StrutturaLogger.Fasi, LoggerFase::HangGame)) {
        StampaLog("ShowWindow Tomb raider (async because hang is missing)");
        ShowWindowAsync(finestra, SW_SHOWNA);
    } else {
        StampaLog("ShowWindow tomb raider (sync)");
        ShowWindow(finestra, SW_SHOWNA);
    }
}

// Polls the logger every 100 ms for up to 3000 ms, until the HangGame phase appears, the logger
// stops or the game is no longer running.
void AttendiBloccoGioco() {
    if (IsPreviewMode() || !LoggerAttivo()) return;
    StampaLog("Current media requires to wait that tomb raider process lost the focus");
    const uint32_t inizio = ClockTick();
    Pausa(100);
    LeggiLogger();
    while (LoggerAttivo()) {
        if (!RichiestaAbort() || HaFase(StrutturaLogger.Fasi, LoggerFase::HangGame)) break;
        if (ClockTick() - inizio >= AttesaBloccoMassima) break;
        Pausa(100);
        LeggiLogger();
    }
    if (HaFase(StrutturaLogger.Fasi, LoggerFase::HangGame))
        StampaLog("End waiting: ok, tomb raider hanged");
    else
        StampaLog("WARNING: timeout without hanging tomb raider");
}

namespace {

// The size check of VerificaRisoluzioneGioco, once per run.
void ControllaDimensioneGioco() {
    if (HaBit(StatoGioco, RisoluzioneVerificata)) return;
    // Unsigned subtraction keeps the elapsed time right across a wrap of the tick counter.
    if (ClockTick() - TickFineCaricamento < AttesaDopoCaricamento) return;
    if (LoggerAttivo() && !HaFase(StrutturaLogger.Fasi, LoggerFase::CreatedWindow)) return;
    // The bit is set before the check, so a failed size is reported once and never retried.
    ImpostaBit(StatoGioco, RisoluzioneVerificata);
    StampaLog("Perform check for video resolution of tomb raider window");
    CambiaTabulatoreLog(1);
    LeggiClientRectTomb();
    const int32_t larghezza = RettClientGioco.Right - RettClientGioco.Left;
    const int32_t altezza = RettClientGioco.Bottom - RettClientGioco.Top;
    int32_t attesaX = 0, attesaY = 0;
    // Without a required resolution, the screen's own size is expected.
    if (!RequiredResolution(attesaX, attesaY)) {
        attesaX = SchermoX;
        attesaY = SchermoY;
    }
    StampaLog("Size window tomb: " + std::to_string(larghezza) + " x " + std::to_string(altezza));
    // The height is left out: the game's window may lack its caption.
    if (std::abs(larghezza - attesaX) < ToleranzaLarghezza)
        StampaLog("Check Ok!");
    else
        StampaLog("ERROR: failed to set video size for tomb raider: signals error", true);
    CambiaTabulatoreLog(-1);
}

// Reads the screen's pixels at x = 1 below the game's client area.
CopiaSchermo BordoInferiore;

}  // namespace

void VerificaRisoluzioneGioco() {
    // The window is aligned first, so the rectangle read next reflects its place.
    AllineaFinestraTomb(false);
    ControllaDimensioneGioco();
}

void ControllaModoVideo() {
    if (!RichiestaAbort() || FinestraGioco == nullptr) return;
    // A game that destroyed its window (as it does while it ends) has no mode
    // or border to keep: only a new window of it is.
    if (!IsWindow(static_cast<HWND>(FinestraGioco)) && !CercaFinestraGioco()) return;
    HWND finestra = static_cast<HWND>(FinestraGioco);
    const bool condiviso = IsModoFinestra();
    // One re-alignment serves the size check too: the window was just put in place.
    if (condiviso) {
        AllineaFinestraTomb(false);
        ControllaDimensioneGioco();
    }

    // Only without a logger and without the Alt+Enter patch. The top-most style tells the mode: a
    // shared window should not be top-most, and an exclusive one should.
    if (!LoggerAttivo() && !HaBit(StatoGioco, PatchAltEnterApplicata)) {
        const LONG stile = GetWindowLongA(finestra, GWL_EXSTYLE);
        const bool inPrimoPiano = (stile & WS_EX_TOPMOST) != 0;
        bool cambia = false;
        if (condiviso && inPrimoPiano) {
            StampaLog("WARNING: tomb window became top most: restore shared mode");
            cambia = true;
        } else if (!condiviso && !inPrimoPiano) {
            StampaLog("WARNING: tomb window became shared: restore exlcusive mode");
            cambia = true;
        }
        if (cambia) {
            // With this header option, a swapped mode ends the game instead of reversing it, and
            // CambioVideoAltEnter records why.
            if (HaOpzione(HeaderMcf.HeaderOptions, OpzioneHeader::AbortOnSwapVideoMode)) {
                StampaLog("Swap video mode is complete and flag 'AbortOnSwapVideoMode' is flagged: abort game");
                ChiudiGioco();
                ImpostaBit(StatoGioco, CambioVideoAltEnter);
                return;
            }
            ClockSleep(1000);
            // Each wait re-checks that the game runs and is not loading, so keys are never sent to
            // a game that has gone or is loading.
            if (!RichiestaAbort() || IsLoadingMode()) return;
            StampaLog("Wait for end of keyboard activity");
            if (!AttendiTastieraSilenziosa() || IsLoadingMode()) return;
            StampaLog("Send keystrokes ALT + ENTER to reverse current window status");
            Ganci.InviaCodici(false, TastiAltInvio(100));
            ClockSleep(200);
            if (!RichiestaAbort() || IsLoadingMode()) return;
            DoEvents();
            StampaLog("Set new ex_style for window");
            // The top-most band changes only through the window's position.
            SetWindowPos(finestra, condiviso ? HWND_NOTOPMOST : HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            AllineaFinestraTomb(false);
            StampaLog("Wait for window refresh");
            const uint32_t inizio = ClockTick();
            while (ClockTick() - inizio < AttesaRefreshFinestra) {
                Pausa(100);
                if (!RichiestaAbort() || IsLoadingMode()) break;
            }
            StampaLog("End waiting");
            AllineaFinestraTomb(false);
        }
    }

    // True when the game is judged to lack the focus: with a logger, by its HangGame phase;
    // without one, when the foreground window is none of FinestreGioco.
    bool focusRipristinato = false;
    if (LoggerAttivo()) {
        focusRipristinato = HaFase(StrutturaLogger.Fasi, LoggerFase::HangGame);
    } else {
        const HWND primoPiano = GetForegroundWindow();
        focusRipristinato = true;
        for (const FinestraThreadGioco& f : FinestreGioco)
            if (static_cast<HWND>(f.Handle) == primoPiano) focusRipristinato = false;
    }
    if (focusRipristinato) {
        StampaLog("WARNING: tomb raider has not the focus");
        FocusFinestraTomb();
    }

    // The border is tested only in shared mode while the game keeps the focus.
    if (condiviso && !focusRipristinato) {
        LeggiClientRectTomb();
        bool bordoAcceso = false;
        // The five pixels in one copy; those off the screen read black:
        // only a lit one counts.
        if (LeggiSchermo(BordoInferiore, 1, RettClientGioco.Bottom, 1, 5)) {
            for (int32_t y = 0; y < 5 && !bordoAcceso; ++y)
                if (PixelCopia(BordoInferiore, 0, y) != 0) bordoAcceso = true;
        }
        if (bordoAcceso) {
            StampaLog("WARNING: detected bottom border not black: draw black box");
            DisegnaBoxNero();
        }
    }

    // The refresh needs its request bit, AttesaDopoCaricamento milliseconds past TickRisveglio and
    // a valid device context. Clearing the bit sends one Alt+Enter per request.
    if (HaBit(StatoGioco, RefreshSchermoRichiesto) && ClockTick() - TickRisveglio >= AttesaDopoCaricamento &&
        IsHdcValido()) {
        DisegnaBoxNero();
        StampaLog("WARNING: Black screen after stand-by tomb: Send keystrokes ALT + ENTER to refresh screeen");
        Ganci.InviaCodici(false, TastiAltInvio(150));
        TogliBit(StatoGioco, RefreshSchermoRichiesto);
    }
}

// The screen is in place once its width reaches the cover's right edge. Otherwise a pixel just
// past the screen width is read from the cover: with the cover at X=0 and 1024 wide and the screen
// 800 wide, it reads x=801, and CLR_INVALID means the device context is not ready.
bool VerificaSpostamentoSchermo() {
    const int32_t bordoCover = RettCover.X + RettCover.Larghezza;
    const int32_t larghezza = GetSystemMetrics(SM_CXSCREEN);
    if (larghezza >= bordoCover) {
        StampaLog("Screen is in place: screen width = " + std::to_string(larghezza));
        return true;
    }
    StampaLog("Screen is not yet in place: screen width = " + std::to_string(larghezza) +
              "  cover right border = " + std::to_string(bordoCover));
    Dialog_Cover& cover = DialogCover();
    HWND finestra = cover.Loaded() ? cover.hWnd() : nullptr;
    COLORREF colore = CLR_INVALID;
    if (finestra) {
        if (HDC dc = GetDC(finestra)) {
            colore = GetPixel(dc, larghezza + 1, 0);
            ReleaseDC(finestra, dc);
        }
    }
    if (colore != CLR_INVALID) {
        StampaLog("Hdc is ready");
        return true;
    }
    StampaLog("Hdc not ready");
    return false;
}

void PosizionaCover() {
    Dialog_Cover& cover = DialogCover();
    // The cover is loaded by being placed, as a form is by its first property.
    if (!cover.Load()) return;
    // Placed without changing the Z order or activating it, so the game keeps the focus.
    SetWindowPos(cover.hWnd(), nullptr, RettCover.X, RettCover.Y, RettCover.Larghezza, RettCover.Altezza,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// With level 7, both values come from index 6; a level outside 1 to 14 or beyond either table is
// logged and refused.
bool ClassePriorita(int32_t livello, int32_t& classe, int32_t& prioritaThread) {
    if (livello < 1 || livello > 14 || livello > static_cast<int32_t>(ClassiPriorita.size()) ||
        livello > static_cast<int32_t>(PrioritaThread.size())) {
        StampaLog("ERROR: unknown priority level: " + std::to_string(livello), true);
        return false;
    }
    classe = ClassiPriorita[static_cast<size_t>(livello - 1)];
    prioritaThread = PrioritaThread[static_cast<size_t>(livello - 1)];
    return true;
}

// The thread's priority is set only after the class has been set, and a failure of either returns
// false.
bool ImpostaPriorita(void* processo, void* thread, int32_t livello) {
    int32_t classe = 0, prioritaThread = 0;
    if (!ClassePriorita(livello, classe, prioritaThread)) return false;
    if (!SetPriorityClass(static_cast<HANDLE>(processo), static_cast<DWORD>(classe))) {
        StampaLog("ERROR: failed calling SetPriorityClass() with Priority_class = " + std::to_string(classe), true);
        return false;
    }
    if (!SetThreadPriority(static_cast<HANDLE>(thread), prioritaThread)) {
        StampaLog("ERROR: failed calling SetThreadPriority() with Priority_thread = " + std::to_string(prioritaThread),
                  true);
        return false;
    }
    return true;
}

// The bit is set even if setting the priority fails, so a reduction is never attempted twice until
// it is restored.
void RiduciPrioritaGioco(bool scriviLog) {
    if (HaBit(StatoGioco, PrioritaGiocoRidotta) || ProcessoGioco.hProcess == nullptr || IsPreviewMode()) return;
    if (scriviLog) StampaLog("Reduce priority for tomb raider process");
    ImpostaPriorita(ProcessoGioco.hProcess, ProcessoGioco.hThread, LivelloGiocoRidotto);
    ImpostaBit(StatoGioco, PrioritaGiocoRidotta);
}

// Returns false when no reduction is held; the bit is cleared even if the restore fails.
bool RipristinaPrioritaGioco(bool scriviLog) {
    if (!HaBit(StatoGioco, PrioritaGiocoRidotta) || ProcessoGioco.hProcess == nullptr) return false;
    if (scriviLog) StampaLog("Restore default priority for tomb raider process");
    const bool fatto = ImpostaPriorita(ProcessoGioco.hProcess, ProcessoGioco.hThread, LivelloPrioritaGioco);
    TogliBit(StatoGioco, PrioritaGiocoRidotta);
    return fatto;
}

void VelocizzaModulo() {
    // As with the game's priority, the bit keeps the raise from repeating until RallentaModulo.
    if (HaBit(StatoGioco, ModuloVeloce) || IsPreviewMode()) return;
    StampaLog("Fast media module process");
    ImpostaPriorita(GetCurrentProcess(), GetCurrentThread(), LivelloModuloVeloce);
    ImpostaBit(StatoGioco, ModuloVeloce);
}

void RallentaModulo() {
    if (!HaBit(StatoGioco, ModuloVeloce)) return;
    StampaLog("Remove fast for media module process");
    ImpostaPriorita(GetCurrentProcess(), GetCurrentThread(), LivelloPrioritaModulo);
    TogliBit(StatoGioco, ModuloVeloce);
}

// Only a wait longer than 1000 ms acts. For example, 1500 ms lowers LivelloPrioritaGioco to 4 for
// good, so later restores keep the game at the reduced level.
void RallentaInventario(uint32_t tickInizio) {
    const uint32_t trascorsi = ClockTick() - tickInizio;
    if (trascorsi <= 1000) return;
    StampaLog("WARNING: time-out for inventory time: " + std::to_string(trascorsi) + " m.s.");
    if (LivelloPrioritaGioco != LivelloGiocoRidotto) {
        StampaLog("Force IDLE priority for tomb task");
        LivelloPrioritaGioco = LivelloGiocoRidotto;
        if (ProcessoGioco.hProcess) ImpostaPriorita(ProcessoGioco.hProcess, ProcessoGioco.hThread, LivelloGiocoRidotto);
    } else {
        StampaLog("WARNING: tomb priorirty has already been slowed down");
    }
}
