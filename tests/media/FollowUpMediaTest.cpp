// Media that lead to another (a menu's choice, an alert's follow-up) walked
// for far longer than lists may nest: each ends and hands back its window,
// picture and level before the next runs, so the run holds no more at the
// last round than at the tenth.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/FileUtils.h"
#include "core/MediaConfig.h"
#include "core/MediaLog.h"
#include "core/MediaTrigger.h"
#include "core/ModuleInit.h"
#include "core/SharedState.h"
#include "gamerun/MediaDispatcher.h"
#include "gamerun/MediaPreparation.h"
#include "media/AlertSyntax.h"
#include "media/MediaWindow.h"
#include "runservices/Desktop.h"
#include "runservices/RunHooks.h"
#include "runservices/RunState.h"
#include "tests/media/MediaWindowFixture.h"
#include "tests/support/GdiObjects.h"

namespace {

// What the run holds at one moment.
struct Impronta {
    int32_t gdi = -1;
    int32_t finestre = -1;
    int32_t livello = -1;
    int32_t tab = -1;
};

BOOL CALLBACK ContaFinestra(HWND h, LPARAM conteggio) {
    ++*reinterpret_cast<int32_t*>(conteggio);
    EnumChildWindows(h, ContaFinestra, conteggio);
    return TRUE;
}

Impronta ImprontaOra() {
    Impronta i;
    i.gdi = OggettiGdi();
    i.finestre = 0;
    EnumThreadWindows(GetCurrentThreadId(), ContaFinestra, reinterpret_cast<LPARAM>(&i.finestre));
    i.livello = LivelloAnnidamento;
    i.tab = LivelloTab;
    return i;
}

void ConfrontaImpronte(const Impronta& prima, const Impronta& dopo) {
    EXPECT_GT(prima.gdi, 0);
    EXPECT_EQ(dopo.gdi, prima.gdi) << "GDI objects";
    EXPECT_GT(prima.finestre, 0);
    EXPECT_EQ(dopo.finestre, prima.finestre) << "windows";
    EXPECT_EQ(dopo.livello, prima.livello) << "nesting depth";
    EXPECT_EQ(dopo.tab, prima.tab) << "log indentation";
}

int32_t Conta(const std::vector<std::string>& righe, const std::string& riga) {
    int32_t n = 0;
    for (const std::string& r : righe)
        if (r == riga) ++n;
    return n;
}

bool HaRigaErrore(const std::vector<std::string>& righe) {
    for (const std::string& r : righe)
        if (r.rfind("ERROR", 0) == 0) return true;
    return false;
}

MediaTrigger Azione(int32_t codice) {
    MediaTrigger m;
    m.MediaCode = codice;
    m.TypeFlags = BitAction;
    m.Level = -1;
    return m;
}

// ---- Two text menus that name each other ----

constexpr int32_t MenuA = 1, MenuB = 2, Uscita = 3;
constexpr int32_t Andate = 200;
// A is shown once more than B: the walk ends on A's exit item.
constexpr int32_t MenuMostrati = 2 * Andate + 1;

// The menus met so far, counted as their first key reaches them, and what
// the run held then, on the thread of the run.
int32_t MenuVisti = 0;
HWND UltimoMenu = nullptr;
Impronta AlDecimo, AllUltimo;

LRESULT CALLBACK AllaConsegna(int codice, WPARAM rimozione, LPARAM dati) {
    const MSG* m = reinterpret_cast<const MSG*>(dati);
    if (codice == HC_ACTION && rimozione == PM_REMOVE && m->message == WM_CHAR && m->hwnd != UltimoMenu) {
        UltimoMenu = m->hwnd;
        ++MenuVisti;
        // A, after ten round trips and after all of them.
        if (MenuVisti == 21) AlDecimo = ImprontaOra();
        if (MenuVisti == MenuMostrati) AllUltimo = ImprontaOra();
    }
    return CallNextHookEx(nullptr, codice, rimozione, dati);
}

// The player answers every menu as it opens: "n" to go on, "q" on the
// <ultimo>-th.
struct GiocatoreDeiMenu {
    explicit GiocatoreDeiMenu(int32_t ultimo)
        : thread([this, ultimo] {
              int32_t visto = -1;
              DWORD dalMenu = GetTickCount();
              while (!finito) {
                  const int32_t h = std::atomic_ref<int32_t>(FinestraMediaTitoli).load();
                  if (h == -1 || h == visto) {
                      // A menu left waiting that long missed its key: closed,
                      // the walk ends short.
                      if (h != -1 && GetTickCount() - dalMenu > 60000) {
                          PostMessageA(reinterpret_cast<HWND>(static_cast<intptr_t>(h)), WM_CLOSE, 0, 0);
                          dalMenu = GetTickCount();
                      }
                      Sleep(1);
                      continue;
                  }
                  visto = h;
                  dalMenu = GetTickCount();
                  const int32_t n = ++aperti;
                  PostMessageA(reinterpret_cast<HWND>(static_cast<intptr_t>(h)), WM_CHAR, n == ultimo ? 'q' : 'n', 0);
              }
          }) {}
    ~GiocatoreDeiMenu() { Fine(); }
    void Fine() {
        finito = true;
        if (thread.joinable()) thread.join();
    }
    std::atomic<bool> finito{false};
    std::atomic<int32_t> aperti{0};
    std::thread thread;
};

class MenuCheSiRichiamano : public ProvaFinestraMedia {
protected:
    void SetUp() override {
        ProvaFinestraMedia::SetUp();
        MenuVisti = 0;
        UltimoMenu = nullptr;
        AlDecimo = AllUltimo = Impronta{};
        LivelloAnnidamento = 0;
    }
    void TearDown() override {
        ListaMedia.clear();
        HeaderMcf.TriggerCount = 0;
        ProvaFinestraMedia::TearDown();
    }
    // A single-key menu with unlimited attempts.
    static MediaTrigger Menu(int32_t codice, const std::string& voci, int32_t quante) {
        MediaTrigger m;
        m.MediaCode = codice;
        m.TypeFlags = static_cast<int32_t>(BitTextMenu) | FixedText;
        m.Level = -1;
        m.Text = "<TEXT>Where now? #PROMPT#<END_TEXT>";
        m.Syntax = "<TEXT_MENU>#ATTEMPTS#=0\r\n#FLAGS#=8\r\n#FAILURE_MEDIA#=-1\r\n#TOT_MENU#=" +
                   std::to_string(quante) + "\r\n" + voci + "<END_TEXT_MENU>";
        m.Formato.Color = static_cast<int32_t>(RGB(255, 255, 255));
        m.Formato.BoundRect = Rettangolo{100, 100, 900, 500};
        return m;
    }
    static std::string Voce(int32_t n, const char* valore, int32_t codice) {
        const std::string nome = "MENU" + std::to_string(n);
        return "<" + nome + ">#VALUE#=" + valore + "\r\n#MEDIA_CODE#=" + std::to_string(codice) + "\r\n<END_" + nome +
               ">";
    }
};

TEST_F(MenuCheSiRichiamano, TwoHundredRoundTripsEndNormallyHoldingNoMoreThanAfterTen) {
    ListaMedia = {Menu(MenuA, Voce(1, "n", MenuB) + Voce(2, "q", Uscita), 2), Menu(MenuB, Voce(1, "n", MenuA), 1),
                  Azione(Uscita)};
    HeaderMcf.TriggerCount = static_cast<int32_t>(ListaMedia.size());
    HHOOK aggancio = SetWindowsHookExA(WH_GETMESSAGE, AllaConsegna, nullptr, GetCurrentThreadId());
    ASSERT_NE(aggancio, nullptr);

    // A menu's key waits in its queue for its prompt.
    GiocatoreDeiMenu giocatore(MenuMostrati);
    bool errore = true;
    const bool risultato = EseguiMediaCode(MenuA, errore);
    giocatore.Fine();
    UnhookWindowsHookEx(aggancio);

    EXPECT_TRUE(risultato);
    EXPECT_FALSE(errore);
    EXPECT_EQ(giocatore.aperti.load(), MenuMostrati);
    EXPECT_EQ(MenuVisti, MenuMostrati);
    const std::vector<std::string> righe = RigheLog();
    EXPECT_FALSE(HaRigaErrore(righe));
    EXPECT_EQ(NumErroriLog, 0);
    EXPECT_EQ(Conta(righe, "ShowMedia() for media code = " + std::to_string(MenuA)), Andate + 1);
    EXPECT_EQ(Conta(righe, "ShowMedia() for media code = " + std::to_string(MenuB)), Andate);
    EXPECT_EQ(Conta(righe, "Perform menu media selected by user"), MenuMostrati);
    EXPECT_EQ(Conta(righe, "Perform Action media: nothing to do"), 1);
    EXPECT_EQ(Conta(righe, "EndGlobalSequence()"), 1);
    ConfrontaImpronte(AlDecimo, AllUltimo);
    EXPECT_EQ(AllUltimo.livello, 1);
    EXPECT_EQ(LivelloAnnidamento, 0);
}

// A menu whose choice runs a check that names the menu back: the check's
// branch runs at the menu's depth too, so the player walks the pair for as
// long as he likes; no bound of nesting nor of an author's loop stops him.
TEST_F(MenuCheSiRichiamano, AMenuAndACheckThatNameEachOtherAreWalkedAsLongAsThePlayerLikes) {
    constexpr int32_t Check = 4, Giri = 100;
    MediaTrigger check;
    check.MediaCode = Check;
    check.TypeFlags = BitCheck;
    check.Level = -1;
    // Nothing to save nor to load back, the list goes on after the walk;
    // an empty list is False.
    check.Syntax = "<EQUIPMENT>#FLAGS#=133\r\n#MEDIA_TRUE#=-1\r\n#MEDIA_FALSE#=" + std::to_string(MenuA) +
                   "\r\n#TOT_RECORDS#=0\r\n<END_EQUIPMENT>";
    ListaMedia = {Menu(MenuA, Voce(1, "n", Check) + Voce(2, "q", Uscita), 2), check, Azione(Uscita)};
    HeaderMcf.TriggerCount = static_cast<int32_t>(ListaMedia.size());

    GiocatoreDeiMenu giocatore(Giri + 1);
    bool errore = true;
    const bool risultato = EseguiMediaCode(MenuA, errore);
    giocatore.Fine();

    EXPECT_TRUE(risultato);
    EXPECT_FALSE(errore);
    EXPECT_EQ(giocatore.aperti.load(), Giri + 1);
    const std::vector<std::string> righe = RigheLog();
    EXPECT_FALSE(HaRigaErrore(righe));
    EXPECT_EQ(Conta(righe, "Perform Check media (code=" + std::to_string(Check) + ")"), Giri);
    EXPECT_EQ(Conta(righe, "Perform Action media: nothing to do"), 1);
    EXPECT_EQ(Conta(righe, "EndGlobalSequence()"), 1);
    EXPECT_EQ(LivelloAnnidamento, 0);
}

// ---- An alert whose end media is itself ----

constexpr int32_t CodiceAlert = 5, CodiceStop = 9;
// Under the bound of a chain that no player drives.
constexpr int32_t Ripetizioni = 60;

int32_t AlertVisti = 0;
Impronta AlDecimoAlert, AllUltimoAlert;
// The alert whose CD sound ends at its first look; a later one is aborted
// by a load, so that a chain with no end of its own ends its test.
int32_t AlertInterrotto = Ripetizioni;
// Every alert finds its CD sound ended at its first look.
bool InterrottoSubito = false;
constexpr int32_t AlertAbortito = 300;

// The game as each alert's passes see it: the last alert's CD sound ends,
// which runs its stop media and ends the walk.
int32_t GiocoPerAlert(bool& abort, int32_t, bool) {
    abort = false;
    // The first pass of an alert has shown nothing of its time yet.
    if (TimeAlertCorrente != 0) return 0;
    ++AlertVisti;
    if (AlertVisti == 10) AlDecimoAlert = ImprontaOra();
    if (AlertVisti >= AlertAbortito) {
        abort = true;
        return 1;
    }
    if (AlertVisti < AlertInterrotto && !InterrottoSubito) return 0;
    AllUltimoAlert = ImprontaOra();
    abort = true;
    return 3;
}

int32_t NessunaTraccia(int32_t, int32_t) { return 0; }

LRESULT CALLBACK ProceduraGioco(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

class AlertCheSiRipete : public ProvaRun {
protected:
    void SetUp() override {
        ProvaRun::SetUp();
        ganci_ = Ganci;
        nomi_ = NomiFont;
        risposta_ = RispostaLoggerFileOccupato;
        schermoX_ = SchermoX;
        schermoY_ = SchermoY;
        Ganci.AnalisiGameProgress = GiocoPerAlert;
        RispostaLoggerFileOccupato = NessunaTraccia;
        AlertVisti = 0;
        AlertInterrotto = Ripetizioni;
        InterrottoSubito = false;
        AlDecimoAlert = AllUltimoAlert = Impronta{};
        NomiFont = {"Arial"};
        HeaderMcf.HeaderOptions = ParolaOpzioni(OpzioneHeader::SharedMode);
        FuoriGioco = false;
        TombSchermoX = SchermoX = 1024;
        TombSchermoY = SchermoY = 768;
        StatoGioco = StatoSequenza = ModificheAvvio = 0;
        LivelloAnnidamento = 0;
        CdAvvioAlert = CodeAlertCaricato = -1;
        WNDCLASSA wc{};
        wc.lpfnWndProc = ProceduraGioco;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = "SeguitoGiocoProva";
        RegisterClassA(&wc);
        gioco_ = CreateWindowExA(0, wc.lpszClassName, "Tomb Raider", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        ASSERT_NE(gioco_, nullptr);
        FinestraGioco = gioco_;
        MostraCoverTopMost();
    }
    void TearDown() override {
        DialogCover().Hide();
        if (gioco_) DestroyWindow(gioco_);
        FinestraGioco = nullptr;
        Ganci = ganci_;
        NomiFont = nomi_;
        RispostaLoggerFileOccupato = risposta_;
        SchermoX = schermoX_;
        SchermoY = schermoY_;
        ListaMedia.clear();
        HeaderMcf.TriggerCount = 0;
        MediaCorrente = MediaTrigger{};
        StatoGioco = StatoSequenza = ModificheAvvio = 0;
        ProvaRun::TearDown();
    }

private:
    HWND gioco_ = nullptr;
    GanciRun ganci_{};
    std::vector<std::string> nomi_;
    int32_t (*risposta_)(int32_t, int32_t) = nullptr;
    int32_t schermoX_ = 0, schermoY_ = 0;
};

MediaTrigger AlertSuSeStesso(int32_t stop) {
    MediaTrigger alert;
    alert.TypeFlags = BitAlert;
    alert.MediaCode = CodiceAlert;
    alert.Level = -1;
    alert.Duration = 1;
    alert.Text = "<TEXT>Again<END_TEXT>";
    alert.Syntax = "<ALERT>\r\n#REFRESH#=80\r\n#FLAGS#=" + std::to_string(TestoSemplice) + "\r\n#BACK_COLOR#=" +
                   std::to_string(RGB(0, 0, 255)) + "\r\n#STOP_PERFORM#=" + std::to_string(stop) +
                   "\r\n#END_PERFORM#=" + std::to_string(CodiceAlert) + "\r\n<END_ALERT>\r\n";
    alert.Formato.Color = static_cast<int32_t>(RGB(255, 255, 255));
    alert.Formato.CharRow = 19;
    alert.Formato.BoundRect = Rettangolo{100, 100, 900, 500};
    return alert;
}

// An alert that follows itself with no player at the game, at the end of
// its time or interrupted at its first look, is an author's loop: every
// round rests a display frame and the chain ends at its bound with one
// error line, so that the run's tick comes back.
TEST_F(AlertCheSiRipete, AnAlertFollowingItselfForeverRestsEveryRoundAndEndsAtTheChainsBound) {
    struct Caso {
        const char* nome;
        bool interrottoSubito;
        const char* uscita;
    };
    const Caso casi[] = {
        {"at the end of its time", false, "Exit with value = True for: Time is complete"},
        {"interrupted at its first look", true, "Exit with value = True for: Alert was interrupted by end cd sound trigger"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ListaMedia = {AlertSuSeStesso(c.interrottoSubito ? CodiceAlert : CodiceStop), Azione(CodiceStop)};
        HeaderMcf.TriggerCount = static_cast<int32_t>(ListaMedia.size());
        AlertVisti = 0;
        AlertInterrotto = AlertAbortito;
        InterrottoSubito = c.interrottoSubito;
        ProvaRun::AzzeraLog();
        NumErroriLog = 0;
        const uint32_t riposo = ClockRiposo();
        bool errore = false;
        EXPECT_FALSE(EseguiMediaCode(CodiceAlert, errore));
        EXPECT_TRUE(errore);
        EXPECT_EQ(AlertVisti, 65);
        EXPECT_GE(ClockRiposo() - riposo, 64u * 17u);
        const std::vector<std::string> righe = RigheLog();
        EXPECT_EQ(Conta(righe, c.uscita), 65);
        EXPECT_EQ(Conta(righe, "ERROR: media chain of 64 follow-ups that no player drives: media code 5 cannot "
                               "perform media code 5"),
                  1);
        EXPECT_EQ(NumErroriLog, 1);
        EXPECT_EQ(Conta(righe, "Perform Action media: nothing to do"), 0);
        EXPECT_EQ(Conta(righe, "EndGlobalSequence()"), 1);
        EXPECT_EQ(LivelloAnnidamento, 0);
    }
}

TEST_F(AlertCheSiRipete, SixtyAlertsFollowingThemselvesEndNormallyHoldingNoMoreThanAfterTen) {
    ListaMedia = {AlertSuSeStesso(CodiceStop), Azione(CodiceStop)};
    HeaderMcf.TriggerCount = static_cast<int32_t>(ListaMedia.size());

    bool errore = true;
    EXPECT_TRUE(EseguiMediaCode(CodiceAlert, errore));
    EXPECT_FALSE(errore);
    EXPECT_EQ(AlertVisti, Ripetizioni);
    const std::vector<std::string> righe = RigheLog();
    EXPECT_FALSE(HaRigaErrore(righe));
    EXPECT_EQ(NumErroriLog, 0);
    EXPECT_EQ(Conta(righe, "Exit with value = True for: Time is complete"), Ripetizioni - 1);
    EXPECT_EQ(Conta(righe, "Exit with value = True for: Alert was interrupted by end cd sound trigger"), 1);
    EXPECT_EQ(Conta(righe, "Perform Action media: nothing to do"), 1);
    EXPECT_EQ(Conta(righe, "EndGlobalSequence()"), 1);
    ConfrontaImpronte(AlDecimoAlert, AllUltimoAlert);
    EXPECT_EQ(AllUltimoAlert.livello, 1);
    EXPECT_EQ(LivelloAnnidamento, 0);
    EXPECT_EQ(CdCorrente, -1);
}

// The report's slip of an author: an alert on track 7 while it sounds
// whose stop media is itself, and whose break track 8 plays, with media of
// its own. Each alert is interrupted at its first look and names itself
// again; the tick, which has track 8's media to run, ends the loop before
// its second round instead of 64 rounds later, with no error of the chain.
int32_t SuonaOtto(int32_t numero, int32_t tipo) { return tipo == FileTracciaCd && numero == 8; }

// That alert and track 8's media, then <altri>, on a game at track 7 that
// plays 8 too.
void PreparaAlertSuSeStesso(const std::vector<MediaTrigger>& altri = {}) {
    MediaTrigger alert = AlertSuSeStesso(CodiceAlert);
    alert.TriggerCd = 7;
    alert.Options = WhileCdSounds;
    MediaTrigger otto = Azione(CodiceStop);
    otto.TriggerCd = 8;
    ListaMedia = {alert, otto};
    ListaMedia.insert(ListaMedia.end(), altri.begin(), altri.end());
    HeaderMcf.TriggerCount = static_cast<int32_t>(ListaMedia.size());
    HeaderMcf.HeaderOptions = ParolaOpzioni(OpzioneHeader::SharedMode) | ParolaOpzioni(OpzioneHeader::NoInventoryWatch);
    ImpostaBit(ModificheAvvio, MediaTriggerAttivi);
    RispostaLoggerFileOccupato = SuonaOtto;
    LivelloCorrente = 1;
    CdCorrente = 7;
    ListaCdSuoni = {7, 8};
    NumCdSuoni = 2;
    InterrottoSubito = true;
    AlertInterrotto = AlertAbortito;
}

TEST_F(AlertCheSiRipete, AnAlertThatStopsOnItselfEndsBeforeItsSecondRoundWhenTheTickHasMediaToRun) {
    PreparaAlertSuSeStesso();
    bool errore = true;
    EXPECT_FALSE(EseguiMediaCode(CodiceAlert, errore));
    EXPECT_FALSE(errore);
    EXPECT_EQ(AlertVisti, 1);
    const std::vector<std::string> righe = RigheLog();
    EXPECT_EQ(Conta(righe, "WARNING: loop of follow-ups that no player drives ended, media of CD track 8 are due: "
                           "media code 5 is not performed again"),
              1);
    EXPECT_FALSE(HaRigaErrore(righe));
    EXPECT_EQ(NumErroriLog, 0);
    EXPECT_EQ(Conta(righe, "Perform Action media: nothing to do"), 0);
    EXPECT_EQ(Conta(righe, "EndGlobalSequence()"), 1);
    EXPECT_EQ(LivelloAnnidamento, 0);
    ListaCdSuoni.clear();
    NumCdSuoni = 0;
    CdCorrente = -1;
}

// The same alert performed by a switch's list, the switch the branch of a
// check that asks its list to go on and closes the game on a failure: the
// loop's end is the whole sequence's, so neither the check's flag nor its
// abort acts on it, and the media after the check waits for the tick too.
TEST_F(AlertCheSiRipete, AnAlertThatStopsOnItselfInsideACheckThatGoesOnEndsTheCheckAndItsListToo) {
    constexpr int32_t Controllo = 20, Scambio = 21, Dopo = 22;
    MediaTrigger controllo = Azione(Controllo);
    controllo.TypeFlags = BitCheck;
    controllo.Options = AbortGameOnFailure;
    // Goes on whatever its branch does; nothing to save nor to load back.
    controllo.Syntax = "<EQUIPMENT>#FLAGS#=" + std::to_string(0x80 | 0x1 | 0x4) +
                       "\r\n#MEDIA_TRUE#=-1\r\n#MEDIA_FALSE#=" + std::to_string(Scambio) +
                       "\r\n#TOT_RECORDS#=0\r\n<END_EQUIPMENT>";
    MediaTrigger scambio = Azione(Scambio);
    scambio.TypeFlags = BitSwitch;
    scambio.Syntax = "<SWITCH>#FLAGS#=16\r\n#CODES#=" + std::to_string(CodiceAlert) + "\r\n<END_SWITCH>";
    std::vector<MediaTrigger> altri{controllo, scambio, Azione(Dopo)};
    for (MediaTrigger& m : altri) m.TriggerCd = TriggerCdNessuno;
    PreparaAlertSuSeStesso(altri);
    bool errore = true;
    EXPECT_FALSE(EseguiListaMedia({2, 4}, 2, errore));
    EXPECT_FALSE(errore);
    EXPECT_EQ(AlertVisti, 1);
    const std::vector<std::string> righe = RigheLog();
    EXPECT_EQ(Conta(righe, "WARNING: loop of follow-ups that no player drives ended, media of CD track 8 are due: "
                           "media code 5 is not performed again"),
              1);
    EXPECT_EQ(Conta(righe, "Flag ContinueAlways: Exit with TRUE to perform always following medias of current "
                           "sequence"),
              0);
    EXPECT_EQ(Conta(righe, "Perform Action media: nothing to do"), 0);
    EXPECT_EQ(Conta(righe, "WARNING, current media requires 'abort on failure'"), 0);
    EXPECT_FALSE(HaBit(StatoGioco, AbortSuErrore));
    EXPECT_FALSE(HaRigaErrore(righe));
    EXPECT_EQ(Conta(righe, "EndGlobalSequence()"), 1);
    EXPECT_EQ(LivelloAnnidamento, 0);
    EXPECT_FALSE(HaBit(StatoSequenza, SequenzaTagliata)) << "left for the next sequence";
    ListaCdSuoni.clear();
    NumCdSuoni = 0;
    CdCorrente = -1;
}

}  // namespace
