// The letters the guardian captures: the words, the 2-second rule, the
// filter both hooks share, and the real low-level hook fed by SendInput on
// its own thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/MediaConfig.h"
#include "core/SharedState.h"
#include "platform/Clock.h"
#include "platform/KeyDriver.h"
#include "runservices/CheatCapture.h"
#include "runservices/Desktop.h"
#include "runservices/GameFocus.h"
#include "runservices/KeyboardHook.h"
#include "runservices/LoggerClient.h"
#include "runservices/RunState.h"
#include "platform/Forms.h"
#include "tests/support/KeySpy.h"
#include "tests/support/LogSoFar.h"
#include "tests/support/ProcessThreads.h"

namespace {

class CatturaTasti : public testing::Test {
protected:
    void SetUp() override {
        log_ = std::make_unique<LogDiProva>();
        StatoGioco = 0;
        ModificheAvvio = 0;
        FinestraSplash = -1;
        FinestraMediaTitoli = -1;
        StrutturaLogger = StatoLogger{};
        AzzeraCatturaTasti();
        SospensioniHook = 0;
    }
    void TearDown() override {
        RimuoviHookTastiera();
        SospensioniHook = 0;
        HookSospesoStandBy = false;
        HookTastieraChiuso = false;
        AzzeraCatturaTasti();
        StatoGioco = 0;
        FinestraSplash = -1;
        FinestraMediaTitoli = -1;
        StrutturaLogger = StatoLogger{};
        log_.reset();
    }
    std::unique_ptr<LogDiProva> log_;
};

struct Lettera {
    char c;
    uint32_t pausa;  // ms before it
};

TEST_F(CatturaTasti, TypedLettersAndPausesFindTheWatchedWords) {
    struct Caso {
        const char* nome;
        int32_t bit;
        std::vector<Lettera> lettere;
        const char* catturati;
        const char* trucco;
    };
    const std::vector<Caso> casi{
        {"dozy, pauses up to 2 s", GuardiaDozy, {{'D', 0}, {'O', 1900}, {'Z', 1999}, {'Y', 2000}}, "DOZY", "DOZY"},
        {"dozy, over 2 s before Y", GuardiaDozy, {{'D', 0}, {'O', 100}, {'Z', 100}, {'Y', 2001}}, "Y", ""},
        {"dozy in lower case", GuardiaDozy, {{'d', 0}, {'o', 10}, {'z', 10}, {'y', 10}}, "dozy", "DOZY"},
        {"dozy not watched", GuardiaGuns, {{'D', 0}, {'O', 10}, {'Z', 10}, {'Y', 10}}, "DOZY", ""},
        {"dozy after other letters", GuardiaDozy, {{'A', 0}, {'B', 10}, {'D', 10}, {'O', 10}, {'Z', 10}, {'Y', 10}},
         "ABDOZY", "DOZY"},
        {"GG is one G", GuardiaGuns, {{'G', 0}, {'g', 10}}, "G", ""},
        {"G then U", GuardiaGuns, {{'G', 0}, {'U', 10}}, "GU", "GUNS"},
        {"G, pause, U", GuardiaGuns, {{'G', 0}, {'U', 2500}}, "U", ""},
        {"HELLO, help watched", GuardiaHelp, {{'H', 0}, {'E', 10}, {'L', 10}, {'L', 10}, {'O', 10}}, "HE", "HELP"},
        {"HELLO, help not watched", GuardiaDozy, {{'H', 0}, {'E', 10}, {'L', 10}, {'L', 10}, {'O', 10}}, "HELO", ""},
        {"two of WEAPONS", GuardiaWeapons, {{'W', 0}, {'E', 10}}, "WE", ""},
        {"three of WEAPONS", GuardiaWeapons, {{'W', 0}, {'E', 10}, {'X', 10}, {'A', 10}}, "WEXA", "WEAPONS"},
        {"the last 7 letters", 0, {{'A', 0}, {'B', 1}, {'C', 1}, {'D', 1}, {'E', 1}, {'F', 1}, {'G', 1}, {'H', 1}, {'I', 1}},
         "CDEFGHI", ""},
        {"every word forbidden but none inherited", NoInheritCheat | GuardiaDozy,
         {{'D', 0}, {'O', 10}, {'Z', 10}, {'Y', 10}}, "DOZY", ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraCatturaTasti();
        StatoGioco = c.bit;
        for (const Lettera& l : c.lettere) {
            ClockAdvance(l.pausa);
            std::string lettera(1, l.c);
            AggiungiTastoCatturato(lettera);
        }
        EXPECT_EQ(TastiCatturati, c.catturati);
        EXPECT_EQ(TruccoRilevato, c.trucco);
    }
}

TEST_F(CatturaTasti, EachLetterIsLoggedAndAFoundWordStopsTheCapture) {
    StatoGioco = GuardiaGuns;
    for (char c : std::string("GUX")) {
        std::string lettera(1, c);
        AggiungiTastoCatturato(lettera);
    }
    EXPECT_EQ(TastiCatturati, "GU");
    EXPECT_EQ(VolteRigaLog("Last captured keys by guardian: \"G\""), 1u);
    EXPECT_EQ(VolteRigaLog("Last captured keys by guardian: \"GU\""), 1u);
    EXPECT_EQ(VolteRigaLog("Detected cheat 'GUNS' (Fast control for inventory)"), 1u);
}

TEST_F(CatturaTasti, TheFilterTakesOnlyLettersWhileNothingCoversTheGame) {
    struct Caso {
        const char* nome;
        uint32_t messaggio, tasto;
        int32_t splash, media;
        bool logger;
        LoggerFase fasi;
        const char* trucco;
        bool preso;
    };
    const LoggerFase nessuna{};
    const std::vector<Caso> casi{
        {"a letter down", WM_KEYDOWN, 'D', -1, -1, false, nessuna, "", true},
        {"first letter", WM_KEYDOWN, 'A', -1, -1, false, nessuna, "", true},
        {"last letter", WM_KEYDOWN, 'Z', -1, -1, false, nessuna, "", true},
        {"before A", WM_KEYDOWN, '@', -1, -1, false, nessuna, "", false},
        {"after Z", WM_KEYDOWN, '[', -1, -1, false, nessuna, "", false},
        {"a digit", WM_KEYDOWN, '1', -1, -1, false, nessuna, "", false},
        {"a letter up", WM_KEYUP, 'D', -1, -1, false, nessuna, "", false},
        {"with Alt", WM_SYSKEYDOWN, 'D', -1, -1, false, nessuna, "", false},
        {"splash open", WM_KEYDOWN, 'D', 0x1234, -1, false, nessuna, "", false},
        {"media window open", WM_KEYDOWN, 'D', -1, 0x1234, false, nessuna, "", false},
        {"no window yet (0)", WM_KEYDOWN, 'D', 0, 0, false, nessuna, "", true},
        {"logger: inventory", WM_KEYDOWN, 'D', -1, -1, true, LoggerFase::Inventory, "", false},
        {"logger: game hung", WM_KEYDOWN, 'D', -1, -1, true, LoggerFase::HangGame, "", false},
        {"logger: loading", WM_KEYDOWN, 'D', -1, -1, true, LoggerFase::LoadingLevel, "", true},
        {"inventory, logger not in use", WM_KEYDOWN, 'D', -1, -1, false, LoggerFase::Inventory, "", true},
        {"a word found waits", WM_KEYDOWN, 'D', -1, -1, false, nessuna, "GUNS", false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraCatturaTasti();
        TruccoRilevato = c.trucco;
        StatoGioco = c.logger ? FlagLoggerInUso : 0;
        StrutturaLogger.Fasi = c.fasi;
        FinestraSplash = c.splash;
        FinestraMediaTitoli = c.media;
        EXPECT_EQ(CatturaTastoHook(c.messaggio, c.tasto), c.preso);
        EXPECT_EQ(TastiCatturati, c.preso ? std::string(1, static_cast<char>(c.tasto)) : std::string());
    }
}

TEST_F(CatturaTasti, TheJournalHookTakesKeyDownsUntilTheSystemPausesIt) {
    auto evento = [](UINT messaggio, UINT vk) {
        EVENTMSG e{};
        e.message = messaggio;
        e.paramL = vk | (0x20 << 8);  // the scan code rides above the key
        return e;
    };
    EVENTMSG d = evento(WM_KEYDOWN, 'D');
    EXPECT_EQ(HookJournalProc(HC_ACTION, 0, reinterpret_cast<intptr_t>(&d)), 0);
    EVENTMSG su = evento(WM_KEYUP, 'O');
    EXPECT_EQ(HookJournalProc(HC_ACTION, 0, reinterpret_cast<intptr_t>(&su)), 0);
    RaccogliTastiHook();
    EXPECT_EQ(TastiCatturati, "D");
    EXPECT_EQ(HookJournalProc(HC_SYSMODALON, 0, 0), 0);
    EXPECT_TRUE(JournalSospeso);
    EVENTMSG o = evento(WM_KEYDOWN, 'O');
    EXPECT_EQ(HookJournalProc(HC_ACTION, 0, reinterpret_cast<intptr_t>(&o)), 0);
    RaccogliTastiHook();
    EXPECT_EQ(TastiCatturati, "D");
    EXPECT_EQ(HookJournalProc(HC_SYSMODALOFF, 0, 0), 0);
    EXPECT_FALSE(JournalSospeso);
    EXPECT_EQ(HookJournalProc(HC_ACTION, 0, reinterpret_cast<intptr_t>(&o)), 0);
    RaccogliTastiHook();
    EXPECT_EQ(TastiCatturati, "DO");
}

// Keys through the system's input, counted by a spy hook of the test's own
// once the guardian's hook has passed them on; the letters the hook handed
// over are then taken where the run takes them.
class HookReale : public CatturaTasti {
protected:
    void SetUp() override {
        CatturaTasti::SetUp();
        sistema_ = SistemaNT;
        SistemaNT = true;
        spia_ = std::make_unique<SpiaTasti>();
        ASSERT_TRUE(spia_->Pronta());
    }
    void TearDown() override {
        RimuoviHookTastiera();
        spia_.reset();
        CatturaTasti::TearDown();
        SistemaNT = sistema_;
    }
    // As the key macros send them.
    static void DelProgramma(WORD vk, bool giu) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, 0));
        in.ki.dwFlags = giu ? 0 : KEYEVENTF_KEYUP;
        ChiamateDriverTastiDiSistema().InviaInput(in);
    }
    bool Scrivi(const std::string& lettere, SpiaTasti::Invio invio = SpiaTasti::DelGiocatore) {
        spia_->Invia(lettere, invio);
        const bool visti = spia_->Attendi();
        RaccogliTastiHook();
        return visti;
    }
    // A row of the stand-by's tests ends with the hook capturing again;
    // the next begins with no hook, suspension or stand-by.
    void CatturaDiNuovoEAzzera() {
        EXPECT_TRUE(Scrivi("C"));
        EXPECT_EQ(TastiCatturati, "C");
        RimuoviHookTastiera();
        SospensioniHook = 0;
        HookSospesoStandBy = false;
        ModificheAvvio = 0;
        StatoSequenza = 0;
    }
    std::unique_ptr<SpiaTasti> spia_;
    bool sistema_ = false;
};

TEST_F(HookReale, KeysSentReachTheCapture) {
    StatoGioco = GuardiaDozy;
    ASSERT_TRUE(InstallaHookTastiera());
    EXPECT_TRUE(HaBit(StatoGioco, HookTastieraAttivo));
    EXPECT_TRUE(InstallaHookTastiera());
    EXPECT_EQ(VolteRigaLog("Created keyboard hook"), 1u);
    ASSERT_TRUE(Scrivi("DOZY"));
    EXPECT_EQ(TastiCatturati, "DOZY");
    EXPECT_EQ(TruccoRilevato, "DOZY");
    RimuoviHookTastiera();
    EXPECT_FALSE(HaBit(StatoGioco, HookTastieraAttivo));
    EXPECT_EQ(TastiCatturati, "");
    EXPECT_EQ(VolteRigaLog("Removed keyboard hook"), 1u);
}

TEST_F(HookReale, ASuspendedHookTakesNothingUntilRestored) {
    ASSERT_TRUE(InstallaHookTastiera());
    SospendiHookTastiera();
    EXPECT_TRUE(HaBit(StatoGioco, HookSospeso));
    EXPECT_FALSE(HaBit(StatoGioco, HookTastieraAttivo));
    ASSERT_TRUE(Scrivi("AB"));
    EXPECT_EQ(TastiCatturati, "");
    RipristinaHookTastiera();
    EXPECT_FALSE(HaBit(StatoGioco, HookSospeso));
    EXPECT_TRUE(HaBit(StatoGioco, HookTastieraAttivo));
    ASSERT_TRUE(Scrivi("C"));
    EXPECT_EQ(TastiCatturati, "C");
    EXPECT_EQ(VolteRigaLog("Suspend keyboard hook"), 1u);
    EXPECT_EQ(VolteRigaLog("Restore keyboard hook"), 1u);
}

TEST_F(HookReale, AHookRemovedWhileSuspendedIsNotRestored) {
    ASSERT_TRUE(InstallaHookTastiera());
    SospendiHookTastiera();
    RimuoviHookTastiera();
    EXPECT_FALSE(HaBit(StatoGioco, HookSospeso));
    RipristinaHookTastiera();
    EXPECT_EQ(HandleHookTastiera, nullptr);
    EXPECT_FALSE(HaBit(StatoGioco, HookTastieraAttivo));
    EXPECT_EQ(VolteRigaLog("Restore keyboard hook"), 0u);
}

// A media that sends keys inside another that does (a splash's own media, a
// splash or a monitor switch in a stand-by): each gives back only its own
// suspension, and the hook comes back with the outermost restore alone,
// which a watch lifted meanwhile keeps from bringing it back; a watch set
// meanwhile waits for that restore. Where the hook is out, the player's
// letters are not taken.
TEST_F(HookReale, NestedSuspensionsGiveTheHookBackOnlyWithTheOutermostRestore) {
    struct Passo {
        char azione;  // S suspend, R restore, X remove, I install
        bool installato;
        bool sospeso;
    };
    struct Caso {
        const char* nome;
        std::vector<Passo> passi;
        size_t sospensioni;
        size_t ripristini;
    };
    const std::vector<Caso> casi{
        {"one inside another",
         {{'I', true, false}, {'S', false, true}, {'S', false, true}, {'R', false, true}, {'R', true, false}},
         1, 1},
        {"three deep",
         {{'I', true, false},
          {'S', false, true},
          {'S', false, true},
          {'S', false, true},
          {'R', false, true},
          {'R', false, true},
          {'R', true, false}},
         1, 1},
        {"watch lifted inside",
         {{'I', true, false}, {'S', false, true}, {'S', false, true}, {'X', false, false}, {'R', false, false},
          {'R', false, false}},
         1, 0},
        {"watch set inside",
         {{'S', false, false}, {'I', false, true}, {'S', false, true}, {'R', false, true}, {'R', true, false}},
         0, 1},
        {"watch lifted and set again inside",
         {{'I', true, false}, {'S', false, true}, {'S', false, true}, {'X', false, false}, {'I', false, true},
          {'R', false, true}, {'R', true, false}},
         1, 1},
        {"a restore with nothing held",
         {{'I', true, false}, {'R', true, false}, {'S', false, true}, {'R', true, false}},
         1, 1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const size_t sospensioni = VolteRigaLog("Suspend keyboard hook");
        const size_t ripristini = VolteRigaLog("Restore keyboard hook");
        for (size_t i = 0; i < c.passi.size(); ++i) {
            const Passo& p = c.passi[i];
            SCOPED_TRACE(i);
            switch (p.azione) {
            case 'S': SospendiHookTastiera(); break;
            case 'R': RipristinaHookTastiera(); break;
            case 'X': RimuoviHookTastiera(); break;
            default: EXPECT_TRUE(InstallaHookTastiera()); break;
            }
            EXPECT_EQ(HandleHookTastiera != nullptr, p.installato);
            EXPECT_EQ(HaBit(StatoGioco, HookTastieraAttivo), p.installato);
            EXPECT_EQ(HaBit(StatoGioco, HookSospeso), p.sospeso);
            if (!p.installato) {
                ASSERT_TRUE(Scrivi("K"));
                EXPECT_EQ(TastiCatturati.find('K'), std::string::npos);
            }
        }
        ASSERT_TRUE(Scrivi("C"));
        EXPECT_EQ(TastiCatturati, c.passi.back().installato ? "C" : "");
        EXPECT_EQ(VolteRigaLog("Suspend keyboard hook") - sospensioni, c.sospensioni);
        EXPECT_EQ(VolteRigaLog("Restore keyboard hook") - ripristini, c.ripristini);
        RimuoviHookTastiera();
        SospensioniHook = 0;
    }
}

// A windowed game whose window the stand-by hides; the run's state given
// back even when a check stops the test halfway.
struct GiocoInFinestra {
    HWND gioco = nullptr;
    MediaConfigHeader header = HeaderMcf;
    bool fuoriGioco = FuoriGioco;
    GiocoInFinestra() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "HookStandByGioco";
        RegisterClassA(&wc);
        gioco = CreateWindowExA(0, wc.lpszClassName, "Tomb Raider", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                wc.hInstance, nullptr);
        HeaderMcf.HeaderOptions = ParolaOpzioni(OpzioneHeader::SharedMode);
        FinestraGioco = gioco;
        FuoriGioco = false;
    }
    ~GiocoInFinestra() {
        DialogBlank().Unload(UnloadDaCodice);
        FinestraGioco = nullptr;
        HeaderMcf = header;
        FuoriGioco = fuoriGioco;
        ModificheAvvio = 0;
        StatoSequenza = 0;
        if (gioco) DestroyWindow(gioco);
    }
    GiocoInFinestra(const GiocoInFinestra&) = delete;
    GiocoInFinestra& operator=(const GiocoInFinestra&) = delete;
};

// A windowed game in stand-by woken by a focus request has no wake of its
// own to come: the focus gives back the stand-by's suspension, and only that
// one, so that a splash around the stand-by still keeps the hook out until
// its own restore.
TEST_F(HookReale, AFocusThatWakesAWindowedStandByGivesBackOnlyItsSuspension) {
    struct Caso {
        const char* nome;
        bool splash;
    };
    const std::vector<Caso> casi{{"stand-by alone", false}, {"stand-by inside a splash", true}};
    GiocoInFinestra finestraGioco;
    HWND gioco = finestraGioco.gioco;
    ASSERT_NE(gioco, nullptr);
    const char* const RigaRisveglio = "Warning: tomb is in stand-by, to use RiattivaTomb() function";
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(InstallaHookTastiera());
        if (c.splash) SospendiHookTastiera();
        SospendiTomb();
        ASSERT_TRUE(HookSospesoStandBy);
        ASSERT_EQ(HandleHookTastiera, nullptr);
        const size_t risvegli = VolteRigaLog(RigaRisveglio);
        FocusFinestraTomb();
        EXPECT_EQ(VolteRigaLog(RigaRisveglio) - risvegli, 1u);
        EXPECT_FALSE(HaBit(StatoSequenza, StandByAttivo));
        EXPECT_FALSE(HookSospesoStandBy);
        EXPECT_EQ(SospensioniHook, c.splash ? 1 : 0);
        EXPECT_EQ(HandleHookTastiera != nullptr, !c.splash);
        if (c.splash) {
            ASSERT_TRUE(Scrivi("K"));
            EXPECT_EQ(TastiCatturati, "");
            RipristinaHookTastiera();
            EXPECT_EQ(SospensioniHook, 0);
            EXPECT_NE(HandleHookTastiera, nullptr);
        }
        CatturaDiNuovoEAzzera();
    }
}

// At the end of a media sequence only the stand-by's own suspension, and
// that of a media which runs the sequence from outside any, may be left:
// any other is logged and dropped, and the hook comes back once nothing
// holds it, unless its watch was lifted meanwhile.
TEST_F(HookReale, TheEndOfASequenceDropsTheSuspensionsNoMediaHolds) {
    struct Caso {
        const char* nome;
        bool standBy;
        bool mediaAttorno;
        int32_t lasciate;
        bool guardiaTolta;
        int32_t dopo;
        bool installato;
    };
    const std::vector<Caso> casi{
        {"nothing held", false, false, 0, false, 0, true},
        {"one left", false, false, 1, false, 0, true},
        {"two left", false, false, 2, false, 0, true},
        {"one left, the watch lifted meanwhile", false, false, 1, true, 0, false},
        {"only the stand-by's", true, false, 0, false, 1, false},
        {"one left beside the stand-by's", true, false, 1, false, 1, false},
        {"the media around the sequence holds its own", false, true, 0, false, 1, false},
        {"one left inside the media around the sequence", false, true, 1, false, 1, false},
    };
    const char* const Prefisso = "ERROR: ";
    const std::string Coda = " suspension(s) of the keyboard hook left at the end of the media sequence: dropped";
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(InstallaHookTastiera());
        if (c.standBy) {
            SospendiHookTastiera();
            HookSospesoStandBy = true;
        }
        {
            SospensioneHook attorno;
            if (c.mediaAttorno) attorno.Sospendi();
            for (int32_t i = 0; i < c.lasciate; ++i) SospendiHookTastiera();
            if (c.guardiaTolta) RimuoviHookTastiera();
            const size_t errori = VolteRigaLog(Prefisso + std::to_string(c.lasciate) + Coda);
            ControllaSospensioniHook();
            EXPECT_EQ(VolteRigaLog(Prefisso + std::to_string(c.lasciate) + Coda) - errori, c.lasciate > 0 ? 1u : 0u);
            EXPECT_EQ(SospensioniHook, c.dopo);
            EXPECT_EQ(HandleHookTastiera != nullptr, c.installato);
            EXPECT_EQ(HaBit(StatoGioco, HookTastieraAttivo), c.installato);
            EXPECT_EQ(HaBit(StatoGioco, HookSospeso), c.dopo > 0);
        }
        if (c.standBy) {
            HookSospesoStandBy = false;
            RipristinaHookTastiera();
        }
        // What held its suspension gives it back, and the hook with it.
        EXPECT_EQ(SospensioniHook, 0);
        EXPECT_EQ(HandleHookTastiera != nullptr, !c.guardiaTolta);
        RimuoviHookTastiera();
    }
}


// The hook's thread ended without the run asking (the system cancelled the
// journal hook, the thread was told to quit): the state still says
// installed while nothing is captured. The next collection of the letters
// says so in an error line and installs the hook again, once, and the
// letters are captured again.
TEST_F(HookReale, AHookWhoseThreadEndedIsInstalledAgainWhereTheLettersAreCollected) {
    struct Caso {
        const char* nome;
        bool nt;
    };
    const std::vector<Caso> casi{{"the system cancels the journal hook", false}, {"the thread is told to quit", true}};
    const char* const RigaFine = "ERROR: keyboard hook thread ended: install it again";
    StatoGioco = GuardiaDozy;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        SistemaNT = c.nt;
        const std::set<DWORD> prima = ThreadsProcesso();
        ASSERT_TRUE(InstallaHookTastiera());
        std::vector<DWORD> nuovi;
        for (DWORD id : ThreadsProcesso())
            if (!prima.count(id)) nuovi.push_back(id);
        ASSERT_EQ(nuovi.size(), 1u);
        HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, nuovi[0]);
        ASSERT_NE(thread, nullptr);
        PostThreadMessageA(nuovi[0], c.nt ? WM_QUIT : WM_CANCELJOURNAL, 0, 0);
        const DWORD finito = WaitForSingleObject(thread, 20000);
        CloseHandle(thread);
        ASSERT_EQ(finito, WAIT_OBJECT_0);
        EXPECT_NE(HandleHookTastiera, nullptr);
        const size_t fini = VolteRigaLog(RigaFine);
        const size_t creati = VolteRigaLog("Created keyboard hook");
        if (c.nt) {
            // Typed while no hook was there: lost; collected after.
            ASSERT_TRUE(Scrivi("K"));
            EXPECT_EQ(TastiCatturati, "");
        } else {
            RaccogliTastiHook();
        }
        RaccogliTastiHook();
        EXPECT_EQ(VolteRigaLog(RigaFine) - fini, 1u);
        EXPECT_EQ(VolteRigaLog("Created keyboard hook") - creati, 1u);
        EXPECT_NE(HandleHookTastiera, nullptr);
        EXPECT_TRUE(HaBit(StatoGioco, HookTastieraAttivo));
        if (c.nt) {
            ASSERT_TRUE(Scrivi("DOZY"));
            EXPECT_EQ(TastiCatturati, "DOZY");
        }
        RimuoviHookTastiera();
        AzzeraCatturaTasti();
    }
}

// The hook's thread held at its start or its end until another program's
// message to a window of the run's thread has been answered: the run's
// thread waits for the hook's meanwhile. The window procedure may start or
// stop the hook again, as a session's end that runs the end of the run does.
namespace lento {
enum class Passo { Nessuno, Avvio, Fine };
std::atomic<Passo> fermaA{Passo::Nessuno};
std::atomic<bool> rifiuta{false};
std::atomic<DWORD> idThread{0};
HANDLE dentro = nullptr;  // the hook's thread stands in the step
HANDLE via = nullptr;     // it goes on
constexpr UINT Messaggio = WM_APP + 7;
bool inChiamata = false;  // the run's thread is inside the routine tried
bool rispostoDentro = false;
char annidata = 0;        // what the window procedure does (Esegui)
bool esitoAnnidata = false;
bool finitoAlRitorno = false;  // the hook's thread had ended when a nested stop returned

// Every hook thread started, alive or not.
std::mutex threadsLock;
std::vector<DWORD> threadsHook;
// Held open from each start: an ended thread's id may be another's by now.
std::vector<HANDLE> handleThreadsHook;

size_t ThreadsHookVivi() {
    std::lock_guard<std::mutex> l(threadsLock);
    size_t vivi = 0;
    for (HANDLE h : handleThreadsHook)
        if (WaitForSingleObject(h, 0) == WAIT_TIMEOUT) ++vivi;
    return vivi;
}

bool Step(bool avvio) {
    idThread = GetCurrentThreadId();
    if (avvio) {
        std::lock_guard<std::mutex> l(threadsLock);
        threadsHook.push_back(GetCurrentThreadId());
        handleThreadsHook.push_back(OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId()));
    }
    if (fermaA == (avvio ? Passo::Avvio : Passo::Fine)) {
        fermaA = Passo::Nessuno;
        SetEvent(dentro);
        WaitForSingleObject(via, INFINITE);
    }
    return !(avvio && rifiuta);
}

void Esegui(char azione, bool& esito) {
    switch (azione) {
    case 'I': esito = InstallaHookTastiera(); break;
    case 'X': RimuoviHookTastiera(); break;
    case 'S': SospendiHookTastiera(); break;
    case 'R': RipristinaHookTastiera(); break;
    // Two calls from the same window procedure.
    case 'Z':
        SospendiHookTastiera();
        RipristinaHookTastiera();
        break;
    case 'Y':
        RimuoviHookTastiera();
        SospendiHookTastiera();
        break;
    case 'W':
        SospendiHookTastiera();
        RipristinaHookTastiera();
        SospendiHookTastiera();
        break;
    // A media's suspension and its restore, then the outer one's restore.
    case 'U':
        SospendiHookTastiera();
        RipristinaHookTastiera();
        RipristinaHookTastiera();
        break;
    case 'V':
        SospendiHookTastiera();
        esito = InstallaHookTastiera();
        break;
    // The end of the run's removal; the end of a media sequence; the
    // stand-by, its wake, a focus that wakes it.
    case 'E': ChiudiHookTastiera(); break;
    case 'C': ControllaSospensioniHook(); break;
    case 'T': SospendiTomb(); break;
    case 'A': RiattivaTomb(); break;
    case 'F': FocusFinestraTomb(); break;
    default: break;
    }
}

LRESULT CALLBACK Finestra(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != Messaggio) return DefWindowProcA(h, m, w, l);
    rispostoDentro = inChiamata;
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, idThread);
    SetEvent(via);
    Esegui(annidata, esitoAnnidata);
    finitoAlRitorno = thread && WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
    if (thread) CloseHandle(thread);
    return 1;
}

// Another program: once the hook's thread stands in its step, it sends to
// the window and lets the thread go, answered or not.
struct Mittente {
    HWND finestra;
    std::atomic<bool> risposto{false};
    std::thread thread;
    explicit Mittente(HWND f) : finestra(f) {
        thread = std::thread([this] {
            if (WaitForSingleObject(dentro, 20000) == WAIT_OBJECT_0) {
                DWORD_PTR r = 0;
                risposto = SendMessageTimeoutA(finestra, Messaggio, 0, 0, SMTO_NORMAL, 2000, &r) != 0;
            }
            SetEvent(via);
        });
    }
};

class HookLento : public HookReale {
protected:
    void SetUp() override {
        HookReale::SetUp();
        lento::dentro = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        lento::via = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        WNDCLASSA wc{};
        wc.lpfnWndProc = Finestra;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "HookLentoProva";
        RegisterClassA(&wc);
        finestra_ = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance,
                                    nullptr);
        ASSERT_NE(finestra_, nullptr);
        ProvaPassoThreadHook = Step;
    }
    void TearDown() override {
        ProvaPassoThreadHook = nullptr;
        fermaA = Passo::Nessuno;
        rifiuta = false;
        annidata = 0;
        HookReale::TearDown();
        {
            std::lock_guard<std::mutex> l(threadsLock);
            for (HANDLE h : handleThreadsHook) CloseHandle(h);
            handleThreadsHook.clear();
        }
        DestroyWindow(finestra_);
        CloseHandle(lento::dentro);
        CloseHandle(lento::via);
    }
    // <azione> with the hook's thread held at <passo> until the window has
    // answered; True when it answered inside the routine.
    bool ProvaLenta(Passo passo, char azione, bool& esito) {
        ResetEvent(lento::via);
        fermaA = passo;
        rispostoDentro = false;
        bool risposto = false;
        {
            Mittente mittente(finestra_);
            inChiamata = true;
            Esegui(azione, esito);
            inChiamata = false;
            // A send still waiting is answered here, and the thread let go.
            while (MsgWaitForMultipleObjects(1, &lento::via, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
                MSG m;
                PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            }
            mittente.thread.join();
            risposto = mittente.risposto;
        }
        fermaA = Passo::Nessuno;
        return risposto && rispostoDentro;
    }
    HWND finestra_ = nullptr;
};
}  // namespace lento

using lento::HookLento;
using lento::Passo;

// A program that sends to every window meanwhile waits for no start or end
// of the hook's thread, however slow: each wait of the run's thread for it
// answers.
TEST_F(HookLento, TheRunsWindowsAnswerWhileItWaitsForTheHooksThreadToStartOrEnd) {
    struct Caso {
        const char* nome;
        const char* prima;  // what sets the scene: I, S
        Passo passo;
        bool rifiutato;
        char azione;
        bool installato;
    };
    const std::vector<Caso> casi{
        {"the install waits for the thread's start", "", Passo::Avvio, false, 'I', true},
        {"a refused install waits for the thread's end", "", Passo::Fine, true, 'I', false},
        {"the removal waits for the thread's end", "I", Passo::Fine, false, 'X', false},
        {"a suspension waits for the thread's end", "I", Passo::Fine, false, 'S', false},
        {"the restore waits for the thread's start", "IS", Passo::Avvio, false, 'R', true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        bool esito = false;
        for (const char* p = c.prima; *p; ++p) lento::Esegui(*p, esito);
        lento::rifiuta = c.rifiutato;
        const size_t errori = VolteRigaLog("ERROR trying to create hook for keyboard messages");
        esito = false;
        EXPECT_TRUE(ProvaLenta(c.passo, c.azione, esito));
        lento::rifiuta = false;
        if (c.azione == 'I') {
            EXPECT_EQ(esito, c.installato);
        }
        EXPECT_EQ(VolteRigaLog("ERROR trying to create hook for keyboard messages") - errori, c.rifiutato ? 1u : 0u);
        EXPECT_EQ(HandleHookTastiera != nullptr, c.installato);
        EXPECT_EQ(HaBit(StatoGioco, HookTastieraAttivo), c.installato);
        EXPECT_EQ(lento::ThreadsHookVivi(), c.installato ? 1u : 0u);
        RimuoviHookTastiera();
        SospensioniHook = 0;
        // No thread of the hook's is left behind.
        EXPECT_EQ(lento::ThreadsHookVivi(), 0u);
    }
}

// Inside those waits a window procedure starts or stops the hook again (a
// session's end runs the end of the run, which removes it): a removal or a
// suspension there has the last word over the routine it came into, a stop
// returns only once the hook's thread has ended, and one thread at most
// holds a hook.
TEST_F(HookLento, AStartOrStopAnsweredInsideTheWaitForTheHooksThreadHasTheLastWord) {
    struct Caso {
        const char* nome;
        const char* prima;
        Passo passo;
        char azione;
        char annidata;
        bool esito;  // of an install, outer or nested
        bool installato;
        bool sospeso;
        int32_t sospensioni;
        bool dopoRipristino;  // installed once the suspensions held are given back
    };
    const std::vector<Caso> casi{
        {"a removal inside the removal's wait", "I", Passo::Fine, 'X', 'X', false, false, false, 0, false},
        {"a removal inside the install's wait", "", Passo::Avvio, 'I', 'X', false, false, false, 0, false},
        {"a suspension inside the install's wait", "", Passo::Avvio, 'I', 'S', true, false, true, 1, true},
        {"an install inside the install's wait", "", Passo::Avvio, 'I', 'I', true, true, false, 0, true},
        {"a suspension and its restore inside the install's wait", "", Passo::Avvio, 'I', 'Z', true, true, false, 0, true},
        {"a removal, then a suspension, inside the install's wait", "", Passo::Avvio, 'I', 'Y', false, false, false, 1, false},
        {"a suspension, its restore and another inside the install's wait", "", Passo::Avvio, 'I', 'W', true, false, true, 1, true},
        {"a removal inside the suspension's wait", "I", Passo::Fine, 'S', 'X', false, false, false, 1, false},
        {"a restore inside the suspension's wait", "I", Passo::Fine, 'S', 'R', false, true, false, 0, true},
        {"a suspension, its restore and the outer restore inside the suspension's wait", "I", Passo::Fine, 'S', 'U',
         false, true, false, 0, true},
        {"a removal inside the restore's wait", "IS", Passo::Avvio, 'R', 'X', false, false, false, 0, false},
        {"a suspension inside the removal's wait", "I", Passo::Fine, 'X', 'S', false, false, false, 1, false},
        {"an install inside the removal's wait", "I", Passo::Fine, 'X', 'I', true, true, false, 0, true},
        // The end of the run's removal has the last word whatever comes.
        {"an install inside the end of the run's removal's wait", "I", Passo::Fine, 'E', 'I', false, false, false, 0,
         false},
        {"a suspension, then an install, inside the end of the run's removal's wait", "I", Passo::Fine, 'E', 'V', false,
         false, false, 1, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        bool esito = false;
        for (const char* p = c.prima; *p; ++p) lento::Esegui(*p, esito);
        lento::annidata = c.annidata;
        lento::esitoAnnidata = false;
        lento::finitoAlRitorno = false;
        esito = false;
        EXPECT_TRUE(ProvaLenta(c.passo, c.azione, esito));
        lento::annidata = 0;
        if (c.azione == 'I') {
            EXPECT_EQ(esito, c.esito);
        }
        if (c.annidata == 'I' || c.annidata == 'V') {
            EXPECT_EQ(lento::esitoAnnidata, c.esito);
        }
        if (c.annidata == 'X' || c.annidata == 'S') {
            EXPECT_TRUE(lento::finitoAlRitorno) << "the nested stop returned early";
        }
        EXPECT_EQ(HandleHookTastiera != nullptr, c.installato);
        EXPECT_EQ(HaBit(StatoGioco, HookTastieraAttivo), c.installato);
        EXPECT_EQ(HaBit(StatoGioco, HookSospeso), c.sospeso);
        EXPECT_EQ(SospensioniHook, c.sospensioni);
        // One thread at most holds the hook, and it captures.
        EXPECT_EQ(lento::ThreadsHookVivi(), c.installato ? 1u : 0u);
        while (SospensioniHook > 0) RipristinaHookTastiera();
        EXPECT_EQ(HandleHookTastiera != nullptr, c.dopoRipristino);
        if (c.dopoRipristino) {
            ASSERT_TRUE(Scrivi("C"));
            EXPECT_EQ(TastiCatturati, "C");
        }
        RimuoviHookTastiera();
        AzzeraCatturaTasti();
        HookTastieraChiuso = false;
        EXPECT_EQ(lento::ThreadsHookVivi(), 0u);
    }
}

// The hook's thread ended by itself, and another program's message to a
// window of the run's thread waits when the letters are collected: the stop
// of the ended thread answers it, and a removal or a suspension run there
// keeps the hook from being installed again over it; an install there (a
// suspension given back) is the one hook that stays.
TEST_F(HookLento, AHookWhoseThreadEndedIsNotInstalledAgainOverAStopAnsweredWhileItsEndIsTaken) {
    struct Caso {
        const char* nome;
        char annidata;
        bool sospeso;
        bool dopoRipristino;
        bool installato;  // by the window's install
    };
    const std::vector<Caso> casi{{"a removal", 'X', false, false, false},
                                 {"a suspension", 'S', true, true, false},
                                 {"a suspension and its restore", 'Z', false, true, true}};
    const char* const RigaFine = "ERROR: keyboard hook thread ended: install it again";
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(InstallaHookTastiera());
        DWORD id = 0;
        {
            std::lock_guard<std::mutex> l(lento::threadsLock);
            ASSERT_FALSE(lento::threadsHook.empty());
            id = lento::threadsHook.back();
        }
        HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, id);
        ASSERT_NE(thread, nullptr);
        PostThreadMessageA(id, WM_QUIT, 0, 0);
        const DWORD finito = WaitForSingleObject(thread, 20000);
        CloseHandle(thread);
        ASSERT_EQ(finito, WAIT_OBJECT_0);
        const size_t fini = VolteRigaLog(RigaFine);
        const size_t creati = VolteRigaLog("Created keyboard hook");
        ResetEvent(lento::via);
        lento::rispostoDentro = false;
        lento::annidata = c.annidata;
        lento::Mittente mittente(finestra_);
        SetEvent(lento::dentro);
        // The send waits in the queue (or the sender gave up) before the
        // letters are collected.
        while (!(LOWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE))
            if (WaitForSingleObject(lento::via, 1) == WAIT_OBJECT_0) break;
        lento::inChiamata = true;
        RaccogliTastiHook();
        lento::inChiamata = false;
        while (MsgWaitForMultipleObjects(1, &lento::via, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
            MSG m;
            PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        mittente.thread.join();
        lento::annidata = 0;
        EXPECT_TRUE(mittente.risposto && lento::rispostoDentro);
        EXPECT_EQ(VolteRigaLog(RigaFine) - fini, 1u);
        EXPECT_EQ(VolteRigaLog("Created keyboard hook") - creati, c.installato ? 1u : 0u);
        EXPECT_EQ(HandleHookTastiera != nullptr, c.installato);
        EXPECT_EQ(HaBit(StatoGioco, HookTastieraAttivo), c.installato);
        EXPECT_EQ(HaBit(StatoGioco, HookSospeso), c.sospeso);
        EXPECT_EQ(lento::ThreadsHookVivi(), c.installato ? 1u : 0u);
        while (SospensioniHook > 0) RipristinaHookTastiera();
        EXPECT_EQ(HandleHookTastiera != nullptr, c.dopoRipristino);
        RimuoviHookTastiera();
        EXPECT_EQ(lento::ThreadsHookVivi(), 0u);
    }
}

// The stand-by counts its suspension of the hook before it waits for the
// hook's thread to end: an end of a media sequence answered there leaves it
// (no hook for the whole stand-by, the hook back with its wake), and a wake
// answered there gives it back (the hook installed, nothing held).
TEST_F(HookLento, AStandBysSuspensionStandsAgainstWhatIsAnsweredInsideItsWait) {
    struct Caso {
        const char* nome;
        char annidata;
        bool sveglio;  // the stand-by was given back inside the wait
    };
    const std::vector<Caso> casi{{"an end of a media sequence", 'C', false},
                                 {"a wake", 'A', true},
                                 {"a focus that wakes the game", 'F', true}};
    GiocoInFinestra finestraGioco;
    HWND gioco = finestraGioco.gioco;
    ASSERT_NE(gioco, nullptr);
    const std::string RigaErrore =
        "ERROR: 1 suspension(s) of the keyboard hook left at the end of the media sequence: dropped";
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ShowWindow(gioco, SW_SHOWNA);
        ASSERT_TRUE(InstallaHookTastiera());
        const size_t errori = VolteRigaLog(RigaErrore);
        lento::annidata = c.annidata;
        bool esito = false;
        EXPECT_TRUE(ProvaLenta(Passo::Fine, 'T', esito));
        lento::annidata = 0;
        EXPECT_EQ(VolteRigaLog(RigaErrore) - errori, 0u);
        EXPECT_EQ(HookSospesoStandBy, !c.sveglio);
        EXPECT_EQ(SospensioniHook, c.sveglio ? 0 : 1);
        EXPECT_EQ(HaBit(StatoGioco, HookSospeso), !c.sveglio);
        EXPECT_EQ(HandleHookTastiera != nullptr, c.sveglio);
        EXPECT_EQ(HaBit(StatoGioco, HookTastieraAttivo), c.sveglio);
        EXPECT_EQ(lento::ThreadsHookVivi(), c.sveglio ? 1u : 0u);
        // Woken inside, the stand-by goes no further: a game hidden then
        // would have no wake to come.
        EXPECT_EQ(HaBit(StatoSequenza, StandByAttivo), !c.sveglio);
        EXPECT_EQ(HaBit(ModificheAvvio, GiocoInStandBy), !c.sveglio);
        EXPECT_EQ(IsWindowVisible(gioco) != FALSE, c.sveglio);
        if (!c.sveglio) {
            ASSERT_TRUE(Scrivi("K"));
            EXPECT_EQ(TastiCatturati, "");
            RiattivaTomb();
            EXPECT_FALSE(HookSospesoStandBy);
            EXPECT_EQ(SospensioniHook, 0);
            EXPECT_NE(HandleHookTastiera, nullptr);
            EXPECT_FALSE(HaBit(StatoSequenza, StandByAttivo));
            EXPECT_TRUE(IsWindowVisible(gioco));
        }
        CatturaDiNuovoEAzzera();
        AzzeraCatturaTasti();
        EXPECT_EQ(lento::ThreadsHookVivi(), 0u);
    }
}

// Once the end of the run has removed the hook, no road brings it back
// until a new run: after the run it would take the player's keys in other
// programs.
TEST_F(HookReale, AfterTheEndOfTheRunsRemovalNoRoadInstallsTheHookUntilANewRun) {
    struct Caso {
        const char* nome;
        const char* passi;  // I install, S suspend, R restore
    };
    const std::vector<Caso> casi{{"an install", "I"},
                                 {"an install inside a suspension, then its restore", "SIR"}};
    const char* const RigaRifiuto = "Keyboard hook not installed: the end of the run has removed it";
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        StatoGioco = GuardiaDozy;
        ASSERT_TRUE(InstallaHookTastiera());
        ChiudiHookTastiera();
        EXPECT_EQ(HandleHookTastiera, nullptr);
        size_t installazioni = 0;
        const size_t rifiuti = VolteRigaLog(RigaRifiuto);
        for (const char* p = c.passi; *p; ++p) {
            switch (*p) {
            case 'S': SospendiHookTastiera(); break;
            case 'R': RipristinaHookTastiera(); break;
            default:
                ++installazioni;
                EXPECT_FALSE(InstallaHookTastiera());
                break;
            }
        }
        while (SospensioniHook > 0) RipristinaHookTastiera();
        EXPECT_EQ(HandleHookTastiera, nullptr);
        EXPECT_FALSE(HaBit(StatoGioco, HookTastieraAttivo | HookSospeso));
        EXPECT_EQ(VolteRigaLog(RigaRifiuto) - rifiuti, installazioni);
        ASSERT_TRUE(Scrivi("K"));
        EXPECT_EQ(TastiCatturati, "");
        // A new run's state opens it again.
        const bool fuoriGioco = FuoriGioco;
        AzzeraStatoRun();
        FuoriGioco = fuoriGioco;
        StatoGioco = GuardiaDozy;
        EXPECT_TRUE(InstallaHookTastiera());
        ASSERT_TRUE(Scrivi("C"));
        EXPECT_EQ(TastiCatturati, "C");
        RimuoviHookTastiera();
    }
}

TEST_F(HookReale, TheHookTakesNothingWhileTheGameShowsItsInventory) {
    ASSERT_TRUE(InstallaHookTastiera());
    StatoGioco |= FlagLoggerInUso;
    StrutturaLogger.Fasi = LoggerFase::Inventory;
    ASSERT_TRUE(Scrivi("AB"));
    EXPECT_EQ(TastiCatturati, "");
    StrutturaLogger.Fasi = LoggerFase{};
    ASSERT_TRUE(Scrivi("C"));
    EXPECT_EQ(TastiCatturati, "C");
}

TEST_F(HookReale, TheProgramsOwnKeysAreNoLettersThePlayerTyped) {
    StatoGioco = GuardiaDozy;
    ASSERT_TRUE(InstallaHookTastiera());
    ASSERT_TRUE(Scrivi("DOZY", DelProgramma));
    EXPECT_EQ(TastiCatturati, "");
    EXPECT_EQ(TruccoRilevato, "");
    // The player's keys, injected by the test all the same, still count.
    ASSERT_TRUE(Scrivi("DOZY"));
    EXPECT_EQ(TastiCatturati, "DOZY");
    EXPECT_EQ(TruccoRilevato, "DOZY");
}

// The player on a thread of their own: once the run's thread sleeps, the
// keys, then a message to a window of the run's thread.
namespace daltro {
bool Risposto = false;
LRESULT CALLBACK Finestra(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_APP) Risposto = true;
    return DefWindowProcA(h, m, w, l);
}
struct Giocatore {
    SpiaTasti* spia;
    HWND finestra;
    HANDLE addormentato;
    HANDLE fatto;
    bool visti = false;
    uint32_t tickVisti = 0;
};
DWORD WINAPI Corsa(void* dati) {
    Giocatore& g = *static_cast<Giocatore*>(dati);
    // Once the run's thread is asleep.
    WaitForSingleObject(g.addormentato, 20000);
    g.spia->Invia("DOZY");
    g.visti = g.spia->Attendi();
    g.tickVisti = ClockTick();
    SendNotifyMessageA(g.finestra, WM_APP, 0, 0);
    SetEvent(g.fatto);
    return 0;
}
}  // namespace daltro

// The run's thread is busy for seconds and pumps nothing (plain waits stand
// for it: the clock's own rests answer what is sent): a message another
// thread sends meanwhile waits for the run to pump. The guardian's hook, on
// its own thread, takes the player's keys all the same, each with the tick
// it came at, and the run finds the word where it looks.
TEST_F(HookReale, ThePlayersKeysReachTheCaptureWhileTheRunSleeps) {
    ClockUseManual(false);
    StatoGioco = GuardiaDozy;
    ASSERT_TRUE(InstallaHookTastiera());
    WNDCLASSA wc{};
    wc.lpfnWndProc = daltro::Finestra;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "CatturaTastiSonno";
    RegisterClassA(&wc);
    HWND finestra = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    wc.hInstance, nullptr);
    ASSERT_NE(finestra, nullptr);
    daltro::Risposto = false;
    daltro::Giocatore g{spia_.get(), finestra, CreateEventA(nullptr, TRUE, FALSE, nullptr),
                        CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    HANDLE thread = CreateThread(nullptr, 0, daltro::Corsa, &g, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    const uint32_t inizio = ClockTick();
    SetEvent(g.addormentato);
    while (WaitForSingleObject(g.fatto, 0) != WAIT_OBJECT_0 && ClockTick() - inizio < 30000) Sleep(2000);
    // Taken later than they came.
    Sleep(100);
    const bool rispostoNelSonno = daltro::Risposto;
    RaccogliTastiHook();
    WaitForSingleObject(thread, 20000);
    CloseHandle(thread);
    CloseHandle(g.fatto);
    CloseHandle(g.addormentato);
    EXPECT_TRUE(g.visti);
    EXPECT_FALSE(rispostoNelSonno);
    EXPECT_EQ(TastiCatturati, "DOZY");
    EXPECT_EQ(TruccoRilevato, "DOZY");
    EXPECT_LE(static_cast<int32_t>(TickUltimoTasto - g.tickVisti), 0);
    DoEvents();
    EXPECT_TRUE(daltro::Risposto);
    DestroyWindow(finestra);
}

}  // namespace
