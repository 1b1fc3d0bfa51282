// The movie window under Wine: small AVI movies of our own play full screen
// through the platform's MCI, each frame seen as the player draws it while
// the window runs modally.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "gamerun/MediaDispatcher.h"
#include "media/MovieWindow.h"
#include "tests/media/KeyPresses.h"
#include "tests/media/MediaWindowFixture.h"
#include "tests/media/MovieFiles.h"
#include "tests/support/ImportPatch.h"
#include "tests/support/TestProcesses.h"
#include "tests/support/TestWaits.h"

namespace {

constexpr COLORREF Rosso = RGB(255, 0, 0);
constexpr COLORREF Blu = RGB(0, 0, 255);

// The frames the system's player draws, seen in its own drawing call rather
// than sampled from the screen, so that none is missed however slowly the
// test's threads run: 'R' and 'B' for a frame of the movie's two colours
// drawn over the screen's centre in a window that shows it, each run of
// equal frames once.
class Campionatore {
public:
    // <escape> presses Escape at the first red frame and holds the player
    // on it until the key has reached the movie's window.
    explicit Campionatore(bool escape = false) : escape_(escape) {
        pronto_ = Aggancia() && (!escape_ || (premi_ = FinestraPremi()) != nullptr);
        MediaPlayer& p = DialogMovie().MediaPlayer1;
        tasto_ = p.KeyDown;
        p.KeyDown = [this](int16_t codice, int16_t shift) {
            if (codice == VK_ESCAPE) raggiunto_ = true;
            if (tasto_) tasto_(codice, shift);
        };
        attivo = this;
    }
    ~Campionatore() {
        attivo = nullptr;
        DialogMovie().MediaPlayer1.KeyDown = tasto_;
        if (premi_) DestroyWindow(premi_);
    }
    Campionatore(const Campionatore&) = delete;
    Campionatore& operator=(const Campionatore&) = delete;
    // The player's drawing call is watched: without it nothing is seen.
    bool Pronto() const { return pronto_; }
    std::string Sequenza() {
        std::lock_guard<std::mutex> l(m_);
        return sequenza_;
    }
    // Escape had reached the window while the player held the red frame.
    bool EscapeRaggiunto() const { return raggiunto_; }

private:
    using FnStretch = int(WINAPI*)(HDC, int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*, UINT,
                                   DWORD);
    using FnAttesa = DWORD(WINAPI*)(DWORD, const HANDLE*, BOOL, DWORD);
    // The player's drivers draw each frame with StretchDIBits and wait for
    // the next one with WaitForMultipleObjects: their imports of them call
    // ours, once for the whole test program, and ours call the system's.
    static bool Aggancia() {
        static const bool agganciato = [] {
            LoadLibraryA("mciavi32.dll");
            bool uno = false;
            for (const char* modulo : {"mciavi32.dll", "msvfw32.dll"})
                if (HMODULE h = GetModuleHandleA(modulo)) {
                    uno |= SostituisciImport(h, "gdi32.dll", "StretchDIBits", reinterpret_cast<void*>(&StretchVisto),
                                             reinterpret_cast<void**>(&stretchVero));
                    SostituisciImport(h, "kernel32.dll", "WaitForMultipleObjects", reinterpret_cast<void*>(&AttesaVista),
                                      reinterpret_cast<void**>(&attesaVera));
                }
            return uno;
        }();
        return agganciato;
    }
    static int WINAPI StretchVisto(HDC dc, int xd, int yd, int ld, int ad, int xs, int ys, int ls, int as,
                                   const void* bit, const BITMAPINFO* info, UINT uso, DWORD rop) {
        const int r = stretchVero(dc, xd, yd, ld, ad, xs, ys, ls, as, bit, info, uso, rop);
        if (Campionatore* c = attivo) c->Disegnato(dc, xd, yd, ld, ad);
        return r;
    }
    // The player's thread waits for the next frame having let its device go:
    // the window's thread can answer meanwhile, so the hold is made here.
    static DWORD WINAPI AttesaVista(DWORD n, const HANDLE* oggetti, BOOL tutti, DWORD ms) {
        Campionatore* c = attivo;
        if (c && c->trattieni_ && c->filoFinestra_ != GetCurrentThreadId()) {
            // Bounded: a key that never comes fails the test on its checks.
            AttendiStato([c] { return c->raggiunto_.load(); }, 20000);
            c->trattieni_ = false;
        }
        return attesaVera(n, oggetti, tutti, ms);
    }
    // On the player's thread, as it draws a frame.
    void Disegnato(HDC dc, int x, int y, int larghezza, int altezza) {
        POINT origine{};
        if (!GetDCOrgEx(dc, &origine)) return;
        const int cx = GetSystemMetrics(SM_CXSCREEN) / 2 - origine.x, cy = GetSystemMetrics(SM_CYSCREEN) / 2 - origine.y;
        if (cx < std::min(x, x + larghezza) || cx >= std::max(x, x + larghezza) || cy < std::min(y, y + altezza) ||
            cy >= std::max(y, y + altezza))
            return;
        // Read back where the window shows: a hidden window shows nothing.
        const COLORREF c = GetPixel(dc, cx, cy);
        const char k = c == Rosso ? 'R' : c == Blu ? 'B' : 0;
        if (!k) return;
        {
            std::lock_guard<std::mutex> l(m_);
            if (sequenza_.empty() || sequenza_.back() != k) sequenza_ += k;
        }
        if (escape_ && !premuto_ && k == 'R') {
            premuto_ = true;
            trattieni_ = true;
            PostMessageA(premi_, MsgPremi, 0, 0);
        }
    }
    // Keys go to the foreground window's focus as the key is sent: the player
    // can draw a frame once the movie's window shows, before the showing has
    // made it the foreground window and given the player the focus. So the
    // key is sent by the window's own thread from its modal loop, which it
    // enters only once the showing is done.
    static constexpr UINT MsgPremi = WM_APP + 7;
    static HWND FinestraPremi() {
        static const bool registrata = [] {
            WNDCLASSA c{};
            c.lpfnWndProc = Premi;
            c.hInstance = GetModuleHandleA(nullptr);
            c.lpszClassName = "ProvaPremiEscape";
            return RegisterClassA(&c) != 0;
        }();
        return registrata ? CreateWindowExA(0, "ProvaPremiEscape", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                            GetModuleHandleA(nullptr), nullptr)
                          : nullptr;
    }
    static LRESULT CALLBACK Premi(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg != MsgPremi) return DefWindowProcA(h, msg, wp, lp);
        tasti::Tasto(VK_ESCAPE, true);
        tasti::Tasto(VK_ESCAPE, false);
        return 0;
    }
    static inline FnStretch stretchVero = nullptr;
    static inline FnAttesa attesaVera = nullptr;
    static inline std::atomic<Campionatore*> attivo{nullptr};
    bool escape_;
    bool pronto_ = false;
    bool premuto_ = false;
    HWND premi_ = nullptr;
    // The player's thread is held on the red frame until Escape reaches the
    // window, whose thread (the test's, which shows it) draws a frame too
    // when the window is painted.
    std::atomic<bool> trattieni_{false};
    const DWORD filoFinestra_ = GetCurrentThreadId();
    std::atomic<bool> raggiunto_{false};
    std::function<void(int16_t, int16_t)> tasto_;
    std::mutex m_;
    std::string sequenza_;
};

// Runs <azione> on the test's own thread, inside the window's modal loop,
// every <ms> until it returns false.
class Ripetuto {
public:
    Ripetuto(UINT ms, std::function<bool()> azione) {
        corrente = std::move(azione);
        id_ = SetTimer(nullptr, 0, ms, Scatta);
    }
    ~Ripetuto() {
        KillTimer(nullptr, id_);
        corrente = nullptr;
    }

private:
    static void CALLBACK Scatta(HWND, UINT, UINT_PTR id, DWORD) {
        if (corrente && !corrente()) {
            KillTimer(nullptr, id);
            corrente = nullptr;
        }
    }
    static inline std::function<bool()> corrente;
    UINT_PTR id_;
};

// The player's own window cannot be made while this lives.
class SenzaFinestraPlayer {
public:
    SenzaFinestraPlayer() : gancio_(SetWindowsHookExA(WH_CBT, Gancio, nullptr, GetCurrentThreadId())) {}
    ~SenzaFinestraPlayer() { UnhookWindowsHookEx(gancio_); }
    bool Pronto() const { return gancio_ != nullptr; }

private:
    static LRESULT CALLBACK Gancio(int codice, WPARAM wp, LPARAM lp) {
        char classe[64] = {};
        if (codice == HCBT_CREATEWND && GetClassNameA(reinterpret_cast<HWND>(wp), classe, sizeof classe) &&
            std::string(classe) == "LudovaneMoviePlayer")
            return 1;
        return CallNextHookEx(nullptr, codice, wp, lp);
    }
    HHOOK gancio_;
};

HWND FinestraPlayer() { return FindWindowExA(DialogMovie().hWnd(), nullptr, "LudovaneMoviePlayer", nullptr); }

class FinestraFilmato : public ProvaFinestraMedia {
protected:
    void SetUp() override {
        ProvaFinestraMedia::SetUp();
        MediaCorrente.TypeFlags = BitMovie;
        MediaCorrente.MediaCode = 7;
    }
    // The movie written into the store folder and named by the media.
    std::string Poni(const std::string& nome, const std::string& byte) {
        const std::string percorso = store / nome;
        EXPECT_TRUE(ScriviFileProva(percorso, byte));
        MediaCorrente.MediaFile = percorso;
        return percorso;
    }
    // As the dispatcher shows a movie.
    static bool Mostra() {
        Dialog_Movie& f = DialogMovie();
        if (f.ImpostaValori(false, false)) f.MostraModale();
        return f.Risultato;
    }
};

TEST_F(FinestraFilmato, TheMoviePlaysFullScreenToItsEnd) {
    Poni("clip.avi", filmati::AviDueColori(Rosso, Blu, 0.5));
    Campionatore c;
    ASSERT_TRUE(c.Pronto());
    EXPECT_TRUE(Mostra());
    EXPECT_EQ(c.Sequenza(), "RB");
    EXPECT_FALSE(DialogMovie().AbortEscape);
    EXPECT_FALSE(DialogMovie().Loaded());
    EXPECT_TRUE(HaRiga("Resize Media Player screen (" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " X " +
                       std::to_string(GetSystemMetrics(SM_CYSCREEN)) + ")"));
}

TEST_F(FinestraFilmato, EscapeEndsTheMovieOnlyWhenTheMediaAllowsIt) {
    const struct {
        int32_t opzioni;
        const char* sequenza;
        bool abort;
    } casi[] = {{EscapeBreaks, "R", true}, {0, "RB", false}};
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.opzioni);
        Poni("clip.avi", filmati::AviDueColori(Rosso, Blu, 1.0));
        MediaCorrente.Options = caso.opzioni;
        Campionatore c(true);
        ASSERT_TRUE(c.Pronto());
        EXPECT_TRUE(Mostra());
        EXPECT_TRUE(c.EscapeRaggiunto()) << "no Escape reached the movie while it played";
        EXPECT_EQ(c.Sequenza(), caso.sequenza);
        EXPECT_EQ(DialogMovie().AbortEscape, caso.abort);
    }
}

TEST_F(FinestraFilmato, RepeatPlaysTheMovieThatManyTimes) {
    const struct {
        int32_t repeat;
        const char* sequenza;
    } casi[] = {{0, "RB"}, {1, "RB"}, {3, "RBRBRB"}};
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.repeat);
        Poni("clip.avi", filmati::AviDueColori(Rosso, Blu, 0.3));
        MediaCorrente.Repeat = caso.repeat;
        Campionatore c;
        ASSERT_TRUE(c.Pronto());
        EXPECT_TRUE(Mostra());
        EXPECT_EQ(c.Sequenza(), caso.sequenza);
    }
}

TEST_F(FinestraFilmato, WaitAfterMovieHoldsTheEndForItsSeconds) {
    for (const bool attesa : {true, false}) {
        SCOPED_TRACE(attesa);
        Poni("clip.avi", filmati::AviDueColori(Rosso, Blu, 0.2));
        MediaCorrente.Options = attesa ? WaitAfterMovie : 0;
        MediaCorrente.EndWait = 7;
        const uint32_t prima = ClockTick();
        EXPECT_TRUE(Mostra());
        EXPECT_EQ(ClockTick() - prima >= 7000, attesa);
    }
}

// The wait after the movie lets the window answer, ends with Escape when the
// media allows it, and holds an absurd EndWait to its bound of 600 s (no
// 32-bit wrap of its milliseconds to 49.7 days). A close from outside ends
// it too, and the movie, played to its end, is no failure.
TEST_F(FinestraFilmato, TheWaitAfterTheMovieAnswersEndsWithEscapeAndIsBounded) {
    const struct {
        const char* nome;
        int32_t opzioni;
        int32_t endWait;
        bool escape;  // an Escape reaches the player 2 s or more into the wait
        bool abort;
        bool chiusa = false;  // or the window is closed from outside then
    } casi[] = {
        {"escape allowed", WaitAfterMovie | EscapeBreaks, 600, true, true},
        {"escape not allowed", WaitAfterMovie, 600, true, false},
        {"absurd", WaitAfterMovie, INT32_MAX, false, false},
        {"absurd, escape allowed", WaitAfterMovie | EscapeBreaks, 2147484, false, false},
        {"closed from outside", WaitAfterMovie, 600, false, false, true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        Poni("clip.avi", filmati::AviDueColori(Rosso, Blu, 0.2));
        MediaCorrente.Options = c.opzioni;
        MediaCorrente.EndWait = c.endWait;
        const uint32_t prima = ClockTick();
        // The movie plays on a clock that stands still; only the wait moves
        // it, and a timer of the thread fires only where the wait lets the
        // window's events run.
        uint32_t risposto = 0;
        Ripetuto tasto(USER_TIMER_MINIMUM, [&] {
            if (ClockTick() - prima < 2000) return true;
            risposto = ClockTick() - prima;
            if (c.escape) PostMessageA(FinestraPlayer(), WM_KEYDOWN, VK_ESCAPE, 1);
            if (c.chiusa) PostMessageA(DialogMovie().hWnd(), WM_CLOSE, 0, 0);
            return false;
        });
        EXPECT_TRUE(Mostra());
        const uint32_t durata = ClockTick() - prima;
        EXPECT_GE(risposto, 2000u);
        if (c.abort || c.chiusa) {
            EXPECT_LE(durata, risposto + 100);
        } else {
            EXPECT_GE(durata, 600000u);
            EXPECT_LE(durata, 600100u);
        }
        EXPECT_EQ(DialogMovie().AbortEscape, c.abort);
        EXPECT_FALSE(DialogMovie().Loaded());
        EXPECT_EQ(HaRigaCheInizia("ERROR: wait after movie of "), c.endWait > 600);
    }
}

TEST_F(FinestraFilmato, TheWatchdogLimitCountsEveryPlayAsked) {
    const struct {
        double durata;
        int32_t volte;
        int32_t limite;
    } casi[] = {{10.4, 1, 15},          {3, 1, 4},         {3, 0, 4},
                {10.4, 3, 45},          {2, 2, 6},         {0.4, 1, 0},
                // Past 32 bits the movie is never cut.
                {10.4, INT32_MAX, INT32_MAX}, {2, 715827883, INT32_MAX}, {1e12, 1, INT32_MAX}};
    for (const auto& c : casi) {
        SCOPED_TRACE(std::to_string(c.durata) + " x " + std::to_string(c.volte));
        EXPECT_EQ(Dialog_Movie::LimiteWatchdog(c.durata, c.volte), c.limite);
    }
}

TEST_F(FinestraFilmato, AStalledMovieIsClosedByTheWatchdogAsAFailure) {
    Poni("clip.avi", filmati::AviDueColori(Rosso, Blu, 2.0));
    // The program's clock jumps past the limit while the movie plays.
    Ripetuto salto(200, [] {
        ClockAdvance(10000);
        return false;
    });
    EXPECT_FALSE(Mostra());
    EXPECT_FALSE(DialogMovie().Loaded());
}

// The player has no window of its own to show the movie in: neither a
// length nor an end comes, and no key reaches it, so Escape cannot help.
TEST_F(FinestraFilmato, APlayerThatTellsNoLengthIsClosedAsAFailure) {
    for (const int32_t opzioni : std::initializer_list<int32_t>{0, EscapeBreaks}) {
        SCOPED_TRACE(opzioni);
        AzzeraLog();
        Poni("clip.avi", filmati::AviDueColori(Rosso, Blu, 2.0));
        MediaCorrente.Options = opzioni;
        SenzaFinestraPlayer senza;
        ASSERT_TRUE(senza.Pronto());
        // The program's clock runs fast; a window that never closes by
        // itself is closed from outside, so that the test ends.
        bool chiusaDaFuori = false;
        int passi = 0;
        Ripetuto salto(100, [&] {
            ClockAdvance(5000);
            if (++passi < 200) return true;
            chiusaDaFuori = true;
            PostMessageA(DialogMovie().hWnd(), WM_CLOSE, 0, 0);
            return false;
        });
        EXPECT_FALSE(Mostra());
        EXPECT_FALSE(chiusaDaFuori);
        EXPECT_FALSE(DialogMovie().Loaded());
        EXPECT_TRUE(HaRiga("Error: the media player has told no length of the movie in 15 seconds: " +
                           MediaCorrente.MediaFile));
    }
}

// On the program's clock: the system's player draws every frame however
// late, so on a slow machine a movie plays longer than its length in real
// time.
TEST_F(FinestraFilmato, ARepeatedMovieIsNotCutShortByOnePlaysLimit) {
    // One second a play: one play's limit is 2 s, three plays' 4 s.
    Poni("clip.avi", filmati::AviDueColori(Rosso, Blu, 0.5));
    MediaCorrente.Repeat = 3;
    // Once the window shows, the clock stands at 3 s for the rest of the plays.
    Ripetuto salto(50, [] {
        if (!DialogMovie().Loaded() || !IsWindowVisible(DialogMovie().hWnd())) return true;
        ClockAdvance(3000);
        return false;
    });
    Campionatore c;
    ASSERT_TRUE(c.Pronto());
    EXPECT_TRUE(Mostra());
    EXPECT_EQ(c.Sequenza(), "RBRBRB");
}

// Paused as soon as it plays, the movie plays again by the time the window
// has answered the pause's own notice.
TEST_F(FinestraFilmato, APausedMoviePlaysOnAtOnce) {
    Poni("clip.avi", filmati::AviDueColori(Rosso, Blu, 0.5));
    MediaPlayer& p = DialogMovie().MediaPlayer1;
    const std::function<void(int32_t, int32_t)> finestra = p.PlayStateChange;
    struct Rimetti {
        MediaPlayer& p;
        std::function<void(int32_t, int32_t)> f;
        ~Rimetti() { p.PlayStateChange = f; }
    } rimetti{p, finestra};
    int32_t statoDopo = -1;
    bool messaInPausa = false;
    p.PlayStateChange = [&](int32_t vecchio, int32_t nuovo) {
        if (finestra) finestra(vecchio, nuovo);
        if (nuovo == MediaPlayer::InRiproduzione && !messaInPausa) {
            messaInPausa = true;
            p.Pause();
        } else if (vecchio == MediaPlayer::InRiproduzione && nuovo == MediaPlayer::InPausa) {
            statoDopo = p.PlayState();
            // A movie left paused would hold the window for ever.
            if (statoDopo != MediaPlayer::InRiproduzione) PostMessageA(DialogMovie().hWnd(), WM_CLOSE, 0, 0);
        }
    };
    Campionatore c;
    ASSERT_TRUE(c.Pronto());
    EXPECT_TRUE(Mostra());
    EXPECT_TRUE(messaInPausa);
    EXPECT_EQ(statoDopo, MediaPlayer::InRiproduzione);
    EXPECT_EQ(c.Sequenza(), "RB");
}

TEST_F(FinestraFilmato, OnlyACloseFromOutsideEndsTheMovieAndItIsAFailure) {
    Poni("clip.avi", filmati::AviDueColori(Rosso, Blu, 1.5));
    // The result of an earlier movie must not be reported for this one.
    DialogMovie().Risultato = true;
    bool visibileDopoMenu = false;
    int passi = 0;
    Ripetuto chiusure(200, [&] {
        HWND h = DialogMovie().hWnd();
        if (passi++ == 0) {
            SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
            visibileDopoMenu = IsWindow(h) && IsWindowVisible(h);
            return true;
        }
        PostMessageA(h, WM_CLOSE, 0, 0);
        return false;
    });
    EXPECT_FALSE(Mostra());
    EXPECT_TRUE(visibileDopoMenu);
    EXPECT_TRUE(HaRiga("Required to close program from task manager"));
    EXPECT_EQ(FinestraPlayer(), nullptr);
}

TEST_F(FinestraFilmato, AMissingOrDamagedMovieFailsTheMedia) {
    const struct {
        const char* nome;
        const char* contenuto;
        const char* riga;
    } casi[] = {{"missing.avi", nullptr, "ERROR: Not found file: "},
                {"damaged.avi", "RIFF\x10\x00\x00\x00" "AVI LIST not a movie", nullptr}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        if (c.contenuto)
            Poni(c.nome, c.contenuto);
        else
            MediaCorrente.MediaFile = store / c.nome;
        bool escape = true, errore = false;
        EXPECT_FALSE(ShowMedia(escape, errore));
        EXPECT_TRUE(errore);
        EXPECT_FALSE(escape);
        EXPECT_TRUE(HaRiga("ERROR: loading movie: " + MediaCorrente.MediaFile));
        if (c.riga) {
            EXPECT_TRUE(HaRigaCheInizia(c.riga));
        }
        EXPECT_FALSE(DialogMovie().Loaded());
    }
}

TEST_F(FinestraFilmato, VerifyModeOpensTheMovieUnseenAfterTheDownloadMessage) {
    const struct {
        const char* nome;
        std::string contenuto;
        bool risultato;
    } casi[] = {{"good.avi", filmati::AviDueColori(Rosso, Blu, 1.0), true},
                {"bad.avi", std::string("RIFF\x10\x00\x00\x00" "AVI LIST not a movie", 28), false}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        const std::string percorso = Poni(c.nome, c.contenuto);
        Dialog_Movie& f = DialogMovie();
        f.MessaggioDownload.clear();
        f.DurataFilmato = -1;
        {
            Osservatore osservatore(store.Percorso(), "OK", 1, GetCurrentProcessId());
            EXPECT_TRUE(f.ImpostaValori(true, false));
            const std::vector<BoxRegistrato> boxes = osservatore.Boxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].testo,
                      "Please open your internet connection NOW\r\nIt's necessary download a codec for current movie\r\n"
                      "WARNING: Click [OK] button in this window ONLY after you opened internet connection");
        }
        EXPECT_EQ(f.Risultato, c.risultato);
        EXPECT_FALSE(f.Loaded());
        EXPECT_TRUE(HaRiga("Verify video codec for movie: " + percorso));
        EXPECT_TRUE(HaRiga("Try automatic download with media player ocx"));
        EXPECT_EQ(HaRiga("Codec video ok"), c.risultato);
        if (c.risultato) {
            EXPECT_NEAR(f.DurataFilmato, 2.0, 0.15);
        } else {
            EXPECT_TRUE(HaRigaCheInizia("Error: missing video codec. Error from MediaPlayer.OCX: "));
        }
    }
}

}  // namespace
