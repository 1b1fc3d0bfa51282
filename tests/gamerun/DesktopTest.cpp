// The desktop changes of a run, each made and undone, on the Xvfb display.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/MediaConfig.h"
#include "runservices/Desktop.h"
#include "runservices/GameWindow.h"
#include "input/GameOperation.h"
#include "tests/gamerun/RunFixture.h"
#include "tests/support/SchermoFinto.h"
#include "tests/support/TestProcesses.h"
#include "tests/support/TestWaits.h"

namespace {

// Fixture for the desktop tests. SetUp gives each test a real screen, a task bar that is not
// auto-hidden and an NT system, and tests change these afterwards; TearDown closes any forms and
// processes a test may leave behind.
class DesktopRun : public ProvaRun {
protected:
    // The base SetUp runs first, so these settings override whatever it leaves.
    void SetUp() override {
        ProvaRun::SetUp();
        SchermoReale();
        TaskBarAutoNascosta = false;
        SistemaNT = true;
    }
    // The base TearDown runs last, after the forms, the processes and the screen have been undone.
    void TearDown() override {
        // The forms refuse the user, not the program.
        FuoriGioco = true;
        NascondiBackCover();
        ChiudiCover();
        // A monitor test can leave the utility running. The handle is reset to null so the next
        // test's checks start from null.
        if (ProcessoWizmo) {
            TerminateProcess(ProcessoWizmo, 0);
            CloseHandle(ProcessoWizmo);
            ProcessoWizmo = nullptr;
        }
        // Only a handle that is neither null nor 1 is ended and closed; the value 1 never reaches
        // TerminateProcess or CloseHandle.
        if (ProcessoGioco.hProcess && ProcessoGioco.hProcess != reinterpret_cast<void*>(1)) {
            TerminateProcess(ProcessoGioco.hProcess, 0);
            CloseHandle(ProcessoGioco.hProcess);
        }
        // Clears the shared mode and the video mode that tests set.
        HeaderMcf = MediaConfigHeader{};
        // Returns the desktop calls to the system after a test has switched to UsaSchermoFinto.
        UsaSchermoDiSistema();
        ProvaRun::TearDown();
    }
    // Replaces the whole option word, so SharedMode becomes the only header option set.
    static void Condiviso() { HeaderMcf.HeaderOptions = ParolaOpzioni(OpzioneHeader::SharedMode); }
    // IsWindowVisible is only reached for a loaded form, thanks to the short-circuit.
    static bool Visibile(Form& f) { return f.Loaded() && IsWindowVisible(f.hWnd()); }
    // r starts zeroed, so a failed GetWindowRect yields an all-zero rectangle.
    static RECT Rett(Form& f) {
        RECT r{};
        GetWindowRect(f.hWnd(), &r);
        return r;
    }
};

TEST_F(DesktopRun, TaskBarHiddenAndShownAgain) {
    // Wine's desktop may have a task bar window of its own; else ours.
    std::unique_ptr<TaskBarFinta> finta;
    HWND barra = FindWindowA("Shell_traywnd", "");
    // With no task bar window, NascondiTaskBar must fail and log its warning. The test's own bar
    // then takes its place, so the rest of the test runs either way.
    if (!barra) {
        EXPECT_FALSE(NascondiTaskBar());
        EXPECT_TRUE(HaRiga("WARNING: not found handle for task bar window"));
        finta = std::make_unique<TaskBarFinta>();
        barra = finta->h;
    }
    ASSERT_TRUE(barra);
    // Kept so that a bar hidden before the test is hidden again at the end.
    const bool eraVisibile = IsWindowVisible(barra);
    EXPECT_TRUE(NascondiTaskBar());
    EXPECT_FALSE(IsWindowVisible(barra));
    MostraTaskBar();
    EXPECT_TRUE(IsWindowVisible(barra));
    if (!eraVisibile) ShowWindow(barra, SW_HIDE);
}

// Only a change writes a line: a second hide or show logs nothing. In shared mode neither call
// touches the MouseNascosto bit.
TEST_F(DesktopRun, PointerHiddenOnlyInFullScreen) {
    NascondiMouse();
    EXPECT_TRUE(HaBit(ModificheAvvio, MouseNascosto));
    EXPECT_TRUE(HaRiga("Hide mouse pointer"));
    AzzeraLog();
    // The bit is already set, so this call must log nothing.
    NascondiMouse();
    EXPECT_FALSE(HaRiga("Hide mouse pointer"));
    MostraMouse();
    EXPECT_FALSE(HaBit(ModificheAvvio, MouseNascosto));
    EXPECT_TRUE(HaRiga("Show mouse pointer"));
    AzzeraLog();
    MostraMouse();
    EXPECT_FALSE(HaRiga("Show mouse pointer"));

    Condiviso();
    NascondiMouse();
    EXPECT_FALSE(HaBit(ModificheAvvio, MouseNascosto));
    // The bit is set by hand so that the shared-mode MostraMouse can be seen to leave it set.
    ImpostaBit(ModificheAvvio, MouseNascosto);
    MostraMouse();
    EXPECT_TRUE(HaBit(ModificheAvvio, MouseNascosto));
    EXPECT_FALSE(HaRiga("Hide mouse pointer") || HaRiga("Show mouse pointer"));
}

// With a visible task bar the pointer goes to the corner SchermoX,SchermoY, here 800,600. With an
// auto-hidden bar it goes to 799,30 instead.
TEST_F(DesktopRun, PointerParkedInItsCorner) {
    SchermoX = 800;
    SchermoY = 600;
    POINT p{};
    SpostaMouseNascosto();
    EXPECT_TRUE(HaRiga("Move mouse pointer in hidden position"));
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 800);
    EXPECT_EQ(p.y, 600);
    TaskBarAutoNascosta = true;
    SpostaMouseNascosto();
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 799);
    EXPECT_EQ(p.y, 30);
}

// Wine accepts the animation setting but keeps none: a desktop of the
// test's own keeps it and records the calls. The setting read first is the
// one that goes back, whichever it was.
TEST_F(DesktopRun, AnimationsSwitchedOffAndBack) {
    for (const int prima : {1, 0}) {
        SCOPED_TRACE(prima);
        StatoSchermoFinto stato;
        stato.animazioni = prima;
        UsaSchermoFinto(stato);
        // {0,-1} can never be the saved result, so a cbSize of 8 afterwards shows that
        // DisabilitaAnimazioni wrote the setting it read.
        AnimazioniSalvate = ANIMATIONINFO{0, -1};
        DisabilitaAnimazioni();
        // Exactly one read followed by one write of 0, in that order.
        EXPECT_EQ(SchermoFinto.chiamate, (std::vector<std::string>{RigaLetturaAnimazioni, RigaAnimazioni(0)}));
        EXPECT_EQ(SchermoFinto.animazioni, 0);
        EXPECT_EQ(AnimazioniSalvate.cbSize, 8u);
        SchermoFinto.chiamate.clear();
        // Restoring writes back the saved value in a single call, without reading again.
        RipristinaAnimazioni();
        UsaSchermoDiSistema();
        EXPECT_EQ(SchermoFinto.chiamate, std::vector<std::string>{RigaAnimazioni(prima)});
        EXPECT_EQ(SchermoFinto.animazioni, prima);
    }
}

// Each case sets the video code, the mode and the screen size, then checks the size of the blank
// form and that it snaps back after a move.
TEST_F(DesktopRun, BlankScreenCoversTheRequiredResolution) {
    struct Caso {
        int32_t codice;
        bool condiviso;
        int32_t schermoX, schermoY;
        int32_t larghezza, altezza;
    };
    // Each side of the blank form is the larger of the screen's side and the code's side. For
    // example, code 3 on an 800x900 screen gives 1024x900: the width rises to 1024 and the height
    // keeps 900.
    const Caso casi[] = {
        {2, false, 640, 480, 800, 600},   // the required size when the screen is smaller
        {1, false, 800, 600, 800, 600},   // the screen when larger
        {3, false, 800, 900, 1024, 900},  // each side on its own
        {0, false, 800, 600, 800, 600},   // no code: the screen, never nothing
        {7, false, 700, 500, 700, 500},   // an unknown code likewise
        {0, true, 700, 500, -1, -1},      // shared: the desktop's size
    };
    for (const Caso& c : casi) {
        HeaderMcf.VideoMode = c.codice;
        HeaderMcf.HeaderOptions = c.condiviso ? ParolaOpzioni(OpzioneHeader::SharedMode) : 0;
        SchermoX = c.schermoX;
        SchermoY = c.schermoY;
        AzzeraLog();
        MostraBackCover();
        // A size of -1 in the table is read from the system metrics at run time; only the shared
        // case uses it.
        const int32_t w = c.larghezza < 0 ? GetSystemMetrics(SM_CXSCREEN) : c.larghezza;
        const int32_t h = c.altezza < 0 ? GetSystemMetrics(SM_CYSCREEN) : c.altezza;
        EXPECT_TRUE(HaRiga("Form_Load blank: sizex=" + std::to_string(w) + " sizey=" + std::to_string(h)))
            << c.codice << "\n" << BufferLog;
        EXPECT_TRUE(HaRiga("Move mouse pointer in hidden position"));
        EXPECT_TRUE(Visibile(DialogBlank()));
        const RECT r = Rett(DialogBlank());
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right - r.left, w) << c.codice;
        EXPECT_EQ(r.bottom - r.top, h) << c.codice;
        // A resize from outside is undone.
        MoveWindow(DialogBlank().hWnd(), 10, 20, 300, 200, FALSE);
        const RECT dopo = Rett(DialogBlank());
        EXPECT_EQ(dopo.left, 0) << c.codice;
        EXPECT_EQ(dopo.top, 0) << c.codice;
        EXPECT_EQ(dopo.right - dopo.left, w) << c.codice;
        EXPECT_EQ(dopo.bottom - dopo.top, h) << c.codice;
        // NascondiBackCover unloads the form rather than only hiding it.
        NascondiBackCover();
        EXPECT_FALSE(DialogBlank().Loaded());
        EXPECT_TRUE(HaRiga("Unload event for Blank Screen"));
    }
}

// The user's WM_CLOSE on the blank form is refused. NascondiBackCover then ends the game that
// AvviaGioco started.
TEST_F(DesktopRun, BlankScreenRefusesTheUserAndEndsARunningGame) {
    AvviaGioco();
    // A handle of the test's own: the program closes the ones it holds.
    HANDLE gioco = nullptr;
    // The duplicate can still be waited on after the program closes its handle and nulls the
    // field.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), ProcessoGioco.hProcess, GetCurrentProcess(), &gioco, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    MostraBackCover();
    // Refused: the form stays visible and no unload line is written.
    SendMessageA(DialogBlank().hWnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(Visibile(DialogBlank()));
    EXPECT_FALSE(HaRiga("Unload event for Blank Screen"));
    NascondiBackCover();
    EXPECT_FALSE(DialogBlank().Loaded());
    EXPECT_TRUE(HaRiga("User closes blank screen: terminate tomb raider process"));
    // The game process must have ended within 5 seconds.
    EXPECT_EQ(WaitForSingleObject(gioco, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(ProcessoGioco.hProcess, nullptr);
    CloseHandle(gioco);
}

// Both ways of ending close both handles and null both fields. Only ChiudiGioco logs its line.
TEST_F(DesktopRun, EndingTheGameClosesItsHandles) {
    struct Caso {
        void (*chiudi)();
        bool riga;
    };
    for (const Caso c : {Caso{TerminaGioco, false}, Caso{ChiudiGioco, true}}) {
        AvviaGioco();
        HANDLE processo = nullptr, filo = nullptr;
        ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), ProcessoGioco.hProcess, GetCurrentProcess(), &processo, 0,
                                    FALSE, DUPLICATE_SAME_ACCESS));
        // The game's thread handle as the launch gives it.
        ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), processo, GetCurrentProcess(), &filo, 0, FALSE,
                                    DUPLICATE_SAME_ACCESS));
        ProcessoGioco.hThread = filo;
        // The field is nulled by the close, so the value is kept here; GetHandleInformation
        // failing on it shows the handle was closed.
        const HANDLE tenuto = ProcessoGioco.hProcess;
        // Only the lines written by this close are checked.
        BufferLog.clear();
        c.chiudi();
        EXPECT_EQ(HaRiga("Close tomb raider program"), c.riga);
        EXPECT_EQ(ProcessoGioco.hProcess, nullptr);
        EXPECT_EQ(ProcessoGioco.hThread, nullptr);
        DWORD flag = 0;
        EXPECT_FALSE(GetHandleInformation(tenuto, &flag));
        EXPECT_FALSE(GetHandleInformation(filo, &flag));
        // The test's own duplicate stays valid, so it can still wait for the process to end.
        EXPECT_EQ(WaitForSingleObject(processo, 5000), WAIT_OBJECT_0);
        CloseHandle(processo);
    }
}

TEST_F(DesktopRun, CoverTopMostInvisibleAndKeptInPlace) {
    Condiviso();
    SchermoX = 640;
    SchermoY = 480;
    MostraCoverTopMost();
    // In shared mode the cover takes the screen size from SchermoX and SchermoY, here 0,0 to
    // 640,480.
    EXPECT_EQ(RettCover, (RettangoloDim{0, 0, 640, 480}));
    Dialog_Cover& cover = DialogCover();
    ASSERT_TRUE(cover.Loaded());
    // The cover is loaded and topmost but not shown.
    EXPECT_FALSE(IsWindowVisible(cover.hWnd()));
    EXPECT_TRUE(GetWindowLongA(cover.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT r = Rett(cover);
    EXPECT_EQ(r.right - r.left, 640);
    EXPECT_EQ(r.bottom - r.top, 480);

    // A resize to its own place changes nothing; elsewhere it is put back.
    AzzeraLog();
    // Form_Resize is called directly after moving the cover to its own place. It logs the size but
    // writes no resize event, because nothing has to be put back.
    SetWindowPos(cover.hWnd(), nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    cover.Form_Resize();
    EXPECT_TRUE(HaRiga("Current dialog_cover size: 0,0 - 640,480"));
    EXPECT_FALSE(HaRigaCheInizia("Resize event for dialog_Cover: "));
    // The move sends the resize, which puts the cover back at 0,0 with 640x480 and logs it.
    MoveWindow(cover.hWnd(), 10, 20, 300, 200, FALSE);
    EXPECT_TRUE(HaRiga("Resize event for dialog_Cover: 0, 0 (640 x 480)"));
    r = Rett(cover);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 480);

    // The user's close only hides it.
    ShowWindow(cover.hWnd(), SW_SHOWNA);
    // The state a stand-by of the game leaves.
    ImpostaBit(ModificheAvvio, GiocoInStandBy);
    // With both stand-by bits set, the refused close can be seen to wake the game.
    ImpostaBit(StatoSequenza, StandByAttivo);
    // The close is refused: the cover stays loaded but hidden, and both stand-by bits are cleared.
    SendMessageA(cover.hWnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(cover.Loaded());
    EXPECT_FALSE(IsWindowVisible(cover.hWnd()));
    EXPECT_TRUE(HaRiga("Required unload for Dialog_cover"));
    EXPECT_TRUE(HaRiga("Request for unload Cover screen: refuse it but get invisible cover screen"));
    EXPECT_FALSE(HaBit(StatoSequenza, StandByAttivo)) << "the game is woken";
    EXPECT_FALSE(HaBit(ModificheAvvio, GiocoInStandBy));

    // The program's own unload succeeds where the user's close did not.
    ChiudiCover();
    EXPECT_FALSE(cover.Loaded());
    EXPECT_TRUE(HaRiga("Unload event for Cover Screen"));
}

// A click while the game runs leaves the cover loaded; once the process has ended, a click unloads
// it.
TEST_F(DesktopRun, CoverClickUnloadsItOnceTheGameEnded) {
    Condiviso();
    MostraCoverTopMost();
    AvviaGioco();
    SendMessageA(DialogCover().hWnd(), WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(DialogCover().Loaded());
    TerminateProcess(ProcessoGioco.hProcess, 0);
    // The wait ensures the process has really ended before the second click.
    WaitForSingleObject(ProcessoGioco.hProcess, 5000);
    SendMessageA(DialogCover().hWnd(), WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(DialogCover().Loaded());
    EXPECT_TRUE(HaRiga("Click event and Tomb Process is terminated: unload Cover"));
}

// Without wizmo.exe in the store folder, SpegniMonitor logs an error and changes no state.
TEST_F(DesktopRun, MonitorOffThroughTheUtilityAndOnAgain) {
    SpegniMonitor();
    EXPECT_TRUE(HaRiga("ERROR: missing wizmo.exe utility in trle folder"));
    EXPECT_FALSE(HaBit(StatoSequenza, MonitorSpento));
    EXPECT_EQ(ProcessoWizmo, nullptr);

    // Copied into the store folder, where SpegniMonitor looks for it.
    ASSERT_TRUE(CopyFileA((CartellaProgrammi() + "\\wizmo.exe").c_str(), (store / "wizmo.exe").c_str(), FALSE));
    SpegniMonitor();
    EXPECT_TRUE(HaBit(StatoSequenza, MonitorSpento));
    ASSERT_NE(ProcessoWizmo, nullptr);
    HANDLE copia = nullptr;
    DuplicateHandle(GetCurrentProcess(), ProcessoWizmo, GetCurrentProcess(), &copia, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    // Waits for the utility's log, which shows it has started.
    EXPECT_TRUE(AttendiStato([&] { return !LeggiFileProva(store / "wizmo.log").empty(); }));
    // A timeout of 0 only checks that the utility is still alive.
    EXPECT_EQ(WaitForSingleObject(copia, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "it keeps the monitor off";
    // Turning the monitor on ends the utility within 5 seconds.
    AccendiMonitor(false);
    EXPECT_FALSE(HaBit(StatoSequenza, MonitorSpento));
    EXPECT_EQ(WaitForSingleObject(copia, 5000), WAIT_OBJECT_0);
    CloseHandle(copia);
    EXPECT_EQ(LeggiFileProva(store / "wizmo.log"), "quiet monoff\r\n");
}

// On a non-NT system no utility is used; keyboard messages are removed and the bit is set. In
// shared mode the cover is also shown while the monitor is off and hidden afterwards.
TEST_F(DesktopRun, MonitorOnWindows9xAndInSharedMode) {
    SistemaNT = false;
    SpegniMonitor();
    EXPECT_TRUE(HaRiga("Remove keyboard messages"));
    EXPECT_TRUE(HaRiga("Removed messages"));
    EXPECT_TRUE(HaBit(StatoSequenza, MonitorSpento));
    AccendiMonitor(false);
    EXPECT_FALSE(HaBit(StatoSequenza, MonitorSpento));

    Condiviso();
    MostraCoverTopMost();
    SpegniMonitor();
    EXPECT_TRUE(IsWindowVisible(DialogCover().hWnd()));
    EXPECT_TRUE(HaBit(StatoSequenza, MonitorSpento));
    AccendiMonitor(false);
    EXPECT_FALSE(IsWindowVisible(DialogCover().hWnd()));
    EXPECT_FALSE(HaBit(StatoSequenza, MonitorSpento));
}

// A second off while the first utility lives starts none; once that utility has ended, the next
// off starts a new one.
TEST_F(DesktopRun, MonitorOffTwiceKeepsOneUtility) {
    ASSERT_TRUE(CopyFileA((CartellaProgrammi() + "\\wizmo.exe").c_str(), (store / "wizmo.exe").c_str(), FALSE));
    SpegniMonitor();
    ASSERT_NE(ProcessoWizmo, nullptr);
    HANDLE primo = nullptr;
    DuplicateHandle(GetCurrentProcess(), ProcessoWizmo, GetCurrentProcess(), &primo, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    SpegniMonitor();
    EXPECT_TRUE(HaBit(StatoSequenza, MonitorSpento));
    // A second utility would be running by the time the call returned.
    EXPECT_EQ(FigliInVita("wizmo.exe"), std::vector<DWORD>{GetProcessId(primo)}) << "one utility only";
    EXPECT_TRUE(AttendiStato([&] { return !LeggiFileProva(store / "wizmo.log").empty(); }));
    // One line only, although SpegniMonitor was called twice.
    EXPECT_EQ(LeggiFileProva(store / "wizmo.log"), "quiet monoff\r\n");
    AccendiMonitor(false);
    EXPECT_EQ(WaitForSingleObject(primo, 5000), WAIT_OBJECT_0) << "no utility keeps the monitor off";
    CloseHandle(primo);

    // A utility that ended by itself is started again.
    SpegniMonitor();
    ASSERT_NE(ProcessoWizmo, nullptr);
    // Each start appends "quiet monoff\r\n", 14 characters. The first part of the test wrote one
    // line, this start a second, so 28 characters; the restart below makes 42.
    EXPECT_TRUE(AttendiStato([&] { return LeggiFileProva(store / "wizmo.log").size() >= 28; }));
    TerminateProcess(ProcessoWizmo, 0);
    WaitForSingleObject(ProcessoWizmo, 5000);
    SpegniMonitor();
    ASSERT_NE(ProcessoWizmo, nullptr);
    // The restarted utility is still alive.
    EXPECT_EQ(WaitForSingleObject(ProcessoWizmo, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(AttendiStato([&] { return LeggiFileProva(store / "wizmo.log").size() >= 42; }));
    EXPECT_EQ(LeggiFileProva(store / "wizmo.log"), "quiet monoff\r\nquiet monoff\r\nquiet monoff\r\n");
    AccendiMonitor(false);
}

TEST_F(DesktopRun, ScreenSaverWarningOnlyOnWindows98AndMe) {
    BOOL attivoPrima = FALSE;
    // Restored at 608.
    SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &attivoPrima, 0);
    // The command of the panel is looked for in the current folder before
    // the system's: a stand-in there records it.
    ASSERT_TRUE(CopyFileA((CartellaProgrammi() + "\\wizmo.exe").c_str(), (store / "rundll32.exe").c_str(), FALSE));
    char cartellaPrima[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, cartellaPrima);
    // The copied rundll32.exe must be found in the current folder.
    ASSERT_TRUE(SetCurrentDirectoryA(store.Percorso().c_str()));

    // Records the boxes the program shows; they are read at 605.
    Osservatore osservatore(store.Percorso(), "OK", 2, GetCurrentProcessId());
    struct Caso {
        int32_t piattaforma;
        bool attivo, primaEsecuzione;
    };
    // Only the last case shows the box.
    for (const Caso& c : {Caso{5, true, true}, Caso{6, true, true}, Caso{1, true, true}, Caso{0, true, true},
                          Caso{4, false, true}, Caso{4, true, false}, Caso{4, true, true}}) {
        // Codes 5 and 6 count as NT, while 0, 1 and 4 do not. The box needs code 4, an active
        // screen saver and a first run.
        CodicePiattaforma = c.piattaforma;
        SistemaNT = c.piattaforma >= 5;
        SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, c.attivo, nullptr, 0);
        if (c.primaEsecuzione)
            ImpostaBit(StatoGioco, PrimaEsecuzione);
        else
            TogliBit(StatoGioco, PrimaEsecuzione);
        VerificaScreenSaver();
    }
    const std::vector<BoxRegistrato> boxes = osservatore.Boxes();
    // Waits up to 3000 × 10 ms, 30 seconds, for the copied rundll32.exe to write the panel
    // command.
    for (int i = 0; i < 3000 && !EsisteFileProva(store / "wizmo.log"); ++i) Sleep(10);
    // The folder and the setting are restored before the ASSERT, which would otherwise return with
    // them still changed.
    SetCurrentDirectoryA(cartellaPrima);
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, attivoPrima, nullptr, 0);
    CodicePiattaforma = 0;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].testo,
              "Screen-Saver could create big troubles while this level will be performed\r\n"
              "Please, disable windows screen-saver\r\n"
              "Click [ok] in this window and it will be showed Screen-Saver panel");
    // The panel is opened through a single command line.
    EXPECT_EQ(LeggiFileProva(store / "wizmo.log"), "shell32.dll,Control_RunDLL desk.cpl,,1\r\n");
}

}  // namespace

namespace {

// Keyboard messages are cleared first, then the missing level.tr4 makes the load fail.
TEST_F(DesktopRun, LastSavegameWithoutItsLevelIsNotLoaded) {
    EXPECT_FALSE(CaricaUltimoSavegame());
    EXPECT_TRUE(HaRiga("Remove keyboard messages"));
    EXPECT_TRUE(HaRiga("Removed messages"));
    EXPECT_TRUE(HaRiga("ERROR not found level.tr4 used by last savegame"));
}

}  // namespace
