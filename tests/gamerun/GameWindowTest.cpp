// The game's window and process during a run: which window is the game's,
// its size, its display mode and focus, the waits on it and the priorities,
// with windows of the test's own and a child process for the game.
#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "core/MediaConfig.h"
#include "core/ModuleInit.h"
#include "core/PassaggioCondiviso.h"
#include "core/SharedState.h"
#include "platform/Clock.h"
#include "runservices/Desktop.h"
#include "runservices/GameWindow.h"
#include "runservices/LoggerClient.h"
#include "runservices/VideoList.h"
#include "platform/Forms.h"
#include "tests/gamerun/RunFixture.h"

namespace {

struct FinestraProva {
    std::string titolo;
    int x, y, w, h;
};

// Windows on a thread of their own, as the game's thread holds them; the
// thread answers the messages the search sends them (their titles).
class ThreadConFinestre {
public:
    // Starts the thread and blocks for up to 10 s until every window and the message queue exist.
    // The thread writes id and handle before it signals the event, so the caller can read both
    // right after construction.
    explicit ThreadConFinestre(std::vector<FinestraProva> finestre) : finestre_(std::move(finestre)) {
        pronto_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([this] { Esegui(); });
        WaitForSingleObject(pronto_, 10000);
    }
    // Posting WM_QUIT ends the thread's GetMessageA loop. The thread then destroys its own
    // windows, because only the creating thread may destroy a window. join waits for that before
    // the event handle is closed.
    ~ThreadConFinestre() {
        PostThreadMessageA(id, WM_QUIT, 0, 0);
        thread_.join();
        CloseHandle(pronto_);
    }
    ThreadConFinestre(const ThreadConFinestre&) = delete;
    ThreadConFinestre& operator=(const ThreadConFinestre&) = delete;

    // Identifier of the windows' thread, 0 until the thread has started. Tests put it into
    // ProcessoGioco.dwThreadId so that the search looks at this thread's windows.
    DWORD id = 0;
    // Handles in creation order, one per FinestraProva, so index i is the window made from the
    // i-th entry. A failed creation leaves a null entry.
    std::vector<HWND> handle;

private:
    void Esegui() {
        // Only the windows listed: the input-method window that Wine adds to
        // every thread with windows is left out.
        if (HMODULE imm = LoadLibraryA("imm32.dll")) {
            using Disabilita = BOOL(WINAPI*)(DWORD);
            // The function is looked up at run time, so the call is skipped where the library
            // lacks it. An argument of 0 applies to the calling thread.
            if (auto disabilita = reinterpret_cast<Disabilita>(
                    reinterpret_cast<void*>(GetProcAddress(imm, "ImmDisableIME"))))
                disabilita(0);
        }
        // DefWindowProcA lets the thread answer title queries and other messages with no code of
        // its own. A later instance's RegisterClassA fails because the name is taken, and the
        // existing class with the same procedure is used.
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ProvaThreadGioco";
        RegisterClassA(&wc);
        // The windows are never shown, and WS_EX_NOACTIVATE keeps them from taking the focus. Only
        // their titles and rectangles matter to the search.
        for (const FinestraProva& f : finestre_)
            handle.push_back(CreateWindowExA(WS_EX_NOACTIVATE, "ProvaThreadGioco", f.titolo.c_str(), WS_POPUP, f.x,
                                             f.y, f.w, f.h, nullptr, nullptr, wc.hInstance, nullptr));
        MSG m;
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, before anyone posts to it
        // id is published only once the queue exists, so a WM_QUIT posted by the destructor cannot
        // be lost.
        id = GetCurrentThreadId();
        SetEvent(pronto_);
        while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
        for (HWND h : handle) DestroyWindow(h);
    }

    std::vector<FinestraProva> finestre_;
    HANDLE pronto_ = nullptr;
    std::thread thread_;
};

// Resets the run's shared globals around each test: the game window list, the logger record, the
// load-end tick and the priority tables. SetUp replaces the tables with a fixed copy, TearDown
// puts the saved ones back, and TearDown also destroys every window made through Finestra.
class FinestraRun : public ProvaRun {
protected:
    void SetUp() override {
        ProvaRun::SetUp();
        SchermoReale();
        SistemaNT = true;
        FinestreGioco.clear();
        NumFinestreGioco = 0;
        StrutturaLogger = StatoLogger{};
        TickFineCaricamento = 0;
        // The live tables are saved before being overwritten, so TearDown can restore what the
        // module held and the fixed values do not leak into other tests.
        classiSalvate = ClassiPriorita;
        threadSalvati = PrioritaThread;
        // The level table as the module initialiser builds it.
        ClassiPriorita = {64, 64, 64, 64, 32, 32, 32, 32, 32, 128, 128, 128, 128, 256};
        // Entry i serves level i+1: level 1 gives class 64 and thread -15, level 7 gives 32 and 0,
        // and level 14 gives 256 and -15. With 14 entries, 1 to 14 are the only valid levels.
        PrioritaThread = {-15, -2, -1, 0, -2, -1, 0, 1, 2, -1, 0, 1, 15, -15};
        // Both levels start at 7, which is class 32 with thread offset 0. The slow-inventory test
        // relies on the game's level staying 7 until the slowdown.
        LivelloPrioritaGioco = 7;
        LivelloPrioritaModulo = 7;
    }
    void TearDown() override {
        FuoriGioco = true;
        ChiudiCover();
        // The test's windows were created on this thread, so they are destroyed here.
        for (HWND h : finestre) DestroyWindow(h);
        FinestraGioco = nullptr;
        FinestreGioco.clear();
        NumFinestreGioco = 0;
        StrutturaLogger = StatoLogger{};
        hProcessLogger = nullptr;
        HeaderMcf = MediaConfigHeader{};
        ClassiPriorita = classiSalvate;
        PrioritaThread = threadSalvati;
        // VelocizzaModulo raises this thread's priority. Process and thread are reset so that
        // later tests start from the normal class and priority.
        SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
        // Tests also store the value 1 in hProcess without starting anything. Only other non-null
        // handles come from AvviaGioco, and for those the child is killed and both handles are
        // closed.
        if (ProcessoGioco.hProcess && ProcessoGioco.hProcess != reinterpret_cast<void*>(1)) {
            TerminateProcess(ProcessoGioco.hProcess, 0);
            CloseHandle(ProcessoGioco.hProcess);
            if (ProcessoGioco.hThread) CloseHandle(ProcessoGioco.hThread);
        }
        ProcessoGioco = InfoProcesso{};
        ProvaRun::TearDown();
    }

    // A borderless window of this thread: its client area is exactly w x h.
    HWND Finestra(const char* classe, const char* titolo, int x, int y, int w, int h, DWORD stileEsteso = 0,
                  bool visibile = true) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        // The class brush paints the client area: "ProvaBianca" windows come out white and every
        // other class black, which the bottom-strip test relies on. A class name is registered
        // once per process, so the first registration's brush stays with that name.
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(std::string(classe) == "ProvaBianca" ? WHITE_BRUSH
                                                                                                    : BLACK_BRUSH));
        wc.lpszClassName = classe;
        RegisterClassA(&wc);
        // WS_POPUP has no frame or caption, so the window rectangle x, y, w, h is also the client
        // area. WS_EX_NOACTIVATE keeps the test's windows out of the foreground.
        HWND f = CreateWindowExA(stileEsteso | WS_EX_NOACTIVATE, classe, titolo, WS_POPUP, x, y, w, h, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        // SW_SHOWNA shows the window without activating it. Passing visibile=false leaves it
        // hidden for the show tests.
        if (f && visibile) ShowWindow(f, SW_SHOWNA);
        // Every window is recorded, even a null one, so that TearDown destroys it. Tests that
        // destroy a window themselves pop it off first to avoid a second DestroyWindow.
        finestre.push_back(f);
        return f;
    }
    // Creates a black window with the game's title and makes it the run's FinestraGioco, so the
    // checks under test use it without a search.
    HWND FinestraDiGioco(int x, int y, int w, int h, DWORD stileEsteso = 0, bool visibile = true) {
        HWND f = Finestra("ProvaNera", "Tomb Raider", x, y, w, h, stileEsteso, visibile);
        FinestraGioco = f;
        return f;
    }
    // The logger in use with its last record showing these phases.
    static void LoggerConFasi(LoggerFase fasi) {
        ImpostaBit(StatoGioco, FlagLoggerInUso);
        StrutturaLogger.Fasi = fasi;
        // Flag, phases and a last-check tick of now are set together. Tests pass CreatedWindow for
        // a logger that has seen the game window, and add HangGame for a record that reports the
        // game hanging.
        UltimaVerificaLogger = ClockTick();
    }
    // Counts exact matches rather than prefixes, so a test can prove a line was logged only once.
    static int ContaRighe(const std::string& testo) {
        int n = 0;
        for (const std::string& r : RigheLog())
            if (r == testo) ++n;
        return n;
    }

    std::vector<HWND> finestre;
    std::vector<int32_t> classiSalvate, threadSalvati;
};

// --- The game's window among its thread's windows ---

struct CasoScelta {
    const char* nome;
    std::vector<FinestraProva> finestre;
    int scelta;  // index of creation; -2: the first candidate enumerated; -1: none
    // Whether the warning about two or more windows with a non-null placement is expected.
    bool avvisoDoppie;
};

// Each case starts a thread holding the listed windows and runs the search on it. The log must
// list every window with its 1-based index, upper-case hex handle, title and screen rectangle,
// with two spaces between fields.
TEST_F(FinestraRun, TheGameWindowIsChosenByPlacementAndTitle) {
    const std::vector<CasoScelta> casi = {
        // Both orders of creation: one of them is enumerated with the tomb
        // window second.
        {"second holds tomb", {{"Launcher", 0, 0, 300, 200}, {"TOMB Raider IV", 10, 10, 400, 300}}, 1, true},
        {"first holds tomb", {{"TOMB Raider IV", 10, 10, 400, 300}, {"Launcher", 0, 0, 300, 200}}, 0, true},
        {"neither holds tomb", {{"Launcher", 0, 0, 300, 200}, {"Setup", 10, 10, 400, 300}}, -2, true},
        {"null placement skipped", {{"Offscreen tomb", -300, -200, 300, 200}, {"Game", 0, 0, 300, 200}}, 1, false},
        {"only null placement", {{"Offscreen tomb", -300, -200, 300, 200}}, -1, false},
    };
    for (const CasoScelta& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        FinestraGioco = nullptr;
        // The helper's destructor at the end of each iteration destroys these windows before the
        // next case creates its own.
        ThreadConFinestre gioco(c.finestre);
        ProcessoGioco.dwThreadId = gioco.id;
        const bool trovata = CercaFinestraGioco();
        // The search must store exactly the thread's windows. The helper keeps the system from
        // adding a window of its own to the thread.
        ASSERT_EQ(NumFinestreGioco, static_cast<int32_t>(c.finestre.size()));
        EXPECT_TRUE(HaRiga("Enum windows of Tomb Raider Process:"));
        for (int i = 0; i < NumFinestreGioco; ++i) {
            const FinestraThreadGioco& f = FinestreGioco[static_cast<size_t>(i)];
            RECT r{};
            GetWindowRect(static_cast<HWND>(f.Handle), &r);
            char handle[20];
            // Handles print in upper-case hex without leading zeros, the format the search's log
            // uses.
            snprintf(handle, sizeof handle, "%lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(f.Handle)));
            EXPECT_TRUE(HaRiga("Window " + std::to_string(i + 1) + ") Handle=0x" + handle + "  Title=\"" + f.Titolo +
                               "\"  Placement=" + std::to_string(r.left) + "," + std::to_string(r.top) + " - " +
                               std::to_string(r.right) + "," + std::to_string(r.bottom)));
        }
        EXPECT_EQ(HaRiga("WARNING: two or more windows with not null placement"), c.avvisoDoppie);
        if (c.scelta == -1) {
            EXPECT_FALSE(trovata);
            EXPECT_EQ(FinestraGioco, nullptr);
            EXPECT_TRUE(HaRiga("WARNING: no window has valid placement"));
            continue;
        }
        ASSERT_TRUE(trovata);
        // For -2 the expected window is the first one the search stored, since enumeration order
        // is the system's and not creation order.
        HWND attesa = c.scelta >= 0 ? gioco.handle[static_cast<size_t>(c.scelta)]
                                    : static_cast<HWND>(FinestreGioco[0].Handle);
        EXPECT_EQ(FinestraGioco, attesa);
        char handle[20];
        snprintf(handle, sizeof handle, "%lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(attesa)));
        EXPECT_TRUE(HaRiga(std::string("Found handle window= 0x") + handle));
        // A found window also leaves the game's device context set.
        EXPECT_NE(HdcGioco, nullptr);
    }
    // A thread without windows: nothing listed.
    AzzeraLog();
    ThreadConFinestre vuoto({});
    ProcessoGioco.dwThreadId = vuoto.id;
    EXPECT_FALSE(CercaFinestraGioco());
    EXPECT_TRUE(HaRiga("Searching Window Handle of tomb raider process"));
    EXPECT_FALSE(HaRiga("Enum windows of Tomb Raider Process:"));
}

TEST_F(FinestraRun, ClientRectangleGoesToScreenCoordinates) {
    FinestraDiGioco(100, 50, 300, 200);
    // A 300x200 client rectangle of a window at 100,50 becomes 100,50 - 400,250: each edge is
    // shifted by the window's origin.
    Rettangolo r{0, 0, 300, 200};
    RettangoloClientGioco(r);
    EXPECT_EQ(r.Left, 100);
    EXPECT_EQ(r.Top, 50);
    EXPECT_EQ(r.Right, 400);
    EXPECT_EQ(r.Bottom, 250);
}

// --- Size of the game window ---

struct CasoRisoluzione {
    int32_t modoVideo;
    int w, h;
    bool ok;
};

// In mode 3 the width must lie within 40 of 1024, so 984 and 1064 pass while 983, 1065 and 1070
// fail. A height of 700 still passes, so only the width is compared. Mode 0 compares against the
// 800x600 screen set below.
TEST_F(FinestraRun, TheWidthDecidesTheSizeCheck) {
    const std::vector<CasoRisoluzione> casi = {
        {3, 1024, 768, true},  {3, 1070, 768, false}, {3, 1024, 700, true}, {3, 1064, 768, true},
        {3, 1065, 768, false}, {3, 984, 768, true},   {3, 983, 768, false}, {1, 640, 480, true},
        // No required resolution: the screen's.
        {0, 800, 600, true},   {0, 1024, 768, false},
    };
    for (const CasoRisoluzione& c : casi) {
        SCOPED_TRACE(std::to_string(c.modoVideo) + ": " + std::to_string(c.w) + "x" + std::to_string(c.h));
        AzzeraLog();
        HeaderMcf.VideoMode = c.modoVideo;
        SchermoX = 800;
        SchermoY = 600;
        // Clearing the bit and moving the load end 2001 ticks back lets the check run now. The
        // next test shows that 2000 ticks is too soon.
        TogliBit(StatoGioco, RisoluzioneVerificata);
        TickFineCaricamento = ClockTick() - 2001;
        HWND f = FinestraDiGioco(0, 0, c.w, c.h);
        VerificaRisoluzioneGioco();
        EXPECT_TRUE(HaRiga("Perform check for video resolution of tomb raider window"));
        EXPECT_TRUE(HaRiga("Size window tomb: " + std::to_string(c.w) + " x " + std::to_string(c.h)));
        EXPECT_EQ(HaRiga("Check Ok!"), c.ok);
        EXPECT_EQ(HaRiga("ERROR: failed to set video size for tomb raider: signals error"), !c.ok);
        DestroyWindow(f);
        finestre.pop_back();
    }
}

// The check waits for more than 2000 ticks after the load ends and, with the logger in use, for
// its CreatedWindow phase. Once done it sets RisoluzioneVerificata and logs nothing on later
// calls.
TEST_F(FinestraRun, TheSizeIsCheckedOnceAfterTheLoadAndTheWindow) {
    HeaderMcf.VideoMode = 3;
    FinestraDiGioco(0, 0, 1024, 768);
    const std::string riga = "Perform check for video resolution of tomb raider window";
    // Too soon after the end of the load.
    TickFineCaricamento = ClockTick() - 2000;
    VerificaRisoluzioneGioco();
    EXPECT_FALSE(HaRiga(riga));
    // The logger has not seen the game's window yet.
    ClockAdvance(1);
    LoggerConFasi(LoggerFase{});
    VerificaRisoluzioneGioco();
    EXPECT_FALSE(HaRiga(riga));
    LoggerConFasi(LoggerFase::CreatedWindow);
    VerificaRisoluzioneGioco();
    EXPECT_EQ(ContaRighe(riga), 1);
    EXPECT_TRUE(HaBit(StatoGioco, RisoluzioneVerificata));
    VerificaRisoluzioneGioco();
    EXPECT_EQ(ContaRighe(riga), 1);
}

// --- Display mode watch ---

struct CasoModo {
    const char* nome;
    // SharedMode in the header options. The cases expect a top-most window to be wrong in shared
    // mode and a non-top-most one to be wrong without it.
    bool condiviso;
    bool inPrimoPiano;
    bool logger;
    bool patchAltEnter;
    const char* avviso;  // nullptr: no change of mode needed
};

// Each case sets AbortOnSwapVideoMode, so a window found in the wrong mode makes
// ControllaModoVideo close the game instead of switching it back. hProcess becomes null and
// CambioVideoAltEnter is set. With the logger in use or the game's Alt+Enter patch applied, no
// mode warning appears.
TEST_F(FinestraRun, AGameThatSwappedItsModeIsClosedWhenTheLevelAsks) {
    const std::vector<CasoModo> casi = {
        {"shared became top most", true, true, false, false,
         "WARNING: tomb window became top most: restore shared mode"},
        {"exclusive became shared", false, false, false, false,
         "WARNING: tomb window became shared: restore exlcusive mode"},
        {"shared stays shared", true, false, false, false, nullptr},
        {"exclusive stays top most", false, true, false, false, nullptr},
        {"the logger watches the mode", false, false, true, false, nullptr},
        {"the game's own patch holds the mode", false, false, false, true, nullptr},
    };
    for (const CasoModo& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        // Assigning the whole state word keeps bits set by earlier cases out of the next one.
        StatoGioco = RisoluzioneVerificata;
        // A non-null hProcess lets the closure show as it becoming null. TearDown neither
        // terminates nor closes the value 1.
        ProcessoGioco.hProcess = reinterpret_cast<void*>(1);
        HeaderMcf.HeaderOptions = ParolaOpzioni(OpzioneHeader::AbortOnSwapVideoMode) |
                                  (c.condiviso ? ParolaOpzioni(OpzioneHeader::SharedMode) : 0);
        if (c.logger) LoggerConFasi(LoggerFase::CreatedWindow);
        if (c.patchAltEnter) ImpostaBit(StatoGioco, PatchAltEnterApplicata);
        // In place over a 640 x 440 screen, so that nothing moves it.
        SchermoX = 640;
        SchermoY = 440;
        HWND f = FinestraDiGioco(0, 0, 640, 440, c.inPrimoPiano ? WS_EX_TOPMOST : 0);
        ControllaModoVideo();
        const std::string abort =
            "Swap video mode is complete and flag 'AbortOnSwapVideoMode' is flagged: abort game";
        if (c.avviso) {
            EXPECT_TRUE(HaRiga(c.avviso));
            EXPECT_TRUE(HaRiga(abort));
            EXPECT_TRUE(HaRiga("Close tomb raider program"));
            EXPECT_EQ(ProcessoGioco.hProcess, nullptr);
            EXPECT_TRUE(HaBit(StatoGioco, CambioVideoAltEnter));
        } else {
            EXPECT_FALSE(HaRigaCheInizia("WARNING: tomb window became"));
            EXPECT_FALSE(HaRiga(abort));
            EXPECT_NE(ProcessoGioco.hProcess, nullptr);
            EXPECT_FALSE(HaBit(StatoGioco, CambioVideoAltEnter));
        }
        DestroyWindow(f);
        finestre.pop_back();
    }
}

// Without AbortOnSwapVideoMode, a top-most window in shared mode is turned back by keystrokes and
// a new extended style. The window ends without WS_EX_TOPMOST, the game keeps running and
// CambioVideoAltEnter stays clear.
TEST_F(FinestraRun, AGameThatSwappedItsModeIsSwitchedBackWithAltEnter) {
    // The player's keys are held off: no wait for a quiet keyboard.
    StatoGioco = RisoluzioneVerificata | InputUtenteSospeso;
    HeaderMcf.HeaderOptions = ParolaOpzioni(OpzioneHeader::SharedMode);
    SchermoX = 640;
    SchermoY = 440;
    HWND f = FinestraDiGioco(0, 0, 640, 440, WS_EX_TOPMOST);
    const uint32_t inizio = ClockTick();
    ControllaModoVideo();
    const std::vector<std::string> attese = {
        "WARNING: tomb window became top most: restore shared mode",
        "Wait for end of keyboard activity",
        "Send keystrokes ALT + ENTER to reverse current window status",
        "Set new ex_style for window",
        "Wait for window refresh",
        "End waiting",
    };
    const std::vector<std::string> righe = RigheLog();
    // The expected lines must appear as an ordered subsequence of the log. Other lines may sit
    // between them, but a line out of order stops the count short.
    size_t prossima = 0;
    for (const std::string& r : righe)
        if (prossima < attese.size() && r == attese[prossima]) ++prossima;
    // On failure, names the first expected line that was not reached.
    EXPECT_EQ(prossima, attese.size()) << "missing or out of order: " << attese[std::min(prossima, attese.size() - 1)];
    EXPECT_EQ(GetWindowLongA(f, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_NE(ProcessoGioco.hProcess, nullptr);
    EXPECT_FALSE(HaBit(StatoGioco, CambioVideoAltEnter));
    // A second, the keys (350 ms), 0.2 s and the 4 s for the refresh.
    EXPECT_GE(ClockTick() - inizio, 5550u);
    // The upper bound leaves 450 ticks above the sum of the waits for the call's other work.
    EXPECT_LT(ClockTick() - inizio, 6000u);
}

// The window is created with WS_EX_NOACTIVATE and shown without activation, so it never becomes
// the foreground window by itself.
TEST_F(FinestraRun, AGameWithoutTheFocusGetsItBack) {
    StatoGioco = RisoluzioneVerificata | PatchAltEnterApplicata;
    HWND f = FinestraDiGioco(0, 0, 300, 200);
    // Without the logger: the foreground window is none of the game's.
    ControllaModoVideo();
    EXPECT_TRUE(HaRiga("WARNING: tomb raider has not the focus"));
    EXPECT_TRUE(HaRiga("Set focus to tomb raider window"));

    // With the logger: its record says whether the game hangs.
    LoggerConFasi(LoggerFase::CreatedWindow);
    AzzeraLog();
    ControllaModoVideo();
    EXPECT_FALSE(HaRiga("WARNING: tomb raider has not the focus"));
    LoggerConFasi(LoggerFase::CreatedWindow | LoggerFase::HangGame);
    // The log is not cleared before this call, and the previous call logged no warning. So the
    // warning found here comes from the record with HangGame.
    ControllaModoVideo();
    EXPECT_TRUE(HaRiga("WARNING: tomb raider has not the focus"));

    // A game that ended is not looked at.
    AzzeraLog();
    ProcessoGioco.hProcess = nullptr;
    ControllaModoVideo();
    EXPECT_TRUE(RigheLog().empty());
    (void)f;
}

// A 640x400 game window on a 640x440 screen leaves a 40-pixel strip from y 400. A top-most window
// over that strip decides what shows there: black raises no warning, white does.
TEST_F(FinestraRun, ALitStripBelowTheSharedGameIsPaintedBlack) {
    StatoGioco = RisoluzioneVerificata | PatchAltEnterApplicata;
    HeaderMcf.HeaderOptions = ParolaOpzioni(OpzioneHeader::SharedMode);
    SchermoX = 640;
    SchermoY = 440;
    HWND gioco = FinestraDiGioco(0, 0, 640, 400, WS_EX_TOPMOST);
    LoggerConFasi(LoggerFase::CreatedWindow);  // the game has the focus
    const std::string avviso = "WARNING: detected bottom border not black: draw black box";

    HWND nera = Finestra("ProvaNera", "", 0, 400, 640, 40, WS_EX_TOPMOST);
    // UpdateWindow and DoEvents get the background painted before the check reads the strip.
    UpdateWindow(nera);
    DoEvents();
    ControllaModoVideo();
    EXPECT_FALSE(HaRiga(avviso));

    // Created after the black window, the white one lies above it in the top-most band and covers
    // the same strip.
    HWND bianca = Finestra("ProvaBianca", "", 0, 400, 640, 40, WS_EX_TOPMOST);
    UpdateWindow(bianca);
    DoEvents();
    ControllaModoVideo();
    EXPECT_TRUE(HaRiga(avviso));

    // Not while the focus had to be given back.
    AzzeraLog();
    LoggerConFasi(LoggerFase::CreatedWindow | LoggerFase::HangGame);
    ControllaModoVideo();
    EXPECT_FALSE(HaRiga(avviso));
    (void)gioco;
}

// --- Showing the window and waiting for it ---

struct CasoMostra {
    bool nt;
    bool condiviso;
    bool logger;
    bool blocco;
    bool ridotta;  // minimised first
    const char* riga;
};

// Each window starts hidden, and the logged line tells which way it was shown. NT or shared mode
// shows asynchronously, as does a non-NT system whose logger lacks HangGame; otherwise the show is
// synchronous. Every case must end visible and not minimised.
TEST_F(FinestraRun, TheGameWindowIsShownAsThePlatformAllows) {
    const std::vector<CasoMostra> casi = {
        {true, true, false, false, false, "ShowWindow Tomb raider (async)"},
        {true, false, false, false, true, "ShowWindow Tomb raider (async)"},
        {false, false, true, false, false, "ShowWindow Tomb raider (async because hang is missing)"},
        {false, false, true, true, false, "ShowWindow tomb raider (sync)"},
        {false, false, false, false, false, "ShowWindow tomb raider (sync)"},
    };
    for (const CasoMostra& c : casi) {
        SCOPED_TRACE(c.riga);
        AzzeraLog();
        SistemaNT = c.nt;
        StatoGioco = 0;
        StrutturaLogger = StatoLogger{};
        HeaderMcf.HeaderOptions = c.condiviso ? ParolaOpzioni(OpzioneHeader::SharedMode) : 0;
        if (c.logger)
            LoggerConFasi(c.blocco ? LoggerFase::CreatedWindow | LoggerFase::HangGame : LoggerFase::CreatedWindow);
        HWND f = FinestraDiGioco(0, 0, 200, 100, 0, false);
        if (c.ridotta) ShowWindow(f, SW_SHOWMINNOACTIVE);
        MostraFinestraGioco();
        // DoEvents lets an asynchronous show take effect before visibility is checked.
        DoEvents();
        EXPECT_TRUE(HaRiga(c.riga));
        EXPECT_TRUE(IsWindowVisible(f));
        EXPECT_FALSE(IsIconic(f));
        DestroyWindow(f);
        finestre.pop_back();
    }
}

struct CasoBlocco {
    const char* nome;
    bool anteprima;
    bool logger;
    bool blocco;
    bool giocoFinito;
    const char* riga;  // nullptr: no wait at all
    // Bounds on the ticks the wait may take.
    uint32_t minimo, massimo;
};

// A preview run or a run without the logger returns at once and logs nothing. Otherwise the wait
// ends after 100 ticks when HangGame is already recorded or the game has ended, and after about
// 3000 ticks when the game never hangs.
TEST_F(FinestraRun, TheWaitForTheGameToLoseTheFocusIsBounded) {
    const std::vector<CasoBlocco> casi = {
        {"preview", true, true, false, false, nullptr, 0, 0},
        {"no logger", false, false, false, false, nullptr, 0, 0},
        {"hanged at once", false, true, true, false, "End waiting: ok, tomb raider hanged", 100, 100},
        {"never hangs", false, true, false, false, "WARNING: timeout without hanging tomb raider", 3000, 3100},
        {"the game ended", false, true, false, true, "WARNING: timeout without hanging tomb raider", 100, 100},
    };
    for (const CasoBlocco& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        StatoGioco = 0;
        FuoriGioco = c.anteprima;
        ProcessoGioco.hProcess = c.giocoFinito ? nullptr : reinterpret_cast<void*>(1);
        if (c.logger)
            LoggerConFasi(c.blocco ? LoggerFase::CreatedWindow | LoggerFase::HangGame : LoggerFase::CreatedWindow);
        const uint32_t inizio = ClockTick();
        AttendiBloccoGioco();
        const uint32_t durata = ClockTick() - inizio;
        if (!c.riga) {
            EXPECT_TRUE(RigheLog().empty());
            EXPECT_EQ(durata, 0u);
            continue;
        }
        EXPECT_TRUE(HaRiga("Current media requires to wait that tomb raider process lost the focus"));
        EXPECT_TRUE(HaRiga(c.riga));
        EXPECT_GE(durata, c.minimo);
        EXPECT_LE(durata, c.massimo);
    }
    // The last case leaves hProcess null and earlier ones may leave preview on. Both are put back
    // before TearDown.
    FuoriGioco = false;
    ProcessoGioco.hProcess = reinterpret_cast<void*>(1);
}

// --- Cover and screen ---

TEST_F(FinestraRun, TheCoverTakesItsRectangle) {
    // The fields are left, top, width and height, as the window rectangle checked below shows.
    RettCover = RettangoloDim{10, 20, 300, 200};
    PosizionaCover();
    ASSERT_TRUE(DialogCover().Loaded());
    RECT r{};
    GetWindowRect(DialogCover().hWnd(), &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 200);

    // The screen is as wide as the cover: in place.
    RettCover = RettangoloDim{0, 0, GetSystemMetrics(SM_CXSCREEN), 100};
    // A cover exactly as wide as the screen returns true with a "Screen is in place" line.
    EXPECT_TRUE(VerificaSpostamentoSchermo());
    EXPECT_TRUE(HaRigaCheInizia("Screen is in place"));
    // A cover wider than the screen whose device context has nothing there.
    ChiudiCover();
    RettCover.Larghezza += 200;
    EXPECT_FALSE(VerificaSpostamentoSchermo());
    EXPECT_TRUE(HaRiga("Hdc not ready"));
}

// --- Liveness ---

TEST_F(FinestraRun, TheRunGoesOnWhileTheGameRunsAndNoQuitIsAsked) {
    // RichiestaAbort returns true while the run may go on. That holds in preview with no game
    // process, or with the game running and no quit asked. It is false outside preview without a
    // game, after a quit message, and once the game has ended.
    FuoriGioco = true;
    ProcessoGioco.hProcess = nullptr;
    EXPECT_TRUE(RichiestaAbort());
    FuoriGioco = false;
    EXPECT_FALSE(RichiestaAbort());

    AvviaGioco();
    EXPECT_TRUE(RichiestaAbort());
    HANDLE processo = nullptr;
    // Closing the game nulls ProcessoGioco.hProcess, so a duplicate is taken first to wait for the
    // child and read its exit code 0.
    DuplicateHandle(GetCurrentProcess(), ProcessoGioco.hProcess, GetCurrentProcess(), &processo, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    // A quit request in the program's queue closes the game.
    PostQuitMessage(0);
    EXPECT_FALSE(RichiestaAbort());
    MSG m;
    // Any WM_QUIT still queued is removed so it cannot end a later message loop in the same
    // program.
    while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    EXPECT_TRUE(HaRiga("WARNING: required to abort current application"));
    EXPECT_TRUE(HaRiga("Close tomb raider program"));
    EXPECT_EQ(ProcessoGioco.hProcess, nullptr);
    EXPECT_EQ(WaitForSingleObject(processo, 5000), WAIT_OBJECT_0);
    DWORD codice = 1;
    GetExitCodeProcess(processo, &codice);
    EXPECT_EQ(codice, 0u);
    CloseHandle(processo);
    // Closed once only.
    AzzeraLog();
    // With hProcess already null, a second close does nothing and logs nothing.
    ChiudiGioco();
    EXPECT_TRUE(RigheLog().empty());

    // A game that ended by itself.
    AvviaGioco();
    // Exit code 3 marks a game that ended on its own. With no quit asked and no preview, the run
    // stops.
    TerminateProcess(ProcessoGioco.hProcess, 3);
    WaitForSingleObject(ProcessoGioco.hProcess, 5000);
    EXPECT_FALSE(RichiestaAbort());
}

// Inside a PassaggioCondiviso the first result is held for the pass, so a game killed meanwhile
// still counts as running. A nesting level of 1 looks again, and so does the same pass after
// ClockSleep(100); both see the game ended.
TEST_F(FinestraRun, APassOfTheTickFindsTheGameRunningOnce) {
    AvviaGioco();
    {
        PassaggioCondiviso passaggio;
        EXPECT_TRUE(RichiestaAbort());
        TerminateProcess(ProcessoGioco.hProcess, 3);
        WaitForSingleObject(ProcessoGioco.hProcess, 5000);
        EXPECT_TRUE(RichiestaAbort()) << "found running in this pass";
        // A media performed by the pass looks for itself.
        LivelloAnnidamento = 1;
        EXPECT_FALSE(RichiestaAbort());
        LivelloAnnidamento = 0;
        // A loop of the pass that waits looks anew on every cycle.
        ClockSleep(100);
        EXPECT_FALSE(RichiestaAbort());
    }
    AvviaGioco();
    EXPECT_TRUE(RichiestaAbort());
    TerminateProcess(ProcessoGioco.hProcess, 3);
    WaitForSingleObject(ProcessoGioco.hProcess, 5000);
    EXPECT_FALSE(RichiestaAbort()) << "outside a pass";
}

// IsLoggerAlive needs both FlagLoggerInUso and a running process in hProcessLogger. The game's
// child is used as that process here.
TEST_F(FinestraRun, TheLoggerIsAliveWhileItsProcessRuns) {
    EXPECT_FALSE(IsLoggerAlive());
    AvviaGioco();
    // hProcessLogger shares the game's handle. TearDown only nulls it, and the handle is closed
    // with the game's own cleanup.
    hProcessLogger = ProcessoGioco.hProcess;
    EXPECT_FALSE(IsLoggerAlive());  // not in use
    ImpostaBit(StatoGioco, FlagLoggerInUso);
    EXPECT_TRUE(IsLoggerAlive());
    TerminateProcess(ProcessoGioco.hProcess, 0);
    WaitForSingleObject(ProcessoGioco.hProcess, 5000);
    EXPECT_FALSE(IsLoggerAlive());
}

// --- Priorities ---

struct CasoLivello {
    int32_t livello;
    bool valido;
    // Expected outputs, compared only when valido is true.
    int32_t classe, thread;
};

// Levels 1 to 14 index the SetUp table at level minus 1, so level 9 reads the ninth entries, 32
// and 2. Levels 0, -1 and 15 return false with an error line, and the outputs are not checked.
TEST_F(FinestraRun, PriorityLevelsComeFromTheTable) {
    const std::vector<CasoLivello> casi = {
        {0, false, 0, 0},    {15, false, 0, 0},  {-1, false, 0, 0},  {1, true, 64, -15},
        {4, true, 64, 0},    {7, true, 32, 0},   {9, true, 32, 2},   {13, true, 128, 15},
        {14, true, 256, -15},
    };
    for (const CasoLivello& c : casi) {
        SCOPED_TRACE(c.livello);
        AzzeraLog();
        int32_t classe = 99, thread = 99;
        EXPECT_EQ(ClassePriorita(c.livello, classe, thread), c.valido);
        EXPECT_EQ(HaRiga("ERROR: unknown priority level: " + std::to_string(c.livello)), !c.valido);
        if (c.valido) {
            EXPECT_EQ(classe, c.classe);
            EXPECT_EQ(thread, c.thread);
        }
    }
    // An invalid level makes ImpostaPriorita return false too.
    EXPECT_FALSE(ImpostaPriorita(GetCurrentProcess(), GetCurrentThread(), 0));
}

// Each level set on a real process gives it the class and its thread the
// priority the level stands for, from the tables as the module initialiser
// builds them (the fixture above keeps a copy of its own).
class LivelliPriorita : public ProvaRun {};

// The pairs match the table in FinestraRun::SetUp, which follows the initialiser. For example
// level 1, 64 and -15, expects the idle class with idle thread priority, and level 14, 256 and
// -15, expects the realtime class.
TEST_F(LivelliPriorita, EveryPriorityLevelIsItsClassAndThreadPriority) {
    ASSERT_TRUE(InitModMedia());
    AvviaGioco();
    const std::pair<DWORD, int> livelli[14] = {
        {IDLE_PRIORITY_CLASS, THREAD_PRIORITY_IDLE},          {IDLE_PRIORITY_CLASS, THREAD_PRIORITY_LOWEST},
        {IDLE_PRIORITY_CLASS, THREAD_PRIORITY_BELOW_NORMAL},  {IDLE_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL},
        {NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_LOWEST},      {NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_BELOW_NORMAL},
        {NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL},      {NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_ABOVE_NORMAL},
        {NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_HIGHEST},     {HIGH_PRIORITY_CLASS, THREAD_PRIORITY_BELOW_NORMAL},
        {HIGH_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL},        {HIGH_PRIORITY_CLASS, THREAD_PRIORITY_ABOVE_NORMAL},
        {HIGH_PRIORITY_CLASS, THREAD_PRIORITY_TIME_CRITICAL}, {REALTIME_PRIORITY_CLASS, THREAD_PRIORITY_IDLE},
    };
    for (int32_t livello = 1; livello <= 14; ++livello) {
        SCOPED_TRACE(livello);
        const auto [classe, thread] = livelli[livello - 1];
        // The levels go one after another onto the same child, each replacing the last.
        EXPECT_TRUE(ImpostaPriorita(ProcessoGioco.hProcess, ProcessoGioco.hThread, livello));
        EXPECT_EQ(GetPriorityClass(ProcessoGioco.hProcess), classe);
        EXPECT_EQ(GetThreadPriority(ProcessoGioco.hThread), thread);
    }
    EXPECT_FALSE(HaRigaCheInizia("ERROR"));
}

// RiduciPrioritaGioco sets the idle class once and marks PrioritaGiocoRidotta.
// RipristinaPrioritaGioco returns true and clears the bit only when it was set, and it applies the
// game's level: here 7, the normal class.
TEST_F(FinestraRun, TheGamesPriorityIsLoweredOnceAndRestored) {
    AvviaGioco();
    const std::string riga = "Reduce priority for tomb raider process";
    RiduciPrioritaGioco(true);
    EXPECT_EQ(GetPriorityClass(ProcessoGioco.hProcess), static_cast<DWORD>(IDLE_PRIORITY_CLASS));
    EXPECT_TRUE(HaBit(StatoGioco, PrioritaGiocoRidotta));
    // A second call changes nothing: the class set meanwhile stays.
    SetPriorityClass(ProcessoGioco.hProcess, HIGH_PRIORITY_CLASS);
    RiduciPrioritaGioco(true);
    EXPECT_EQ(GetPriorityClass(ProcessoGioco.hProcess), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
    EXPECT_EQ(ContaRighe(riga), 1);

    EXPECT_TRUE(RipristinaPrioritaGioco(true));
    EXPECT_TRUE(HaRiga("Restore default priority for tomb raider process"));
    EXPECT_EQ(GetPriorityClass(ProcessoGioco.hProcess), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
    EXPECT_FALSE(HaBit(StatoGioco, PrioritaGiocoRidotta));
    EXPECT_FALSE(RipristinaPrioritaGioco(true));

    // Without the log line when not asked; never in preview.
    AzzeraLog();
    RiduciPrioritaGioco(false);
    EXPECT_TRUE(HaBit(StatoGioco, PrioritaGiocoRidotta));
    EXPECT_FALSE(HaRiga(riga));
    EXPECT_TRUE(RipristinaPrioritaGioco(false));
    EXPECT_TRUE(RigheLog().empty());
    // In preview no lowering happens and the bit stays clear.
    FuoriGioco = true;
    RiduciPrioritaGioco(true);
    EXPECT_FALSE(HaBit(StatoGioco, PrioritaGiocoRidotta));
    FuoriGioco = false;
}

// The argument is a start tick, and the time since it is judged. 1000 ticks is tolerated. 1500
// logs a timeout, sets the game's level to 4 (class 64, thread 0) and applies it, which gives the
// idle class. Later calls only warn.
TEST_F(FinestraRun, ASlowInventoryTestSlowsTheGameForGood) {
    AvviaGioco();
    RallentaInventario(ClockTick() - 1000);
    EXPECT_TRUE(RigheLog().empty());
    EXPECT_EQ(LivelloPrioritaGioco, 7);

    RallentaInventario(ClockTick() - 1500);
    EXPECT_TRUE(HaRiga("WARNING: time-out for inventory time: 1500 m.s."));
    EXPECT_TRUE(HaRiga("Force IDLE priority for tomb task"));
    EXPECT_EQ(LivelloPrioritaGioco, 4);
    EXPECT_EQ(GetPriorityClass(ProcessoGioco.hProcess), static_cast<DWORD>(IDLE_PRIORITY_CLASS));

    AzzeraLog();
    RallentaInventario(ClockTick() - 2000);
    EXPECT_TRUE(HaRiga("WARNING: tomb priorirty has already been slowed down"));
    EXPECT_FALSE(HaRiga("Force IDLE priority for tomb task"));

    // A restore now gives the game the slowed level.
    RiduciPrioritaGioco(false);
    // The class is set to normal by hand so the restore's effect shows: it applies level 4, the
    // idle class.
    SetPriorityClass(ProcessoGioco.hProcess, NORMAL_PRIORITY_CLASS);
    EXPECT_TRUE(RipristinaPrioritaGioco(false));
    EXPECT_EQ(GetPriorityClass(ProcessoGioco.hProcess), static_cast<DWORD>(IDLE_PRIORITY_CLASS));
}

// VelocizzaModulo leaves the class normal and raises this thread to the highest priority, and a
// second call logs nothing. RallentaModulo puts the thread back to normal priority and clears
// ModuloVeloce, and a second call also logs nothing.
TEST_F(FinestraRun, TheProgramRunsFasterWhileAMediaShows) {
    VelocizzaModulo();
    EXPECT_TRUE(HaRiga("Fast media module process"));
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_HIGHEST);
    VelocizzaModulo();
    EXPECT_EQ(ContaRighe("Fast media module process"), 1);
    RallentaModulo();
    EXPECT_TRUE(HaRiga("Remove fast for media module process"));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
    EXPECT_FALSE(HaBit(StatoGioco, ModuloVeloce));
    AzzeraLog();
    RallentaModulo();
    EXPECT_TRUE(RigheLog().empty());
}

}  // namespace
