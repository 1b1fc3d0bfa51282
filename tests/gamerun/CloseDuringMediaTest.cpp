// A close sent from outside while a media waits (the task manager's, to the
// main window or to the cover) only asks for the end of the run: the media
// ends, its list unwinds, and the tick ends the run afterwards.
#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "core/MediaConfig.h"
#include "core/MediaTrigger.h"
#include "gamerun/EndGame.h"
#include "gamerun/MediaDispatcher.h"
#include "gamerun/Principale.h"
#include "gamerun/TimerTick.h"
#include "runservices/Desktop.h"
#include "runservices/GameWindow.h"
#include "tests/gamerun/GameScript.h"
#include "tests/gamerun/RunFixture.h"

namespace {

class PrincipaleSenzaAvvio : public Principale {
protected:
    void Form_Load() override {}
};

// Another thread stands for the system: once the media sleeps, it sends
// the close and waits for the answer (bounded, so that a run that never
// answers fails instead of hanging).
struct Mittente {
    HWND finestra = nullptr;
    UINT messaggio = WM_CLOSE;
    uint32_t base = 0;
    bool risposto = false;
    LRESULT risposta = -1;
};

DWORD WINAPI InviaDuranteLaMedia(void* dati) {
    Mittente& m = *static_cast<Mittente*>(dati);
    const DWORD inizio = GetTickCount();
    while (ClockAttese() - m.base < 1 && GetTickCount() - inizio < 20000) Sleep(1);
    DWORD_PTR risposta = 0;
    m.risposto = SendMessageTimeoutA(m.finestra, m.messaggio, 0, 0, SMTO_NORMAL, 60000, &risposta) != 0;
    m.risposta = static_cast<LRESULT>(risposta);
    return 0;
}

// What the end of the process found, in place of ending it.
struct Uscita {
    int chiamate = 0;
    uint32_t codice = 99;
    bool fineEseguita = false;
    int32_t livello = -1;
    std::string log;
};
Uscita uscita;
void RegistraUscita(uint32_t codice) {
    ++uscita.chiamate;
    uscita.codice = codice;
    uscita.fineEseguita = !FineRunInSospeso();
    uscita.livello = LivelloAnnidamento;
    uscita.log = LeggiFileProva(PercorsoFileLog);
}

class ChiusuraInMedia : public ProvaRun {
protected:
    void SetUp() override {
        ProvaRun::SetUp();
        SchermoReale();
        SistemaNT = true;
        FuoriGioco = false;
        // An hour's delay before the media: the close comes inside it.
        MediaTrigger m = giocoprova::Trigger(7, 5, 0, QualsiasiLivello, BitAction);
        m.DelaySeconds = 3600;
        ListaMedia = {m};
        HeaderMcf.TriggerCount = 1;
        ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato;
    }
    void TearDown() override {
        FuoriGioco = true;
        ChiudiCover();
        ListaMedia.clear();
        HeaderMcf = MediaConfigHeader{};
        ModificheAvvio = 0;
        StatoGioco = 0;
        StatoSequenza = 0;
        RequisitiSequenza = 0;
        LivelloAnnidamento = 0;
        FineRunRichiesta = false;
        DisabilitaTimerPrincipale();
        ProvaRun::TearDown();
    }
    static int Posizione(const std::string& testo) {
        const std::vector<std::string> righe = RigheLog();
        const auto p = std::find(righe.begin(), righe.end(), testo);
        return p == righe.end() ? -1 : static_cast<int>(p - righe.begin());
    }
};

TEST_F(ChiusuraInMedia, ACloseSentDuringAMediaDelayEndsTheRunOnceTheListHasReturned) {
    struct Caso {
        const char* nome;
        bool cover;
        UINT messaggio;
        const char* riga;
        LRESULT risposta;
    };
    const Caso casi[] = {
        {"task manager, main window", false, WM_CLOSE, "Required to close program from task manager", 0},
        {"task manager, cover", true, WM_CLOSE, "Required to close program from task manager", 0},
        {"session end, main window", false, WM_QUERYENDSESSION, "Required to close program: Windows session ends",
         TRUE},
        {"session end, cover", true, WM_QUERYENDSESSION, "Required to close program: Windows session ends", TRUE},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato;
        ProcessoGioco.hProcess = reinterpret_cast<void*>(1);
        TogliBit(ListaMedia[0].Options, AlreadyShown);
        PrincipaleSenzaAvvio principale;
        ASSERT_TRUE(principale.Load());
        if (c.cover) ASSERT_TRUE(DialogCover().Load());

        Mittente m;
        m.finestra = c.cover ? DialogCover().hWnd() : principale.hWnd();
        m.messaggio = c.messaggio;
        m.base = ClockAttese();
        HANDLE sistema = CreateThread(nullptr, 0, InviaDuranteLaMedia, &m, 0, nullptr);
        ASSERT_NE(sistema, nullptr);
        bool TestError = false;
        EseguiListaMedia({0}, 1, TestError);
        // Looked at as the list returns: nothing of the end has run.
        const bool fineDentro = Posizione("EndGameConfig()") >= 0 || !principale.Loaded() || !FineRunInSospeso() ||
                                (c.cover && !DialogCover().Loaded());
        EXPECT_EQ(WaitForSingleObject(sistema, 60000), WAIT_OBJECT_0);
        CloseHandle(sistema);
        EXPECT_TRUE(m.risposto);
        EXPECT_EQ(m.risposta, c.risposta);
        EXPECT_FALSE(fineDentro);
        EXPECT_GE(Posizione(c.riga), 0);
        // The delay ended at the close, not after its hour.
        EXPECT_GE(Posizione("Tomb raider program is terminated"), 0);
        if (RichiestaAbort()) {
            // A tick now would follow a game that is still there.
            ADD_FAILURE() << "the run goes on after the close";
            EXPECT_TRUE(principale.Unload());
            ChiudiCover();
            continue;
        }

        // The next tick ends the run, outside the media.
        AbilitaTimerPrincipale();
        EXPECT_TRUE(ControllaFineGioco());
        EXPECT_FALSE(FineRunInSospeso());
        EXPECT_GT(Posizione("EndGameConfig()"), Posizione("Tomb raider program is terminated"));
        EXPECT_TRUE(principale.Unload());
        ChiudiCover();
    }
}

// The session really ends: the process may be ended as soon as the message
// returns, so the end of the run runs inside it, media or not, and the
// process ends right after, before any media left on the stack writes
// again. A session end called off leaves the end to the tick.
TEST_F(ChiusuraInMedia, TheSessionsEndEndsTheRunInsideItsMessageAndThenTheProcess) {
    struct Sostituita {
        void (*const vera)(uint32_t) = FinisciProcesso;
        Sostituita() { FinisciProcesso = RegistraUscita; }
        ~Sostituita() { FinisciProcesso = vera; }
    } sostituita;
    for (bool finisce : {true, false}) {
        SCOPED_TRACE(finisce ? "session ends" : "session end called off");
        AzzeraLog();
        uscita = Uscita{};
        ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato;
        ProcessoGioco.hProcess = reinterpret_cast<void*>(1);
        TogliBit(ListaMedia[0].Options, AlreadyShown);
        DeleteFileA((store / "media.mcf").c_str());
        PrincipaleSenzaAvvio principale;
        ASSERT_TRUE(principale.Load());

        // Both wait for the media's first sleep, which answers them in turn:
        // the end of the session comes while the media still runs.
        std::thread sistema([&principale, finisce] {
            SendNotifyMessageA(principale.hWnd(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
            SendNotifyMessageA(principale.hWnd(), WM_ENDSESSION, finisce ? TRUE : FALSE, ENDSESSION_LOGOFF);
        });
        sistema.join();
        bool TestError = false;
        EseguiListaMedia({0}, 1, TestError);
        if (finisce) {
            ASSERT_EQ(uscita.chiamate, 1);
            EXPECT_EQ(uscita.codice, 0u);
            // Everything given back and written out, from inside the media.
            EXPECT_TRUE(uscita.fineEseguita);
            EXPECT_EQ(uscita.livello, 1);
            EXPECT_TRUE(EsisteFileProva(store / "media.mcf"));
            const std::vector<std::string> scritte = TestiRigheLog(uscita.log);
            const auto dove = [&scritte](const std::string& testo) {
                const auto p = std::find(scritte.begin(), scritte.end(), testo);
                return p == scritte.end() ? -1 : static_cast<int>(p - scritte.begin());
            };
            EXPECT_GE(dove("Required to close program: Windows session ends"), 0);
            EXPECT_GT(dove("EndGameConfig()"), dove("WARNING: Windows session ends while the run runs: end it now"));
            EXPECT_GE(dove("WARNING: Windows session ends while the run runs: end it now"), 0);
        } else {
            EXPECT_EQ(uscita.chiamate, 0);
            EXPECT_TRUE(FineRunInSospeso());
            AbilitaTimerPrincipale();
            EXPECT_TRUE(ControllaFineGioco());
            EXPECT_FALSE(FineRunInSospeso());
        }
        EXPECT_TRUE(principale.Unload());
    }
}

}  // namespace
