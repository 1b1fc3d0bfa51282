// The game stand-in on its own: what it records of its start, of the keys
// and priorities it gets, and of its records in the debug-log memory; what
// another process sees of its screen, keys, clipboard and window.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/process/LogWitness.h"
#include "tests/process/LoggerFixture.h"
#include "tests/support/TestRegistry.h"

namespace {

using namespace loggertest;

// The phases of a stand-in's script: the game holds each one until the test
// has seen what it checks there, however slowly the machine runs.
class Fasi {
public:
    explicit Fasi(const std::string& nome)
        : nome_(nome + std::to_string(GetCurrentProcessId())),
          evento_(CreateEventA(nullptr, FALSE, FALSE, nome_.c_str())) {}
    ~Fasi() {
        if (evento_) CloseHandle(evento_);
    }
    Fasi(const Fasi&) = delete;
    Fasi& operator=(const Fasi&) = delete;
    // The script line that holds the game; the bound only ends a test that
    // failed before it let the game go on. It outlasts the test's own waits:
    // a check that failed on its bound lets the game go on before the game's
    // bound does, or the event it set would let the next phase go at once.
    std::string Attendi() const { return "waitevent " + nome_ + " 120000\n"; }
    const std::string& Nome() const { return nome_; }
    // Keys held by the game until the test has seen them down.
    std::string Tieni(const std::string& tasti) const { return "hold " + tasti + " " + nome_ + " 120000\n"; }
    void Avanti() { SetEvent(evento_); }

private:
    std::string nome_;
    HANDLE evento_;
};

TEST(GameSim, RecordsItsStartKeysAndPriorities) {
    CatenaLogger c;
    ScriviFileProva(c.trle / "data\\level.tr4", "x");
    // The game goes on once the test has sent its keys and its priority.
    Fasi fasi("GameSimRegistra");
    ASSERT_TRUE(c.AvviaGioco("title Tomb Raider Sim\nopen data\\level.tr4\nopen data\\missing.tr4\nplay 7\n"
                             "log Playing audio\\007.wav\n" + fasi.Attendi() + "close data\\level.tr4\nstop\nexit 5\n"));
    HWND finestra = nullptr;
    ASSERT_TRUE(AttendiStato([&] { return (finestra = FindWindowA(nullptr, "Tomb Raider Sim")) != nullptr; }));
    DWORD pid = 0;
    const DWORD thread = GetWindowThreadProcessId(finestra, &pid);
    EXPECT_EQ(pid, c.gioco.pid);
    EXPECT_NE(thread, 0u);
    PostMessageA(finestra, WM_KEYDOWN, 'L', (0x26 << 16) | 1);
    PostMessageA(finestra, WM_KEYUP, 'L', (0x26 << 16) | 0xC0000001);
    SetPriorityClass(c.gioco.handle, IDLE_PRIORITY_CLASS);
    fasi.Avanti();
    EXPECT_EQ(c.gioco.Attendi(20000), 5);
    const std::string log = c.LogGioco();
    for (const std::string& riga : std::vector<std::string>{
             "commandline \"" + (c.trle / "tomb4.exe") + "\"", "folder " + c.trle.Percorso(), "window", "mapping",
          "title Tomb Raider Sim", "open data\\level.tr4", "open-failed data\\missing.tr4", "play-failed audio\\007.wav",
          "log-nologger 23 Playing audio\\007.wav", "key down vk 76 scan 38", "key up vk 76 scan 38",
          "priority class 0x40 thread 0", "close data\\level.tr4", "stop", "exit 5"})
        EXPECT_NE(log.find(riga + "\n"), std::string::npos) << riga;
    EXPECT_NE(log.find("\nenvironment "), std::string::npos);
}

TEST(GameSim, RecordsWrapToTheStartWhenTheMemoryIsFull) {
    CatenaLogger c;
    // Fill the memory to 40 bytes before its end, then one record of 50.
    const uint32_t lungo = 1048576 - 40 - 2;
    std::string script = "write " + std::string(lungo - 6, 'a') + "\nlog " + std::string(48, 'b') + "\nexit 0\n";
    ASSERT_TRUE(c.AvviaGioco(script));
    // Keep the memory alive to read it after the game's end.
    HANDLE mappa = nullptr;
    ASSERT_TRUE(AttendiStato([&] { return (mappa = OpenFileMappingA(FILE_MAP_READ, FALSE, NomeMappaTomb)); }));
    EXPECT_EQ(c.gioco.Attendi(20000), 0);
    const char* vista = static_cast<const char*>(MapViewOfFile(mappa, FILE_MAP_READ, 0, 0, DimensioneMappaTomb));
    ASSERT_NE(vista, nullptr);
    EXPECT_EQ(vista[0], 1);
    EXPECT_EQ(std::string(vista + 1), std::string(48, 'b'));
    EXPECT_NE(c.LogGioco().find("log-nologger 50 "), std::string::npos);
    UnmapViewOfFile(vista);
    CloseHandle(mappa);
}

// A file the game holds open cannot be opened alone, as the program tests it.
bool Trattenuto(const std::string& percorso) {
    HANDLE h = CreateFileA(percorso.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(h);
    return false;
}

// The debug-log records the game wrote, in order.
std::vector<std::string> RecordGioco(const std::string& log) {
    std::vector<std::string> r;
    size_t i = 0;
    while ((i = log.find("log-nologger ", i)) != std::string::npos) {
        const size_t inizio = log.find(' ', i + 13) + 1;
        const size_t fine = log.find('\n', inizio);
        r.push_back(log.substr(inizio, fine - inizio));
        i = fine;
    }
    return r;
}

TEST(GameSim, PlaysAWholeRunInTheModeOfTheRegistry) {
    ChiaveGiocoSalvata chiave;
    struct Caso {
        long window;  // -1: no value
        const char* boot;
        std::vector<std::string> modo;
    };
    for (const Caso& caso : {Caso{1, "boot 800 600", {"DXCreate: Windowed Mode", "w 800 h 600"}},
                             Caso{0, "boot 800 600", {"SetDisplayMode - 800x600x16"}},
                             Caso{-1, "boot", {"SetDisplayMode - 640x480x16"}}}) {
        CancellaAlberoRegistro(HKEY_CURRENT_USER, ChiaveGiocoRegistro);
        if (caso.window >= 0) {
            ASSERT_TRUE(MettiValoreRegistro(ChiaveGiocoRegistro, "System", "Window", static_cast<DWORD>(caso.window)));
        }
        CatenaLogger c;
        for (const char* f : {"data\\title.tr4", "data\\level1.tr4", "audio\\097.wav", "audio\\003.wav"})
            ScriviFileProva(c.trle / f, "x");
        // The load's own time holds the level; the title's track plays on
        // until the test has seen it held.
        Fasi fasi("GameSimCarica");
        ASSERT_TRUE(c.AvviaGioco(std::string(caso.boot) + "\nload title.tr4 1500\ncd 97\n" + fasi.Attendi() +
                                 "load level1.tr4 0\ncd 3\nquit\nlog never\n"));
        ASSERT_TRUE(c.GiocoHaScritto("load data\\title.tr4")) << c.LogGioco();
        EXPECT_TRUE(Trattenuto(c.trle / "data\\title.tr4"));
        ASSERT_TRUE(c.GiocoHaScritto("play audio\\097.wav"));
        EXPECT_FALSE(Trattenuto(c.trle / "data\\title.tr4"));
        EXPECT_TRUE(Trattenuto(c.trle / "audio\\097.wav"));
        fasi.Avanti();
        EXPECT_EQ(c.gioco.Attendi(20000), 0);
        for (const char* f : {"data\\title.tr4", "data\\level1.tr4", "audio\\097.wav", "audio\\003.wav"})
            EXPECT_FALSE(Trattenuto(c.trle / f)) << f;

        std::vector<std::string> attesi{"do_boot_screen"};
        attesi.insert(attesi.end(), caso.modo.begin(), caso.modo.end());
        for (const char* r : {"TIME_Init", "S_LoadLevelFile", "FileOpen - DATA\\title.tr4", "CreateD3DLights",
                              "Playing audio\\097.wav", "S_LoadLevelFile", "FileOpen - DATA\\level1.tr4",
                              "CreateD3DLights", "Playing audio\\003.wav", "WinClose"})
            attesi.push_back(r);
        const std::string log = c.LogGioco();
        EXPECT_EQ(RecordGioco(log), attesi) << log;
        EXPECT_NE(log.find("\nregistry Window " + std::to_string(caso.window) + " VMode -1\n"), std::string::npos);
        EXPECT_NE(log.find(caso.window == 1 ? "\nstart windowed\n" : "\nstart full screen\n"), std::string::npos);
        EXPECT_EQ(log.rfind("start clock ", 0), 0u) << log;
        // Each track's clock line comes as it starts, before its record.
        for (const auto& [cd, wav] : {std::pair{"97", "097"}, std::pair{"3", "003"}}) {
            const size_t orologio = log.find(std::string("\ncd ") + cd + " clock ");
            EXPECT_NE(orologio, std::string::npos) << cd;
            EXPECT_LT(orologio, log.find(std::string("Playing audio\\") + wav + ".wav")) << cd;
        }
        EXPECT_NE(log.find("\nend clock "), std::string::npos);
    }
}

TEST(GameSim, CrashesAndHangsAsTheScriptSays) {
    {
        CatenaLogger c;
        ScriviFileProva(c.trle / "data\\level1.tr4", "x");
        ASSERT_TRUE(c.AvviaGioco("open data\\level1.tr4\ncrash\nquit\n"));
        EXPECT_EQ(static_cast<DWORD>(c.gioco.Attendi(20000)), 0xC0000005u);
        const std::string log = c.LogGioco();
        EXPECT_NE(log.find("\ncrash 3221225477\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("WinClose"), std::string::npos);
        EXPECT_EQ(log.find("\nexit "), std::string::npos);
        EXPECT_FALSE(Trattenuto(c.trle / "data\\level1.tr4"));
    }
    {
        CatenaLogger c;
        ASSERT_TRUE(c.AvviaGioco("title Hanging Sim\nhang 4000\nquit\n"));
        ASSERT_TRUE(c.GiocoHaScritto("hang 4000"));
        HWND finestra = FindWindowA(nullptr, "Hanging Sim");
        ASSERT_NE(finestra, nullptr);
        DWORD_PTR r = 0;
        EXPECT_EQ(SendMessageTimeoutA(finestra, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &r), 0);
        EXPECT_EQ(c.gioco.Attendi(20000), 0);
        EXPECT_NE(c.LogGioco().find("\nresume\n"), std::string::npos);
    }
}

long long Microsecondi() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return t.QuadPart / f.QuadPart * 1000000LL + t.QuadPart % f.QuadPart * 1000000LL / f.QuadPart;
}

// How many times the game wrote <riga> as a whole line.
int Volte(const std::string& log, const std::string& riga) {
    int n = 0;
    for (size_t i = 0; (i = log.find(riga + "\n", i)) != std::string::npos; i += riga.size())
        if (i == 0 || log[i - 1] == '\n') ++n;
    return n;
}

// The values of the lines "<quando> clock <us> us", in order.
std::vector<long long> Orologi(const std::string& log, const std::string& quando) {
    std::vector<long long> v;
    const std::string chiave = "\n" + quando + " clock ";
    for (size_t i = 0; (i = log.find(chiave, i)) != std::string::npos; i += chiave.size())
        v.push_back(std::strtoll(log.c_str() + i + chiave.size(), nullptr, 10));
    return v;
}

// The game's client area in screen coordinates.
RECT ClientSulloSchermo(HWND finestra) {
    RECT r{};
    GetClientRect(finestra, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ClientToScreen(finestra, &a);
    ClientToScreen(finestra, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

// Row y of the screen from x0 to x1 - 1 through the screen's device
// context, as the program reads it: "" when every pixel is <colore>, else
// the first that is not.
std::string DiversoInRiga(int x0, int x1, int y, COLORREF colore) {
    HDC dc = GetDC(nullptr);
    std::string diverso;
    for (int x = x0; x < x1 && diverso.empty(); ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        if (c != colore) {
            char t[80];
            std::snprintf(t, sizeof t, "pixel (%d, %d) is 0x%06lX", x, y, static_cast<unsigned long>(c));
            diverso = t;
        }
    }
    ReleaseDC(nullptr, dc);
    if (x0 >= x1) diverso = "empty row";
    return diverso;
}

HWND AttendiFinestra(const char* titolo) {
    HWND finestra = nullptr;
    AttendiStato([&] { return (finestra = FindWindowA(nullptr, titolo)) != nullptr; });
    return finestra;
}

TEST(GameSim, PaintsItsInventoryAndFillForAnotherProcessToRead) {
    CatenaLogger c;
    Fasi fasi("GameSimSchermo");
    // Top-most, so that no window of another test covers it.
    ASSERT_TRUE(c.AvviaGioco("title Screen Sim\ntopmost on\ninventory open\n" + fasi.Attendi() + "inventory close\n" +
                             fasi.Attendi() + "fill 0 0 200\n" + fasi.Attendi() + "inventory open\n" + fasi.Attendi() +
                             "inventory sideways\nfill 0 300 0\nexit 0\n"));
    HWND finestra = AttendiFinestra("Screen Sim");
    ASSERT_NE(finestra, nullptr);
    const COLORREF grigio = RGB(128, 128, 128), nero = RGB(0, 0, 0), blu = RGB(0, 0, 200);
    struct Fase {
        const char* riga;
        int volta;
        COLORREF banda;  // the top row, which the inventory watch reads
        COLORREF sotto;  // a row below the band
    };
    for (const Fase& fase : {Fase{"inventory open", 1, grigio, nero}, Fase{"inventory close", 1, nero, nero},
                             Fase{"fill 0 0 200", 1, blu, blu}, Fase{"inventory open", 2, grigio, blu}}) {
        SCOPED_TRACE(std::string(fase.riga) + " " + std::to_string(fase.volta));
        ASSERT_TRUE(AttendiStato([&] { return Volte(c.LogGioco(), fase.riga) >= fase.volta; }));
        const RECT r = ClientSulloSchermo(finestra);
        ASSERT_GT(r.bottom - r.top, 60);
        std::string banda, sotto;
        EXPECT_TRUE(AttendiStato([&] {
            banda = DiversoInRiga(r.left, r.right, r.top, fase.banda);
            sotto = DiversoInRiga(r.left, r.right, r.top + 50, fase.sotto);
            return banda.empty() && sotto.empty();
        })) << banda << " " << sotto;
        fasi.Avanti();
    }
    EXPECT_EQ(c.gioco.Attendi(20000), 0);
    const std::string log = c.LogGioco();
    EXPECT_EQ(RecordGioco(log), (std::vector<std::string>{"DXCreateSurface", "Released Mono Screen", "DXCreateSurface"}));
    EXPECT_EQ(Volte(log, "unknown inventory sideways"), 1) << log;
    EXPECT_EQ(Volte(log, "unknown fill 0 300 0"), 1);
}

TEST(GameSim, KeysItHoldsAreDownForAnotherProcess) {
    struct Caso {
        const char* tasti;
        std::vector<int> vk;
    };
    const std::vector<Caso> casi = {{"shift+f8", {VK_SHIFT, VK_F8}},
                                    {"l+g", {'L', 'G'}},
                                    {"ctrl", {VK_CONTROL}},
                                    {"vk120+7+f12", {VK_F9, '7', VK_F12}}};
    // No key that could press a button of another program's box. Each
    // case's keys stay down until the test has seen them down, and the next
    // case comes once it has seen them up; then a key the game waits to
    // receive itself. The first keys go down as the window has just shown,
    // while the events of its showing still come in.
    Fasi giu("GameSimTastiGiu"), su("GameSimTastiSu");
    std::string script = "title Keys Sim\n";
    for (const Caso& caso : casi) script += giu.Tieni(caso.tasti) + su.Attendi();
    CatenaLogger c;
    ASSERT_TRUE(c.AvviaGioco(script + "press shift+nokey 100\npress f13 100\nhold f13 x 100\ntype l\n" +
                             "focus\ntype l 60000\nexit 0\n"));
    const auto tutti = [](const std::vector<int>& vk, bool giu) {
        for (int k : vk)
            if (((GetAsyncKeyState(k) & 0x8000) != 0) != giu) return false;
        return true;
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.tasti);
        ASSERT_TRUE(c.GiocoHaScritto(std::string("press ") + caso.tasti));
        EXPECT_TRUE(AttendiStato([&] { return tutti(caso.vk, true); })) << c.LogGioco();
        giu.Avanti();
        ASSERT_TRUE(c.GiocoHaScritto(std::string("release ") + caso.tasti));
        EXPECT_TRUE(AttendiStato([&] { return tutti(caso.vk, false); }));
        su.Avanti();
    }
    EXPECT_EQ(c.gioco.Attendi(20000), 0);
    const std::string log = c.LogGioco();
    EXPECT_EQ(Volte(log, "unknown press shift+nokey 100"), 1) << log;
    EXPECT_EQ(Volte(log, "unknown press f13 100"), 1);
    EXPECT_EQ(Volte(log, "unknown hold f13 x 100"), 1);
    EXPECT_EQ(Volte(log, "unknown type l"), 1);
    EXPECT_EQ(Volte(log, "event " + giu.Nome()), static_cast<int>(casi.size()));
    EXPECT_EQ(Volte(log, "received l"), 1) << log;
}

// The part of the log after the first <riga> as a whole line; empty when
// there is none.
std::string Dopo(const std::string& log, const std::string& riga) {
    const size_t da = ("\n" + log).find("\n" + riga + "\n");
    return da == std::string::npos ? std::string() : log.substr(da + riga.size() + 1);
}

// Takes in what comes to this thread's windows while it waits on <stato>.
bool AttendiPompando(const std::function<bool()>& stato) {
    return AttendiStato([&] {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        return stato();
    });
}

// A key the game holds that another process lets go of, as the program
// lets go of the player's controls when it takes the player's input, stays
// up: the stand-in says so once it has seen it up. What it undoes is the
// desktop's key state that Wine's X driver resets when its window gains
// the focus: once its window gains the focus again, the key goes down again.
TEST(GameSim, AHeldKeyAnotherLetsGoStaysUpUntilTheWindowGainsTheFocus) {
    Fasi fasi("GameSimLasciato");
    CatenaLogger c;
    ASSERT_TRUE(c.AvviaGioco("title Held Sim\n" + fasi.Tieni("l") + "exit 0\n"));
    HWND gioco = AttendiFinestra("Held Sim");
    ASSERT_NE(gioco, nullptr);
    const auto giu = [] { return (GetAsyncKeyState('L') & 0x8000) != 0; };
    // Once the game has seen it down, as the program sees it.
    ASSERT_TRUE(c.GiocoHaScritto("down vk 76")) << c.LogGioco();
    ASSERT_TRUE(AttendiStato(giu)) << c.LogGioco();

    // As the program sends it: the virtual key with its scan code, up.
    INPUT su{};
    su.type = INPUT_KEYBOARD;
    su.ki.wVk = 'L';
    su.ki.wScan = static_cast<WORD>(MapVirtualKeyA('L', 0));
    su.ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(1, &su, sizeof su), 1u);
    ASSERT_TRUE(c.GiocoHaScritto("let go vk 76")) << c.LogGioco();
    EXPECT_FALSE(giu());
    EXPECT_EQ(Dopo(c.LogGioco(), "let go vk 76").find("held again"), std::string::npos) << c.LogGioco();

    // Another window takes the focus, then the game's gets it back.
    const int disattivata = Volte(c.LogGioco(), "deactivated");
    HWND altra = CreateWindowExA(0, "STATIC", "Other Sim", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(altra, nullptr);
    SetForegroundWindow(altra);
    EXPECT_TRUE(AttendiPompando([&] { return Volte(c.LogGioco(), "deactivated") > disattivata; })) << c.LogGioco();
    DestroyWindow(altra);
    SetForegroundWindow(gioco);
    EXPECT_TRUE(AttendiPompando([&] {
        return Dopo(c.LogGioco(), "let go vk 76").find("held again vk 76\n") != std::string::npos;
    })) << c.LogGioco();
    EXPECT_TRUE(AttendiStato(giu)) << c.LogGioco();
    fasi.Avanti();
    ASSERT_TRUE(c.GiocoHaScritto("release l")) << c.LogGioco();
    EXPECT_TRUE(AttendiStato([&] { return !giu(); }));
    EXPECT_EQ(c.gioco.Attendi(20000), 0);
    EXPECT_EQ(Volte(c.LogGioco(), "event " + fasi.Nome()), 1) << c.LogGioco();
}

// Stops or lets go on the game's main thread, which sends its keys; the
// thread of its hook answers on, and the key goes through.
void FermaFilo(DWORD filo, bool ferma) {
    if (HANDLE h = OpenThread(THREAD_SUSPEND_RESUME, FALSE, filo)) {
        ferma ? SuspendThread(h) : ResumeThread(h);
        CloseHandle(h);
    }
}

// The game's key-down of L, stopped in the game's send until the test lets
// it go on.
DWORD FiloFermato = 0;
bool PressioneFermata = false;
LRESULT CALLBACK FermaAllaPressione(int codice, WPARAM wp, LPARAM lp) {
    const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
    if (codice == HC_ACTION && wp == WM_KEYDOWN && k->vkCode == 'L' && !PressioneFermata) {
        FermaFilo(FiloFermato, true);
        PressioneFermata = true;
    }
    return CallNextHookEx(nullptr, codice, wp, lp);
}

// A window over the whole screen, as the program's cover, shown at once and
// its events taken in only once the test says: Wine's X driver sets the
// desktop's key state to the X server's as the window's coming under the
// pointer, or its gaining the focus, is taken in. One that takes the focus
// as it shows, as the cover of an input box does, has the keys meanwhile.
struct CoperturaLenta {
    explicit CoperturaLenta(bool attiva = false) : attiva(attiva) {
        thread = CreateThread(nullptr, 0, Corre, this, 0, nullptr);
    }
    const bool attiva;
    HWND finestra = nullptr;
    HANDLE mostrata = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE prendi = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE presa = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE fine = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = nullptr;
    static DWORD WINAPI Corre(void* dati) {
        auto* c = static_cast<CoperturaLenta*>(dati);
        const DWORD attivazione = c->attiva ? 0 : WS_EX_NOACTIVATE;
        HWND w = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | attivazione, "STATIC", "Cover Sim", WS_POPUP, 0, 0,
                                 GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | (c->attiva ? 0 : SWP_NOACTIVATE));
        if (c->attiva) SetForegroundWindow(w);
        c->finestra = w;
        SetEvent(c->mostrata);
        WaitForSingleObject(c->prendi, INFINITE);
        // Taken in until the desktop has let L go: the X events of the
        // showing may come a moment after the first look.
        const HANDLE attese[] = {c->fine};
        bool presaFatta = false;
        for (;;) {
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
            if (!presaFatta && !(GetAsyncKeyState('L') & 0x8000)) {
                presaFatta = true;
                SetEvent(c->presa);
            }
            if (MsgWaitForMultipleObjects(1, attese, FALSE, 10, QS_ALLINPUT) == WAIT_OBJECT_0) break;
        }
        DestroyWindow(w);
        return 0;
    }
    ~CoperturaLenta() {
        SetEvent(prendi);
        SetEvent(fine);
        if (thread) {
            WaitForSingleObject(thread, 10000);
            CloseHandle(thread);
        }
        for (HANDLE h : {mostrata, prendi, presa, fine}) CloseHandle(h);
    }
};

// The desktop may let a held key go before the game's first look at it
// (the program's cover coming under the pointer as the key goes down): the
// key went down, and it is pressed again, as after the game's own focus;
// also when the cover took the focus as it showed, and the key-down went to
// the cover.
TEST(GameSim, AHeldKeyTheDesktopLetsGoBeforeTheGameLooksIsPressedAgain) {
    const auto giu = [] { return (GetAsyncKeyState('L') & 0x8000) != 0; };
    for (const bool coperturaAttiva : {false, true}) {
        SCOPED_TRACE(coperturaAttiva ? "the cover has the focus" : "the game has the focus");
        const std::string riga = coperturaAttiva ? "1" : "0";
        Fasi avvio("GameSimPrimaOcchiataAvvio" + riga), fasi("GameSimPrimaOcchiata" + riga);
        CatenaLogger c;
        ASSERT_TRUE(c.AvviaGioco("title Early Sim\nfocus\n" + avvio.Attendi() + fasi.Tieni("l") + "exit 0\n"));
        ASSERT_TRUE(c.GiocoHaScritto("focus")) << c.LogGioco();
        HWND gioco = AttendiFinestra("Early Sim");
        ASSERT_NE(gioco, nullptr);
        CoperturaLenta copertura(coperturaAttiva);
        ASSERT_EQ(WaitForSingleObject(copertura.mostrata, 20000), WAIT_OBJECT_0);
        EXPECT_EQ(GetForegroundWindow(), coperturaAttiva ? copertura.finestra : gioco);
        FiloFermato = GetWindowThreadProcessId(gioco, nullptr);
        PressioneFermata = false;
        HHOOK gancio = SetWindowsHookExA(WH_KEYBOARD_LL, FermaAllaPressione, GetModuleHandleA(nullptr), 0);
        ASSERT_NE(gancio, nullptr);
        avvio.Avanti();
        const bool fermata = AttendiPompando([] { return PressioneFermata; });
        UnhookWindowsHookEx(gancio);
        ASSERT_TRUE(fermata) << c.LogGioco();
        // The key is down once the game's own hook has let it through; the
        // cover's showing is taken in before the game looks.
        EXPECT_TRUE(AttendiStato(giu));
        SetEvent(copertura.prendi);
        EXPECT_EQ(WaitForSingleObject(copertura.presa, 20000), WAIT_OBJECT_0);
        FermaFilo(FiloFermato, false);
        if (!coperturaAttiva) ASSERT_TRUE(c.GiocoHaScritto("key down vk 76 scan 38")) << c.LogGioco();
        EXPECT_TRUE(c.GiocoHaScritto("held again vk 76")) << c.LogGioco();
        EXPECT_TRUE(AttendiStato(giu)) << c.LogGioco();
        fasi.Avanti();
        ASSERT_TRUE(c.GiocoHaScritto("release l")) << c.LogGioco();
        EXPECT_TRUE(AttendiStato([&] { return !giu(); }));
        EXPECT_EQ(c.gioco.Attendi(20000), 0);
        EXPECT_EQ(Volte(c.LogGioco(), "held again vk 76"), 1) << c.LogGioco();
        // Both key-downs went to the window in front.
        EXPECT_EQ(Volte(c.LogGioco(), "key down vk 76 scan 38"), coperturaAttiva ? 0 : 2) << c.LogGioco();
    }
}

// A window of another process that takes the focus while the game holds a
// key, as the program's movie or input box does over the game, has the
// key-downs, and the desktop lets the key go as that window's thread takes
// its focus in, with no key event at all: the game presses it again. A
// key-up another process sends meanwhile lets it go: it stays up until the
// game's window gains the focus again.
TEST(GameSim, AHeldKeyTheDesktopLetsGoUnderAnotherWindowIsPressedAgain) {
    Fasi fasi("GameSimSotto");
    CatenaLogger c;
    ASSERT_TRUE(c.AvviaGioco("title Under Sim\nfocus\n" + fasi.Tieni("l") + "exit 0\n"));
    HWND gioco = AttendiFinestra("Under Sim");
    ASSERT_NE(gioco, nullptr);
    const auto giu = [] { return (GetAsyncKeyState('L') & 0x8000) != 0; };
    ASSERT_TRUE(c.GiocoHaScritto("down vk 76")) << c.LogGioco();
    ASSERT_TRUE(AttendiStato(giu)) << c.LogGioco();

    // Over the whole screen, as the movie's window or the cover: it comes
    // under the pointer too.
    HWND davanti = CreateWindowExA(0, "STATIC", "Front Sim", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                   GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(davanti, nullptr);
    SetForegroundWindow(davanti);
    // The game's own focus may be let go of late too: what counts comes
    // once the game's window has lost the focus.
    const auto sotto = [&] { return Dopo(c.LogGioco(), "deactivated"); };
    EXPECT_TRUE(AttendiPompando([&] { return Volte(sotto(), "held again vk 76") > 0; })) << c.LogGioco();
    EXPECT_TRUE(AttendiPompando(giu)) << c.LogGioco();
    EXPECT_EQ(GetForegroundWindow(), davanti);

    // As the program sends it: the virtual key with its scan code, up.
    INPUT su{};
    su.type = INPUT_KEYBOARD;
    su.ki.wVk = 'L';
    su.ki.wScan = static_cast<WORD>(MapVirtualKeyA('L', 0));
    su.ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(1, &su, sizeof su), 1u);
    const auto ripresa = [&] { return Dopo(sotto(), "held again vk 76"); };
    ASSERT_TRUE(AttendiPompando([&] { return Volte(ripresa(), "let go vk 76") > 0; })) << c.LogGioco();
    EXPECT_FALSE(giu());
    const auto lasciato = [&] { return Dopo(ripresa(), "let go vk 76"); };

    DestroyWindow(davanti);
    SetForegroundWindow(gioco);
    EXPECT_TRUE(AttendiPompando([&] { return lasciato().find("held again vk 76\n") != std::string::npos; }))
        << c.LogGioco();
    const std::string dopo = lasciato();
    EXPECT_LT(("\n" + dopo).find("\nactivated\n"), dopo.find("held again vk 76\n")) << c.LogGioco();
    EXPECT_TRUE(AttendiStato(giu)) << c.LogGioco();
    fasi.Avanti();
    ASSERT_TRUE(c.GiocoHaScritto("release l")) << c.LogGioco();
    EXPECT_TRUE(AttendiStato([&] { return !giu(); }));
    EXPECT_EQ(c.gioco.Attendi(20000), 0);
}

TEST(GameSim, ScreenshotsPutTheGamePictureOnTheClipboard) {
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    CatenaLogger c;
    Fasi fasi("GameSimCattura");
    ASSERT_TRUE(c.AvviaGioco("title Shot Sim\ntopmost on\nfill 0 200 0\n" + fasi.Attendi() + "screenshot\n" +
                             fasi.Attendi() + "screenshot 200 100\n" + fasi.Attendi() + "screenshot 0 10\nexit 0\n"));
    HWND finestra = AttendiFinestra("Shot Sim");
    ASSERT_NE(finestra, nullptr);
    ASSERT_TRUE(c.GiocoHaScritto("fill 0 200 0"));
    // The game's picture on the screen before the first copy of it.
    const RECT client = ClientSulloSchermo(finestra);
    EXPECT_TRUE(AttendiStato([&] { return DiversoInRiga(client.left, client.right, client.top + 10, RGB(0, 200, 0)).empty(); }));
    fasi.Avanti();
    const int larghezza = GetSystemMetrics(SM_CXSCREEN), altezza = GetSystemMetrics(SM_CYSCREEN);
    struct Caso {
        int w, h;
        POINT verde;  // a point of the game's client area in the picture
    };
    for (const Caso& caso : {Caso{larghezza, altezza, {client.left + 10, client.top + 10}}, Caso{200, 100, {10, 10}}}) {
        const std::string riga = "screenshot " + std::to_string(caso.w) + "x" + std::to_string(caso.h);
        SCOPED_TRACE(riga);
        ASSERT_TRUE(c.GiocoHaScritto(riga)) << c.LogGioco();
        ASSERT_TRUE(AttendiStato([] { return OpenClipboard(nullptr) != 0; }));
        HBITMAP immagine = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
        BITMAP b{};
        ASSERT_TRUE(immagine && GetObjectA(immagine, sizeof b, &b)) << "no bitmap on the clipboard";
        EXPECT_EQ(b.bmWidth, caso.w);
        EXPECT_EQ(b.bmHeight, caso.h);
        HDC memoria = CreateCompatibleDC(nullptr);
        HGDIOBJ prima = SelectObject(memoria, immagine);
        EXPECT_EQ(GetPixel(memoria, caso.verde.x, caso.verde.y), RGB(0, 200, 0));
        SelectObject(memoria, prima);
        DeleteDC(memoria);
        CloseClipboard();
        fasi.Avanti();
    }
    EXPECT_EQ(c.gioco.Attendi(20000), 0);
    EXPECT_EQ(Volte(c.LogGioco(), "unknown screenshot 0 10"), 1);
}

TEST(GameSim, ItsTopMostBitFollowsTheModeAndTheScript) {
    ChiaveGiocoSalvata chiave;
    CancellaAlberoRegistro(HKEY_CURRENT_USER, ChiaveGiocoRegistro);
    ASSERT_TRUE(MettiValoreRegistro(ChiaveGiocoRegistro, "System", "Window", 0));
    CatenaLogger c;
    Fasi fasi("GameSimTopMost");
    ASSERT_TRUE(c.AvviaGioco("title Top Sim\nboot\n" + fasi.Attendi() + "topmost off\n" + fasi.Attendi() +
                             "topmost on\n" + fasi.Attendi() + "altenter\n" + fasi.Attendi() + "altenter\n" +
                             fasi.Attendi() + "topmost up\nexit 0\n"));
    HWND finestra = AttendiFinestra("Top Sim");
    ASSERT_NE(finestra, nullptr);
    struct Fase {
        const char* riga;
        int volta;
        bool topMost;
    };
    // Full screen from the registry: the boot sets the bit, windowed clears it.
    for (const Fase& fase : {Fase{"boot full screen 640x480", 1, true}, Fase{"topmost off", 1, false},
                             Fase{"topmost on", 2, true}, Fase{"mode windowed", 1, false},
                             Fase{"mode full screen", 1, true}}) {
        SCOPED_TRACE(fase.riga);
        ASSERT_TRUE(AttendiStato([&] { return Volte(c.LogGioco(), fase.riga) >= fase.volta; }));
        EXPECT_TRUE(AttendiStato([&] {
            return ((GetWindowLongA(finestra, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) == fase.topMost;
        }));
        fasi.Avanti();
    }
    EXPECT_EQ(c.gioco.Attendi(20000), 0);
    EXPECT_EQ(Volte(c.LogGioco(), "unknown topmost up"), 1);
}

TEST(GameSim, LogsWhatOthersDoToItsWindowAndLivesOnWithoutIt) {
    CatenaLogger c;
    Fasi fasi("GameSimVia");
    ASSERT_TRUE(c.AvviaGioco("title Gone Sim\n" + fasi.Attendi() + "hide\n" + fasi.Attendi() + "destroy\n" +
                             fasi.Attendi() + "exit 0\n"));
    HWND finestra = AttendiFinestra("Gone Sim");
    ASSERT_NE(finestra, nullptr);
    EXPECT_TRUE(IsWindowVisible(finestra));
    EXPECT_TRUE(c.GiocoHaScritto("activated")) << c.LogGioco();
    ASSERT_EQ(Orologi(c.LogGioco(), "window shown").size(), 1u) << c.LogGioco();

    // Hidden and shown again as the program's stand-by does it: without
    // waiting for the game, timed on the clock of every process.
    struct Passo {
        int comando;
        const char* quando;
    };
    for (const Passo& passo : {Passo{SW_HIDE, "window hidden"}, Passo{SW_SHOWNA, "window shown"}}) {
        SCOPED_TRACE(passo.quando);
        const size_t prima = Orologi(c.LogGioco(), passo.quando).size();
        const long long t0 = Microsecondi();
        ShowWindowAsync(finestra, passo.comando);
        std::vector<long long> orologi;
        ASSERT_TRUE(AttendiStato([&] { return (orologi = Orologi(c.LogGioco(), passo.quando)).size() > prima; }));
        const long long t1 = Microsecondi();
        EXPECT_EQ(orologi.size(), prima + 1);
        EXPECT_GE(orologi.back(), t0);
        EXPECT_LE(orologi.back(), t1);
        // The line comes as the change begins, the style bit right after it.
        EXPECT_TRUE(AttendiStato([&] { return (IsWindowVisible(finestra) != 0) == (passo.comando != SW_HIDE); }));
    }
    fasi.Avanti();

    ASSERT_TRUE(c.GiocoHaScritto("hide"));
    EXPECT_TRUE(AttendiStato([&] { return !IsWindowVisible(finestra); }));
    EXPECT_TRUE(IsWindow(finestra));
    EXPECT_EQ(Orologi(c.LogGioco(), "window hidden").size(), 2u);
    fasi.Avanti();
    ASSERT_TRUE(c.GiocoHaScritto("destroy"));
    EXPECT_TRUE(AttendiStato([&] { return !IsWindow(finestra); }));
    EXPECT_EQ(FindWindowA(nullptr, "Gone Sim"), nullptr);
    // Held on its next phase: alive without its window until let go.
    EXPECT_EQ(WaitForSingleObject(c.gioco.handle, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    fasi.Avanti();
    EXPECT_EQ(c.gioco.Attendi(20000), 0);
}

TEST(GameSim, WaitsForTheEventATestSets) {
    CatenaLogger c;
    const std::string nome = "GameSimEvento" + std::to_string(GetCurrentProcessId());
    HANDLE evento = CreateEventA(nullptr, FALSE, FALSE, nome.c_str());
    ASSERT_NE(evento, nullptr);
    ASSERT_TRUE(c.AvviaGioco("title Event Sim\nwaitevent " + nome + " 60000\ntitle Event Seen\nwaitevent " + nome +
                             " 300\nwaitevent " + nome + "Altro 300\nexit 0\n"));
    ASSERT_TRUE(c.GiocoHaScritto("title Event Sim")) << c.LogGioco();
    // Held on the event, which nobody has set yet.
    EXPECT_EQ(WaitForSingleObject(c.gioco.handle, 1000), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(c.LogGioco().find("title Event Seen"), std::string::npos) << c.LogGioco();
    SetEvent(evento);
    EXPECT_EQ(c.gioco.Attendi(60000), 0);
    // One set lets one wait go: the next wait on it ends at its bound, and
    // so does a wait on an event nobody sets.
    const std::string log = c.LogGioco();
    const size_t visto = log.find("\nevent " + nome + "\n");
    EXPECT_NE(visto, std::string::npos) << log;
    EXPECT_LT(visto, log.find("\ntitle Event Seen\n")) << log;
    EXPECT_NE(log.find("\ntitle Event Seen\nevent-missing " + nome + "\nevent-missing " + nome + "Altro\n"),
              std::string::npos)
        << log;
    CloseHandle(evento);
}

// The stand-in's main thread, found by the window it made: the program
// writes its priority with the game's class.
struct CercaFilo {
    DWORD pid;
    DWORD filo;
};

BOOL CALLBACK FinestraDelGioco(HWND h, LPARAM dati) {
    auto* c = reinterpret_cast<CercaFilo*>(dati);
    DWORD suo = 0;
    const DWORD filo = GetWindowThreadProcessId(h, &suo);
    char classe[32] = {};
    GetClassNameA(h, classe, sizeof classe);
    if (suo != c->pid || std::string(classe) != "TombSimWindow") return TRUE;
    c->filo = filo;
    return FALSE;
}

HANDLE FiloGioco(DWORD pid) {
    CercaFilo cerca{pid, 0};
    EnumWindows(FinestraDelGioco, reinterpret_cast<LPARAM>(&cerca));
    return cerca.filo ? OpenThread(THREAD_SET_INFORMATION | THREAD_QUERY_INFORMATION, FALSE, cerca.filo) : nullptr;
}

// The lines in which the stand-in logged its class lowered while it stood
// at "checkpoint <nome>": its own word that it saw a lowering there.
int AbbassamentiVisti(const std::string& log, const std::string& nome) {
    const size_t da = log.find("checkpoint " + nome + "\n");
    if (da == std::string::npos) return 0;
    std::string testo = log.substr(da);
    const size_t fine = testo.find("\nevent");
    if (fine != std::string::npos) testo.resize(fine);
    int n = 0;
    for (size_t i = 0; (i = testo.find("\npriority class 0x40 ", i)) != std::string::npos; ++i) ++n;
    return n;
}

// A run's tick lowers the game's class and gives it back, writing the
// game's main thread's priority after each class, a few microseconds
// apart, far inside the stand-in's looks; or holds each lowering until the
// stand-in has said it saw it; or, once the inventory's slowing has made
// idle the game's normal class, writes idle for both. Held at a checkpoint,
// the stand-in still sees three of the run's writes, goes on, and leaves
// the class and the thread's priority the run wrote last.
TEST(GameSim, ACheckpointSeesTicksShorterThanItsLooks) {
    struct Caso {
        const char* nome;
        DWORD normale;
        bool finoAVista;
    };
    const Caso casi[] = {{"short ticks", NORMAL_PRIORITY_CLASS, false},
                         {"each lowering held until the stand-in saw it", NORMAL_PRIORITY_CLASS, true},
                         {"idle made the normal class", IDLE_PRIORITY_CLASS, false}};
    for (size_t k = 0; k < std::size(casi); ++k) {
        const Caso& caso = casi[k];
        SCOPED_TRACE(caso.nome);
        CatenaLogger c;
        const std::string nome = "GameSimTick" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(k);
        TestimoneTick tick(nome, c.trle / "gamesim_log.txt");
        Fasi prima("GameSimPrimaTick" + std::to_string(k)), dopo("GameSimDopoTick" + std::to_string(k));
        ASSERT_TRUE(c.AvviaGioco(prima.Attendi() + "checkpoint " + nome + " 20000\n" + dopo.Attendi() + "exit 0\n"));
        ASSERT_TRUE(c.GiocoHaScritto("mapping")) << c.LogGioco();
        const std::unique_ptr<void, decltype(&CloseHandle)> filo(FiloGioco(c.gioco.pid), CloseHandle);
        ASSERT_NE(filo.get(), nullptr);
        // As the program writes a level: the class, then the thread.
        const auto scrivi = [&](DWORD classe) {
            SetPriorityClass(c.gioco.handle, classe);
            SetThreadPriority(filo.get(), THREAD_PRIORITY_NORMAL);
        };
        scrivi(caso.normale);
        prima.Avanti();
        ASSERT_TRUE(c.GiocoHaScritto("checkpoint " + nome)) << c.LogGioco();
        // The run's timer, until the game has gone on.
        while (!c.GiocoHaScritto("event " + nome, 0) && !c.GiocoHaScritto("event-missing " + nome, 0)) {
            const int visti = AbbassamentiVisti(c.LogGioco(), nome);
            scrivi(IDLE_PRIORITY_CLASS);
            if (caso.finoAVista) {
                ASSERT_TRUE(AttendiStato([&] { return AbbassamentiVisti(c.LogGioco(), nome) > visti; }, 20000))
                    << "the checkpoint never logged the lowering\n" << c.LogGioco();
            }
            scrivi(caso.normale);
            WaitForSingleObject(c.gioco.handle, 50);
        }
        EXPECT_TRUE(c.GiocoHaScritto("event " + nome, 0)) << c.LogGioco();
        ASSERT_TRUE(c.GiocoHaScritto("past " + nome)) << c.LogGioco();
        EXPECT_EQ(GetPriorityClass(c.gioco.handle), caso.normale) << c.LogGioco();
        EXPECT_EQ(GetThreadPriority(filo.get()), THREAD_PRIORITY_NORMAL) << c.LogGioco();
        dopo.Avanti();
        EXPECT_EQ(c.gioco.Attendi(20000), 0);
    }
}

}  // namespace
