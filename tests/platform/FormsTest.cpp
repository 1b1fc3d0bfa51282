#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/Forms.h"
#include "tests/support/TestFolders.h"

namespace {

class Registrata : public Form {
public:
    explicit Registrata(std::vector<std::string>& eventi) : Form("TestForm", "test"), eventi_(eventi) {}
    int16_t rifiuta = 0;
    int16_t ultimoModo = -1;

protected:
    void Form_Load() override { eventi_.push_back("load"); }
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) override {
        eventi_.push_back("query");
        ultimoModo = UnloadMode;
        Cancel = rifiuta;
    }
    void Form_Unload(int16_t&) override { eventi_.push_back("unload"); }

private:
    std::vector<std::string>& eventi_;
};

// Pumps messages for about <ms> of real time.
void Pompa(DWORD ms) {
    const DWORD inizio = GetTickCount();
    while (GetTickCount() - inizio < ms) {
        DoEvents();
        Sleep(5);
    }
}

TEST(Forms, LoadAndUnloadRunTheirEventsInOrder) {
    std::vector<std::string> eventi;
    Registrata f(eventi);
    ASSERT_TRUE(f.Load());
    EXPECT_TRUE(f.Loaded());
    EXPECT_EQ(FormsAperti().size(), 1u);
    EXPECT_TRUE(f.Unload());
    EXPECT_FALSE(f.Loaded());
    EXPECT_TRUE(FormsAperti().empty());
    EXPECT_EQ(eventi, (std::vector<std::string>{"load", "query", "unload"}));
    EXPECT_EQ(f.ultimoModo, UnloadDaCodice);
}

TEST(Forms, QueryUnloadCanRefuse) {
    std::vector<std::string> eventi;
    Registrata f(eventi);
    f.Load();
    f.rifiuta = 1;
    EXPECT_FALSE(f.Unload());
    EXPECT_TRUE(f.Loaded());
    f.rifiuta = 0;
    EXPECT_TRUE(f.Unload());
}

TEST(Forms, CloseFromOutsideOfAHiddenWindowIsTheTaskManager) {
    std::vector<std::string> eventi;
    Registrata f(eventi);
    f.Load();
    PostMessageA(f.hWnd(), WM_CLOSE, 0, 0);
    Pompa(100);
    EXPECT_FALSE(f.Loaded());
    EXPECT_EQ(f.ultimoModo, UnloadDaTaskManager);
}

TEST(Forms, TheCloseOfItsMenuIsTheMenusAndABareCloseComesFromOutside) {
    struct Caso {
        const char* nome;
        bool visibile;
        UINT messaggio;
        WPARAM parametro;
        int16_t modo;
    };
    // The task manager posts a bare WM_CLOSE; the control menu and Alt+F4
    // go through the system command first.
    for (const Caso& c : {Caso{"menu of a visible window", true, WM_SYSCOMMAND, SC_CLOSE, UnloadDaMenu},
                          Caso{"task manager, visible window", true, WM_CLOSE, 0, UnloadDaTaskManager},
                          Caso{"task manager, hidden window", false, WM_CLOSE, 0, UnloadDaTaskManager}}) {
        std::vector<std::string> eventi;
        Registrata f(eventi);
        f.rifiuta = 1;
        if (c.visibile)
            f.Show();
        else
            f.Load();
        PostMessageA(f.hWnd(), c.messaggio, c.parametro, 0);
        Pompa(100);
        EXPECT_EQ(f.ultimoModo, c.modo) << c.nome;
        // Refused, then a close from outside: the menu's is not remembered.
        f.ultimoModo = -1;
        PostMessageA(f.hWnd(), WM_CLOSE, 0, 0);
        Pompa(100);
        EXPECT_EQ(f.ultimoModo, UnloadDaTaskManager) << c.nome;
        f.rifiuta = 0;
        f.Unload();
    }
}

TEST(Forms, TheTimersOfAnUnloadedWindowCountAsStopped) {
    std::vector<std::string> eventi;
    Registrata f(eventi);
    int scatti = 0;
    Timer t(f, 20, true, [&] { ++scatti; });
    f.Load();
    EXPECT_TRUE(t.Enabled());
    // Closed from outside while a wait polls the timer.
    PostMessageA(f.hWnd(), WM_CLOSE, 0, 0);
    const DWORD inizio = GetTickCount();
    while (t.Enabled() && GetTickCount() - inizio < 5000) {
        DoEvents();
        Sleep(5);
    }
    EXPECT_FALSE(f.Loaded());
    EXPECT_FALSE(t.Enabled());
    const int fermo = scatti;
    Pompa(100);
    EXPECT_EQ(scatti, fermo);
}

TEST(Forms, WindowsAndPictureBoxesCarryAFont) {
    class ConBox : public Form {
    public:
        ConBox() : Form("TestFont", ""), Box(*this) {}
        PictureBox Box;
    } f;
    f.Load();
    f.Box.Move(0, 0, 20, 20);
    HFONT creato = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, RUSSIAN_CHARSET, 0, 0, 0, 0, "Arial");
    for (HWND h : {f.hWnd(), f.Box.hWnd()}) {
        ASSERT_NE(h, nullptr);
        EXPECT_NE(SendMessageA(h, WM_GETFONT, 0, 0), 0);
        SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(creato), FALSE);
        EXPECT_EQ(SendMessageA(h, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(creato));
    }
    f.Unload();
    DeleteObject(creato);
}

// Clicks on a label and a button reach the form by their ids.
TEST(Forms, LabelsAndButtonsReportTheirClicksToTheirForm) {
    class ConControlli : public Form {
    public:
        ConControlli() : Form("TestControls", "") {}
        std::vector<int> clic;
        HWND etichetta = nullptr, pulsante = nullptr;

    protected:
        void Form_Load() override {
            etichetta = AggiungiEtichetta(7, "a link", 0, 0, 100, 20);
            pulsante = AggiungiPulsante(8, "Cancel", 0, 30, 80, 24);
        }
        bool MessaggioFinestra(UINT msg, WPARAM wp, LPARAM, LRESULT& result) override {
            if (msg != WM_COMMAND) return false;
            clic.push_back(LOWORD(wp) * 10 + HIWORD(wp));
            result = 0;
            return true;
        }
    } f;
    f.Show();
    ASSERT_NE(f.etichetta, nullptr);
    ASSERT_NE(f.pulsante, nullptr);
    EXPECT_EQ(GetParent(f.etichetta), f.hWnd());
    EXPECT_EQ(GetDlgCtrlID(f.pulsante), 8);
    char testo[32] = {};
    GetWindowTextA(f.etichetta, testo, sizeof testo);
    EXPECT_STREQ(testo, "a link");
    EXPECT_EQ(SendMessageA(f.etichetta, WM_GETFONT, 0, 0), SendMessageA(f.hWnd(), WM_GETFONT, 0, 0));
    SendMessageA(f.etichetta, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageA(f.pulsante, BM_CLICK, 0, 0);
    Pompa(50);
    EXPECT_EQ(f.clic, (std::vector<int>{70 + STN_CLICKED, 80 + BN_CLICKED}));
    f.Unload();
    EXPECT_FALSE(IsWindow(f.pulsante));
}

TEST(Forms, TimersFireOnlyWhileEnabledWithAnInterval) {
    std::vector<std::string> eventi;
    Registrata f(eventi);
    int scatti = 0, maiScatti = 0, spento = 0;
    Timer t(f, 20, true, [&] { ++scatti; });
    Timer zero(f, 0, true, [&] { ++maiScatti; });
    Timer disattivo(f, 20, false, [&] { ++spento; });
    f.Load();
    Pompa(300);
    EXPECT_GT(scatti, 2);
    EXPECT_EQ(maiScatti, 0);
    EXPECT_EQ(spento, 0);
    t.SetEnabled(false);
    const int fermo = scatti;
    Pompa(100);
    EXPECT_EQ(scatti, fermo);
    f.Unload();
}

// A timer whose handler outlasts its interval is due again as each firing
// ends: one pump of the pending messages still returns, leaving it for the
// next pump, so that a window's own loop gets back its turn. The handler
// stops the timer after many firings, so that a pump that never returned
// fails here instead of hanging.
TEST(Forms, APumpReturnsWhenATimerOutlastsItsInterval) {
    std::vector<std::string> eventi;
    Registrata f(eventi);
    int scatti = 0;
    Timer* lento = nullptr;
    // The system fires no timer faster than every 10 ms.
    Timer t(f, 1, true, [&] {
        Sleep(25);
        if (++scatti >= 100) lento->SetEnabled(false);
    });
    lento = &t;
    f.Load();
    // Due when the pump begins, and again as each firing ends.
    for (const bool lasciaTasti : {false, true}) {
        SCOPED_TRACE(lasciaTasti ? "keys left" : "every message");
        scatti = 0;
        Sleep(30);
        DoEvents(lasciaTasti);
        EXPECT_GE(scatti, 1);
        EXPECT_LE(scatti, 2);
    }
    t.SetEnabled(false);
    f.Unload();
}

// A pump that leaves the keys takes the other messages and keeps the keys
// in the queue, in their order, for whoever reads them.
TEST(Forms, APumpThatLeavesTheKeysTakesTheRest) {
    std::vector<std::string> eventi;
    Registrata f(eventi);
    f.Load();
    ASSERT_TRUE(PostMessageA(f.hWnd(), WM_KEYDOWN, 'A', 0));
    ASSERT_TRUE(PostMessageA(f.hWnd(), WM_APP, 0, 0));
    ASSERT_TRUE(PostMessageA(f.hWnd(), WM_CHAR, 'a', 0));
    DoEvents(true);
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, f.hWnd(), WM_APP, WM_APP, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&m, f.hWnd(), WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
    ASSERT_TRUE(PeekMessageA(&m, f.hWnd(), WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_CHAR));
    f.Unload();
}

TEST(Forms, UnloadInsideTheLoadEventEndsTheWindow) {
    class SubitoChiusa : public Form {
    protected:
        void Form_Load() override { Unload(); }
    } f;
    EXPECT_TRUE(f.Load());
    EXPECT_FALSE(f.Loaded());
    EXPECT_EQ(EseguiApplicazione(), 0);  // no window left: returns at once
}

// A borderless window at a known place of the screen, with one picture box
// filling it.
class ConPicture : public Form {
public:
    ConPicture() : Form("TestPicture", ""), Picture(*this) { ImpostaStile(WS_POPUP); }
    PictureBox Picture;
};

COLORREF PixelSchermo(int x, int y) {
    HDC schermo = GetDC(nullptr);
    const COLORREF c = GetPixel(schermo, x, y);
    ReleaseDC(nullptr, schermo);
    return c;
}

void Riempi(HDC dc, RECT r, COLORREF colore) {
    HBRUSH b = CreateSolidBrush(colore);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

TEST(Forms, PictureBoxKeepsWhatIsDrawnThroughRepaintsAndResizes) {
    const COLORREF blu = RGB(0, 0, 255), rosso = RGB(255, 0, 0), verde = RGB(0, 255, 0);
    ConPicture f;
    f.Picture.BackColor = blu;
    ASSERT_TRUE(f.Load());
    f.Move(40, 40, 200, 100);
    f.Picture.Move(0, 0, 200, 100);
    ASSERT_NE(f.Picture.hDC(), nullptr);
    Riempi(f.Picture.hDC(), {10, 10, 50, 50}, rosso);
    f.Show();
    SetWindowPos(f.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pompa(100);
    EXPECT_EQ(PixelSchermo(60, 60), rosso);
    EXPECT_EQ(PixelSchermo(140, 90), blu);

    // Drawn now, on the screen after Refresh (Wine shows it once its
    // thread lets messages run).
    Riempi(f.Picture.hDC(), {100, 10, 150, 50}, verde);
    Pompa(50);
    EXPECT_EQ(PixelSchermo(160, 60), blu);
    f.Picture.Refresh();
    Pompa(50);
    EXPECT_EQ(PixelSchermo(160, 60), verde);

    // A repaint comes from the bitmap.
    InvalidateRect(f.Picture.hWnd(), nullptr, TRUE);
    Pompa(100);
    EXPECT_EQ(PixelSchermo(60, 60), rosso);
    EXPECT_EQ(PixelSchermo(160, 60), verde);

    // A larger box keeps the drawing and fills the new part.
    f.Move(40, 40, 300, 150);
    f.Picture.Move(0, 0, 300, 150);
    EXPECT_EQ(f.Picture.Larghezza(), 300);
    f.Picture.Refresh();
    Pompa(50);
    EXPECT_EQ(PixelSchermo(60, 60), rosso);
    EXPECT_EQ(PixelSchermo(300, 170), blu);
    EXPECT_EQ(GetPixel(f.Picture.hDC(), 280, 140), blu);

    // Text is drawn in ForeColor over what is there.
    f.Picture.ForeColor = RGB(255, 255, 0);
    RECT riga{200, 10, 300, 60};
    HGDIOBJ vecchio = SelectObject(f.Picture.hDC(), GetStockObject(SYSTEM_FONT));
    DrawTextA(f.Picture.hDC(), "MMMM", -1, &riga, DT_LEFT | DT_TOP | DT_NOPREFIX);
    SelectObject(f.Picture.hDC(), vecchio);
    int gialli = 0, blu_ = 0;
    for (int y = 10; y < 30; ++y)
        for (int x = 200; x < 260; ++x) {
            const COLORREF c = GetPixel(f.Picture.hDC(), x, y);
            gialli += c == RGB(255, 255, 0);
            blu_ += c == blu;
        }
    EXPECT_GT(gialli, 20);
    EXPECT_GT(blu_, 20) << "the text's background is not painted";

    f.Picture.Cls();
    EXPECT_EQ(GetPixel(f.Picture.hDC(), 20, 20), blu);
    f.Unload();
    EXPECT_EQ(f.Picture.hWnd(), nullptr);
}

// A window shown modally that, on its first tick, records what it saw and
// unloads itself, after showing an inner modal window when asked.
class Modale : public Form {
public:
    Modale(std::vector<std::string>& eventi, std::string nome, std::vector<Form*> osservate, Modale* dentro)
        : Form("TestModale", nome),
          interna(dentro),
          eventi_(eventi),
          nome_(std::move(nome)),
          osservate_(std::move(osservate)),
          tick_(*this, 10, true, [this] { Tick(); }) {}
    Modale* interna;

private:
    void Tick() {
        tick_.SetEnabled(false);
        std::string stato = nome_ + ":";
        for (Form* f : osservate_) stato += IsWindowEnabled(f->hWnd()) ? " on" : " off";
        eventi_.push_back(stato);
        if (interna) {
            interna->MostraModale();
            eventi_.push_back(nome_ + " again:" + (IsWindowEnabled(hWnd()) ? " on" : " off"));
        }
        Unload();
    }

    std::vector<std::string>& eventi_;
    std::string nome_;
    std::vector<Form*> osservate_;
    Timer tick_;
};

TEST(Forms, ModalShowingKeepsTheOtherWindowsFromInputUntilItUnloads) {
    std::vector<std::string> eventi;
    Registrata principale(eventi);
    Registrata nascosta(eventi);
    ASSERT_TRUE(principale.Load());
    ASSERT_TRUE(nascosta.Load());
    principale.Show();
    EnableWindow(nascosta.hWnd(), FALSE);

    Modale prima(eventi, "first", {&principale, &nascosta}, nullptr);
    Modale interna(eventi, "inner", {&principale, &prima}, nullptr);
    prima.interna = &interna;
    eventi.clear();
    prima.MostraModale();
    EXPECT_FALSE(prima.Loaded());
    EXPECT_FALSE(interna.Loaded());
    EXPECT_EQ(eventi, (std::vector<std::string>{"first: off off", "inner: off off", "first again: on"}));
    EXPECT_TRUE(IsWindowEnabled(principale.hWnd()));
    EXPECT_FALSE(IsWindowEnabled(nascosta.hWnd())) << "disabled before, disabled after";
    principale.Unload();
    nascosta.Unload();
}

TEST(Clock, ManualClockMakesWaitsInstant) {
    ClockUseManual(true, 100);
    ClockSleep(60000);
    EXPECT_EQ(ClockTick(), 60100u);
    ClockAdvance(5);
    EXPECT_EQ(ClockTick(), 60105u);
    ClockUseManual(false);
    const uint32_t prima = ClockTick();
    ClockSleep(100);
    EXPECT_GE(ClockTick() - prima, 50u);
}

TEST(Clock, APacedStepRestsWhatIsLeftOfItsPaceButNeverLessThanHalfItsWork) {
    struct Caso {
        const char* nome;
        uint32_t inizio;
        int32_t lavoro;  // negative: the step's start lies ahead
        uint32_t passo;
        uint32_t riposo;
    };
    const Caso casi[] = {
        {"work well under the pace", 1000, 3, 10, 7},
        {"work just under two thirds", 1000, 6, 10, 4},
        {"work equal to the pace", 1000, 10, 10, 5},
        {"work over the pace", 1000, 30, 10, 15},
        {"odd work rounds its half up", 1000, 31, 10, 16},
        {"work far over the pace", 1000, 5000, 10, RiposoLavoroMassimo},
        {"a pace of days far over the work", 1000, 5000, 86400000, 86395000},
        {"a pace of 0 with no work", 1000, 0, 0, 1},
        {"a pace of 0 after a little work", 1000, 1, 0, 1},
        {"a pace of 0 after long work", 1000, 40, 0, 20},
        {"the tick wraps under the pace", 0xFFFFFFF0u, 40, 100, 60},
        {"the tick wraps over the pace", 0xFFFFFFF0u, 40, 10, 20},
        {"the start still ahead", 1000, -5, 10, 10},
        {"a step of over 24 days, read as ahead", 1000, INT32_MIN, 10, 10},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ClockUseManual(true, c.inizio);
        ClockAdvance(static_cast<uint32_t>(c.lavoro));
        const uint32_t prima = ClockTick();
        EXPECT_EQ(ClockRestoPasso(c.inizio, c.passo), c.riposo);
        EXPECT_EQ(ClockTick(), prima) << "the routine only reads the clock";
    }
    ClockUseManual(false);
}

TEST(Clock, APollingLoopRestsItsPauseYetHalfItsPassesWork) {
    struct Caso {
        uint32_t lavoro, pausa, riposo;
    };
    const Caso casi[] = {
        {0, 10, 10}, {19, 10, 10}, {36, 10, 18}, {37, 10, 19}, {5000, 10, RiposoLavoroMassimo}, {0, 0, 1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::to_string(c.lavoro) + " ms of work, a pause of " + std::to_string(c.pausa));
        ClockUseManual(true, 0xFFFFFFF0u);
        const uint32_t inizio = ClockTick();
        ClockAdvance(c.lavoro);
        EXPECT_EQ(ClockRestoAttesa(inizio, c.pausa), c.riposo);
    }
    ClockUseManual(false);
}

// A pass whose time went mostly on rests (a nested media's, the
// inventory's, its own) worked only the rest of it: the wait after it rests
// half of that, not half of the whole, so that it ends no later past its due
// time than the work asks.
TEST(Clock, APassesRestsAreNoWorkOfIts) {
    struct Caso {
        const char* nome;
        uint32_t lavoroPrima, riposo, lavoroDopo, passo;
        uint32_t resto;   // ClockRestoPasso
        uint32_t attesa;  // ClockRestoAttesa with a pause of 10
    };
    const Caso casi[] = {
        {"a nested media of three seconds", 4, 3000, 6, 100, 5, 10},
        {"a nested media on a slow machine", 200, 3000, 400, 100, 300, 300},
        {"rests inside the pace", 10, 30, 10, 100, 50, 10},
        {"no rest", 0, 0, 5000, 10, RiposoLavoroMassimo, RiposoLavoroMassimo},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ClockUseManual(true, 1000);
        const uint32_t inizio = ClockTick();
        ClockAdvance(c.lavoroPrima);
        ClockSleep(c.riposo);
        ClockAdvance(c.lavoroDopo);
        EXPECT_EQ(ClockRestoPasso(inizio, c.passo), c.resto);
        EXPECT_EQ(ClockRestoAttesa(inizio, 10), c.attesa);
    }
    ClockUseManual(false);
}

// A wait on a handle that a program or another thread ends after <ms> of
// the manual clock: a message sent during the wait moves the clock on and
// signals the handle, as a program that runs that long would end.
class AttesaCheDura {
public:
    AttesaCheDura() {
        finestra_ = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        SetWindowLongPtrA(finestra_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrA(finestra_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedura));
        evento_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    ~AttesaCheDura() {
        DestroyWindow(finestra_);
        CloseHandle(evento_);
    }
    AttesaCheDura(const AttesaCheDura&) = delete;
    AttesaCheDura& operator=(const AttesaCheDura&) = delete;
    bool Attendi(uint32_t ms) {
        ms_ = ms;
        ResetEvent(evento_);
        std::thread programma([this] { SendMessageA(finestra_, WM_APP, 0, 0); });
        const bool segnalato = ClockAttendiOggetto(evento_, INFINITE);
        programma.join();
        return segnalato;
    }
    HANDLE Evento() const { return evento_; }

private:
    static LRESULT CALLBACK Procedura(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg != WM_APP) return DefWindowProcA(h, msg, wp, lp);
        auto* a = reinterpret_cast<AttesaCheDura*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        ClockAdvance(a->ms_);
        SetEvent(a->evento_);
        return 0;
    }
    HWND finestra_ = nullptr;
    HANDLE evento_ = nullptr;
    uint32_t ms_ = 0;
};

// A program's end or a movie's waited on a handle is a rest of the pass that
// holds it, as a sleep is: the slow-machine rule after the pass counts only
// the work around it, and the wait counts among the rests for as long as it
// lasted.
TEST(Clock, AWaitOnAHandleThatLastsIsARestOfThePassThatHoldsIt) {
    struct Caso {
        const char* nome;
        uint32_t lavoroPrima, attesa, lavoroDopo, passo;
        uint32_t resto;   // ClockRestoPasso
        uint32_t pausa;   // ClockRestoAttesa with a pause of 10
    };
    const Caso casi[] = {
        {"a program of three seconds", 4, 3000, 6, 100, 5, 10},
        {"a program on a slow machine", 200, 3000, 400, 100, 300, 300},
        {"a program of ten seconds in a frame's pace", 0, 10000, 0, 16, 1, 10},
    };
    AttesaCheDura attesa;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ClockUseManual(true, 1000);
        const uint32_t inizio = ClockTick();
        ClockAdvance(c.lavoroPrima);
        const uint32_t attese = ClockAttese(), riposo = ClockRiposo();
        ASSERT_TRUE(attesa.Attendi(c.attesa));
        EXPECT_EQ(ClockAttese() - attese, 1u);
        EXPECT_EQ(ClockRiposo() - riposo, c.attesa);
        ClockAdvance(c.lavoroDopo);
        EXPECT_EQ(ClockRestoPasso(inizio, c.passo), c.resto);
        EXPECT_EQ(ClockRestoAttesa(inizio, 10), c.pausa);
    }
    // A look at a handle, or a wait on one already signalled, lasts nothing.
    SetEvent(attesa.Evento());
    const uint32_t attese = ClockAttese();
    EXPECT_TRUE(ClockAttendiOggetto(attesa.Evento(), 0));
    EXPECT_TRUE(ClockAttendiOggetto(attesa.Evento(), 1000));
    EXPECT_EQ(ClockAttese(), attese);
    ClockUseManual(false);
}

// A wait the system refuses returns at once and rested nothing: a loop
// whose only wait is such a one spins, and must not count as resting.
TEST(Clock, AWaitTheSystemRefusesCountsNoRest) {
    // The wait also waits on the thread's message queue, whose handle is
    // made on the first such wait: made now, it cannot take the closed
    // handle's place.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_SENDMESSAGE);
    HANDLE chiuso = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(chiuso, nullptr);
    ASSERT_TRUE(CloseHandle(chiuso));
    const uint32_t attese = ClockAttese(), riposo = ClockRiposo();
    EXPECT_FALSE(ClockAttendiOggetto(chiuso, 5000));
    EXPECT_EQ(ClockAttese(), attese);
    EXPECT_EQ(ClockRiposo(), riposo);
    // A wait that ran its time, beside it, is one.
    HANDLE mai = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(mai, nullptr);
    EXPECT_FALSE(ClockAttendiOggetto(mai, 20));
    EXPECT_EQ(ClockAttese(), attese + 1);
    CloseHandle(mai);
}

// The run's observer of rests sees each rest once, with the caller of the
// clock's routine that rested: the loop that asked for it, never the clock.
std::vector<const void*> Osservati;
void OsservaChiamante(const void* chiamante, uint32_t) { Osservati.push_back(chiamante); }
HANDLE MaiSegnalato = nullptr;
// Each rests from a place of its own, and goes on after it (no tail call).
__attribute__((noinline)) void AttendeOggetto() {
    ClockAttendiOggetto(MaiSegnalato, 20);
    asm volatile("");
}
__attribute__((noinline)) void RiposaRispondendo() {
    ClockRiposaRispondendo(20);
    asm volatile("");
}
__attribute__((noinline)) void AttendeInput() {
    ClockAttendiInput(20);
    asm volatile("");
}
__attribute__((noinline)) void Dorme() {
    ClockSleep(20);
    asm volatile("");
}
bool Dentro(const void* indirizzo, void (*funzione)()) {
    const char* p = static_cast<const char*>(indirizzo);
    const char* f = reinterpret_cast<const char*>(funzione);
    return p > f && p < f + 256;
}

TEST(Clock, EveryRestIsObservedOnceFromTheCallerOfTheClocksRoutine) {
    struct Caso {
        const char* nome;
        void (*riposa)();
    };
    const Caso casi[] = {
        {"a wait on a handle", AttendeOggetto},
        {"a sleep that answers what is sent", RiposaRispondendo},
        {"a rest until input", AttendeInput},
        {"a sleep", Dorme},
    };
    MaiSegnalato = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ClockOsservaRiposi(OsservaChiamante);
    for (const bool manuale : {true, false}) {
        ClockUseManual(manuale, 1000);
        for (const Caso& c : casi) {
            SCOPED_TRACE(std::string(c.nome) + (manuale ? " on the manual clock" : " on the real clock"));
            Osservati.clear();
            const uint32_t attese = ClockAttese();
            c.riposa();
            EXPECT_EQ(ClockAttese() - attese, 1u);
            ASSERT_EQ(Osservati.size(), 1u);
            EXPECT_TRUE(Dentro(Osservati[0], c.riposa)) << Osservati[0] << " from " << reinterpret_cast<void*>(c.riposa);
        }
    }
    ClockOsservaRiposi(nullptr);
    ClockUseManual(false);
    CloseHandle(MaiSegnalato);
}

// 1000 ms is a tick of the 15.625 ms timer.
TEST(Clock, TheTimerStepSeamEndsEverySleepAtTheTimersNextTickAndCountsWhatWasAsked) {
    struct Caso {
        const char* nome;
        uint32_t lavoro;  // before the first sleep
        std::vector<uint32_t> sonni;
        uint32_t trascorsi;
    };
    const Caso casi[] = {
        {"a yield lets no time pass", 0, {0}, 0},
        {"a short sleep lasts a step", 0, {1}, 15},
        {"eight steps make 125 ms", 0, {1, 1, 1, 1, 1, 1, 1, 1}, 125},
        {"a sleep of a step and a bit lasts two", 0, {16, 16, 16, 16, 16, 16, 16, 16}, 250},
        {"a whole step stays one", 0, {15, 15, 15, 15, 15, 15, 15, 15}, 125},
        {"a sleep begun between ticks ends at the next", 5, {1}, 15},
        {"and one that asks past it at the one after", 5, {11}, 31},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ClockUseManual(true, 1000);
        ClockAdvance(c.lavoro);
        ClockPassoTimer(true);
        const uint32_t riposo = ClockRiposo();
        uint32_t chiesti = 0;
        for (uint32_t ms : c.sonni) {
            ClockSleep(ms);
            chiesti += ms;
        }
        EXPECT_EQ(ClockTick() - 1000, c.trascorsi);
        EXPECT_EQ(ClockRiposo() - riposo, chiesti);
        ClockPassoTimer(false);
        const uint32_t spento = ClockTick();
        ClockSleep(7);
        EXPECT_EQ(ClockTick() - spento, 7u) << "off, a sleep lasts what it asks";
    }
    ClockUseManual(false);
}

// A loop that takes <lavoro> ms of work each pass and sleeps what its
// schedule says: the tick at the start of each pass.
std::vector<uint32_t> PassiInCadenza(Cadenza& cadenza, size_t passi, uint32_t lavoro) {
    std::vector<uint32_t> inizi;
    for (size_t i = 0; i < passi; ++i) {
        const uint32_t inizio = ClockTick();
        inizi.push_back(inizio);
        ClockAdvance(lavoro);
        ClockSleep(cadenza.Resto(inizio));
    }
    return inizi;
}

TEST(Clock, ACadenzaDuesEachStepOnePaceAfterTheLastWasDue) {
    struct Caso {
        const char* nome;
        PassoFrazione passo;
        bool passiTimer;
        uint32_t lavoro;
        size_t passi;
        uint32_t ultimo;  // the last pass's start from the first's
    };
    const Caso casi[] = {
        {"exact sleeps", {40, 1}, false, 3, 26, 1000},
        {"sleeps of whole timer steps", {40, 1}, true, 3, 26, 1000},
        {"60 a second", {1000, 60}, false, 0, 61, 1000},
        {"60 a second on whole timer steps", {1000, 60}, true, 1, 61, 1000},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ClockUseManual(true, 5000);
        ClockPassoTimer(c.passiTimer);
        Cadenza cadenza(c.passo);
        const std::vector<uint32_t> inizi = PassiInCadenza(cadenza, c.passi, c.lavoro);
        ClockPassoTimer(false);
        // Late by less than a timer step, never early.
        EXPECT_GE(inizi.back() - inizi.front(), c.ultimo);
        EXPECT_LT(inizi.back() - inizi.front(), c.ultimo + 16);
    }
    ClockUseManual(false);
}

TEST(Clock, ACadenzaKeepsTheSlowMachineRuleAndStartsAgainRatherThanRace) {
    ClockUseManual(true, 5000);
    {
        // Work of 30 ms in a pace of 10: half of it rested each pass, and
        // the schedule starts again instead of owing the steps it missed.
        Cadenza cadenza(10);
        const std::vector<uint32_t> inizi = PassiInCadenza(cadenza, 6, 30);
        for (size_t i = 1; i < inizi.size(); ++i) EXPECT_EQ(inizi[i] - inizi[i - 1], 45u) << i;
        // The machine is quick again: the pace comes back from there.
        const std::vector<uint32_t> dopo = PassiInCadenza(cadenza, 4, 0);
        for (size_t i = 1; i < dopo.size(); ++i) EXPECT_EQ(dopo[i] - dopo[i - 1], 10u) << i;
    }
    {
        // A pass woken early, by input, rests to the same due time.
        Cadenza cadenza(100);
        const uint32_t inizio = ClockTick();
        EXPECT_EQ(cadenza.Resto(inizio), 100u);
        ClockAdvance(30);
        EXPECT_EQ(cadenza.Resto(ClockTick()), 70u);
        ClockAdvance(70);
        EXPECT_EQ(cadenza.Resto(ClockTick()), 100u);
    }
    ClockUseManual(false);
}

// A menu whose drawing takes as long as its blink timer finds the timer due
// again at every rest: the rest must still last, or the menu keeps a core.
TEST(Clock, AnInputRestIsNotEndedByATimerThatIsDue) {
    ClockUseManual(false);
    const UINT_PTR timer = SetTimer(nullptr, 0, 1, nullptr);
    ASSERT_NE(timer, 0u);
    // The menu's pass takes the timer's message, then draws longer than the
    // timer's interval, without looking at its queue.
    MSG m;
    while (!PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) Sleep(1);
    Sleep(30);
    const DWORD inizio = GetTickCount();
    ClockAttendiInput(200);
    const DWORD riposato = GetTickCount() - inizio;
    KillTimer(nullptr, timer);
    while (PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
    EXPECT_GE(riposato, 150u);
}

TEST(Clock, TheSlowMachineSeamMakesEveryReadOfTheTickWorkOnItsOwnThreadOnly) {
    ClockUseManual(true, 1000);
    ClockLavoroPerLettura(30);
    const uint32_t inizio = ClockTick();
    EXPECT_EQ(inizio, 1000u);
    EXPECT_EQ(ClockTick(), 1030u);
    // The routine's read ends the step: 60 ms of work, nothing more.
    EXPECT_EQ(ClockRestoPasso(inizio, 10), 30u);
    uint32_t altroThread = 0;
    std::thread([&] { altroThread = ClockTick(); }).join();
    EXPECT_EQ(altroThread, 1060u);
    EXPECT_EQ(ClockTick(), 1060u);
    ClockLavoroPerLettura(0);
    EXPECT_EQ(ClockTick(), 1090u);
    EXPECT_EQ(ClockTick(), 1090u);
    ClockUseManual(false);
}

TEST(Forms, InstanceNameIsTheSameForEverySpellingOfTheProgramPath) {
    CartellaProva dir{"ist"};
    const std::string cartella = dir / "Tomb Raider Level Editor";
    const std::string lungo = cartella + "\\Ludovane Level Launcher.exe";
    ASSERT_TRUE(CreateDirectoryA(cartella.c_str(), nullptr));
    ASSERT_TRUE(ScriviFileProva(lungo, "MZ"));
    char corto[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameA(lungo.c_str(), corto, MAX_PATH), 0u);
    ASSERT_EQ(std::string(corto).find("Launcher"), std::string::npos) << corto;
    std::string minuscolo = lungo;
    for (char& c : minuscolo) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    const std::string nome = NomeIstanza(lungo);
    for (const std::string& altro :
         {std::string(corto), minuscolo, cartella + "\\..\\Tomb Raider Level Editor\\Ludovane Level Launcher.exe"})
        EXPECT_EQ(NomeIstanza(altro), nome) << altro;
    EXPECT_NE(NomeIstanza(dir / "Ludovane.exe"), nome);
    EXPECT_LT(nome.size(), static_cast<size_t>(MAX_PATH));
    EXPECT_EQ(nome.find('\\'), std::string::npos) << "a backslash would name a namespace";
}

}  // namespace
