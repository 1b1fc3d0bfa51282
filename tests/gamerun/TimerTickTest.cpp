// The main tick's pass: the delay warning, the title track that stops a
// pass, the choice of the triggers of a new track, the working media, the
// logger's close, a run-time error inside a pass, and the tick's looks
// between the rounds of an author's loop of media.
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/MediaConfig.h"
#include "runservices/GameWindow.h"
#include "runservices/LoggerClient.h"
#include "gamerun/MediaDispatcher.h"
#include "runservices/RunState.h"
#include "gamerun/TimerTick.h"
#include "gamerun/InventoryWatch.h"
#include "media/MovieChecks.h"
#include "input/Guardian.h"
#include "media/SwitchMedia.h"
#include "media/WorkingSyntax.h"
#include "runservices/CheatCapture.h"
#include "core/SavegameBytes.h"
#include "savegames/SavegameFile.h"
#include "tests/gamerun/GameScript.h"
#include "tests/media/KeyPresses.h"
#include "tests/savegames/SavegameBytes.h"

namespace {

using namespace giocoprova;

class Tick : public ProvaGioco {
protected:
    void SetUp() override {
        ProvaGioco::SetUp();
        AttesaCaricamentoIniziale = false;
        FinestraGioco = nullptr;
        LivelloCorrente = 1;
        LivelloPrecedente = 1;
        CdCorrente = CdPrecedente = -1;
        CdTitoli = 97;
        TickUltimoTimer = 0;
        ImpostaBit(ModificheAvvio, MediaTriggerAttivi);
        ImpostaBit(ModificheAvvio, NoAntiTrigger);
        ListaCdSuoni = {5, 6};
        NumCdSuoni = 2;
        ListaMediaWorking.clear();
        NumMediaWorking = 0;
        Configura({Trigger(99, TriggerCdNessuno, 0, QualsiasiLivello, BitAction)});
    }
    void TearDown() override {
        EsecutoreSwitch = EseguiSwitchMedia;
        ListaCdSuoni.clear();
        NumCdSuoni = 0;
        ListaMediaWorking.clear();
        NumMediaWorking = 0;
        LoggerChiuso = false;
        TimerAbilitato = false;
        ProvaGioco::TearDown();
    }
    // The table as loaded: the records and the spare one.
    static void Configura(std::vector<MediaTrigger> record) {
        HeaderMcf.TriggerCount = static_cast<int32_t>(record.size());
        ListaMedia = std::move(record);
        ListaMedia.push_back(MediaTrigger{});
    }
};

TEST_F(Tick, APassMoreThanASecondAfterThePreviousIsLogged) {
    struct Caso {
        uint32_t passati;
        bool avviso;
    };
    // The first pass has nothing to measure.
    AttesaCaricamentoIniziale = true;
    GestioneTriggerCD();
    EXPECT_FALSE(HaRigaCheInizia("WARNING: too high delay"));
    for (const Caso& caso : {Caso{1000, false}, Caso{1001, true}, Caso{4321, true}}) {
        SCOPED_TRACE(caso.passati);
        ClockAdvance(caso.passati);
        const int prima = ContaRighe("WARNING: too high delay between timer calls: " + std::to_string(caso.passati) +
                                     " m.s.");
        GestioneTriggerCD();
        EXPECT_EQ(ContaRighe("WARNING: too high delay between timer calls: " + std::to_string(caso.passati) + " m.s."),
                  prima + (caso.avviso ? 1 : 0));
        EXPECT_TRUE(TimerAbilitato);
        EXPECT_EQ(TickUltimoTimer, static_cast<int32_t>(ClockTick()));
    }
}

TEST_F(Tick, NoTrackAndNoTitleTrackMakeATitlePass) {
    // Both -1: nothing is chosen, no anti-trigger is looked at.
    CdTitoli = -1;
    TogliBit(ModificheAvvio, NoAntiTrigger);
    MediaTrigger anti = Trigger(1, 5, Disabled | AntiTrigger, QualsiasiLivello, BitAction);
    anti.AntiTriggerCd = 6;
    Configura({anti});
    ListaCdSuoni = {5};
    NumCdSuoni = 1;
    SuonaTraccia(6);
    GestioneTriggerCD();
    EXPECT_TRUE(HaRiga("Title phase"));
    EXPECT_TRUE(HaBit(ListaMedia[0].Options, Disabled));
}

// A movie the player disabled for good stays off when its anti-trigger's
// track sounds; another media of that anti-trigger comes on as ever.
TEST_F(Tick, AnAntiTriggerLeavesAMovieWithoutCodecOff) {
    TogliBit(ModificheAvvio, NoAntiTrigger);
    ASSERT_TRUE(ScriviFileProva(store / "VideoCodec.bin",
                                std::string("\x01\0\0\0", 4) + "clip.avi" + std::string(72, ' ') +
                                    std::string("\x02\0\0\0", 4)));
    MediaTrigger movie = Trigger(1, 5, Disabled | AntiTrigger, QualsiasiLivello, BitMovie);
    movie.MediaFile = "clip.avi";
    movie.AntiTriggerCd = 6;
    MediaTrigger altro = Trigger(2, 5, Disabled | AntiTrigger, QualsiasiLivello, BitAction);
    altro.AntiTriggerCd = 6;
    Configura({movie, altro});
    ASSERT_TRUE(VerificaCodecFilmati());
    SuonaTraccia(6);
    GestioneTriggerCD();
    EXPECT_TRUE(HaRiga("Detected anti-trigger for media code 1:  Enabled media"));
    EXPECT_TRUE(HaRiga("Video codec missing for Movie clip.avi. This movie will be disabled"));
    EXPECT_TRUE(HaBit(ListaMedia[0].Options, Disabled));
    EXPECT_FALSE(HaBit(ListaMedia[1].Options, Disabled));
    RipristinaMovieDisabilitati();
    EXPECT_TRUE(HaBit(ListaMedia[0].Options, Disabled));
}

TEST_F(Tick, TheTriggersOfANewTrackAreChosenByTrackLevelAndMarks) {
    Configura({Trigger(10, 5, 0, 1, BitAction), Trigger(11, 5, 0, 2, BitAction),
               Trigger(12, 5, 0, QualsiasiLivello, BitAction), Trigger(13, 5, AlreadyShown, 1, BitAction),
               Trigger(14, 5, Disabled, 1, BitAction), Trigger(15, 6, 0, 1, BitAction),
               Trigger(16, 5, RequiresAction, 1, BitAction), Trigger(17, 5, WhileCdSounds, 1, BitAction),
               Trigger(18, TriggerCdNessuno, 0, 1, BitAction)});
    SuonaTraccia(5);
    GestioneTriggerCD();
    EXPECT_EQ(CdCorrente, 5);
    EXPECT_TRUE(HaRiga("EseguiListMedia() for media codes: 10, 12, 17")) << BufferLog;
    for (int32_t codice : {10, 12, 17}) EXPECT_TRUE(HaRiga("ShowMedia() for media code = " + std::to_string(codice)));
    EXPECT_TRUE(HaBit(OpzioniDi(10), AlreadyShown));
    EXPECT_TRUE(HaBit(OpzioniDi(12), AlreadyShown));
    // Performed while its track sounds, and ready again.
    EXPECT_FALSE(HaBit(OpzioniDi(17), AlreadyShown));
    EXPECT_TRUE(HaRiga("Exit from EseguiListaMedia() with value = True  TestError=False"));

    // The same track in the next pass changes nothing.
    const int prima = ContaRighe("ShowMedia() for media code = 10");
    GestioneTriggerCD();
    EXPECT_EQ(ContaRighe("ShowMedia() for media code = 10"), prima);
}

TEST_F(Tick, WorkingMediaLoseTheirMarkOffTheirTrack) {
    Configura({Trigger(20, 5, Working | WhileCdSounds, QualsiasiLivello, BitKeyboard),
               Trigger(21, 6, Working | Disabled, QualsiasiLivello, BitSensory),
               Trigger(22, 6, Working, QualsiasiLivello, BitKeyboard)});
    ListaMediaWorking = {0, 1, 2};
    NumMediaWorking = 3;
    SuonaTraccia(6);
    GestioneTriggerCD();
    EXPECT_TRUE(HaRiga("Disabled Working flag for media code =20 (Active mode: only WHILE cd track is sounding)"));
    EXPECT_TRUE(HaRiga("Disabled Working flag for media code =21 (Active mode: only WHILE cd track is sounding)"));
    EXPECT_FALSE(HaBit(OpzioniDi(20), Working));
    EXPECT_FALSE(HaBit(OpzioniDi(21), Working));
    EXPECT_TRUE(HaBit(OpzioniDi(22), Working));
}

TEST_F(Tick, AClosedLoggerClosesTheGame) {
    LoggerChiuso = true;
    GestioneTriggerCD();
    EXPECT_TRUE(HaRiga("WARNING: Scrivane has been terminated. Close tomb raider"));
    EXPECT_EQ(ProcessoGioco.hProcess, nullptr);
    gioco = nullptr;  // closed with the game
    EXPECT_TRUE(TimerAbilitato);
}

TEST_F(Tick, AnErrorInsideAPassClosesTheGameAndTheNextTickEndsTheRun) {
    EsecutoreSwitch = [](bool&) -> bool { throw std::runtime_error("broken switch"); };
    Configura({Trigger(30, 5, 0, 1, BitSwitch)});
    SuonaTraccia(5);
    ClockAdvance(50);
    GestioneTriggerCD();
    EXPECT_TRUE(HaRiga("ERROR in GestioneTriggerCD() abort game: broken switch")) << BufferLog;
    EXPECT_EQ(ProcessoGioco.hProcess, nullptr);
    gioco = nullptr;
    EXPECT_TRUE(TimerAbilitato);
    EXPECT_EQ(TickUltimoTimer, static_cast<int32_t>(ClockTick()));
    EXPECT_EQ(LivelloAnnidamento, 0);
}

// ---- The tick between the rounds of an author's loop ----

// Media 40 fires on track 5 and names, once it has worked ten seconds, itself
// (a loop, as a follow-up or as a check's branch that asks the list to go
// on) or the next media up to 49 (the author's sequence); media 41 is track
// 6's. <prima> runs as a round ends.
struct CatenaLunga {
    bool anello = true;
    bool ramo = false;
    int32_t giri = 0;
    int32_t limite = 300;
    void (*prima)(int32_t giro) = nullptr;
};
CatenaLunga Catena;
constexpr uint32_t Giro = 10000;

bool GiroLungo(bool& TestError) {
    ClockAdvance(Giro);
    ++Catena.giri;
    if (Catena.prima) Catena.prima(Catena.giri);
    const int32_t codice = MediaCorrente.MediaCode;
    if (Catena.giri >= Catena.limite) return true;
    if (Catena.anello && Catena.ramo) return RichiediRamo(codice, true, TestError);
    if (Catena.anello) return RichiediSeguito(codice, TestError);
    const int32_t prossimo = codice == 40 ? 42 : codice + 1;
    return prossimo > 49 || RichiediSeguito(prossimo, TestError);
}

class TickTraGiri : public Tick {
protected:
    void SetUp() override {
        Tick::SetUp();
        std::vector<MediaTrigger> media{Trigger(40, 5, 0, 1, BitSwitch), Trigger(41, 6, 0, 1, BitAction)};
        for (int32_t codice = 42; codice <= 49; ++codice)
            media.push_back(Trigger(codice, TriggerCdNessuno, 0, QualsiasiLivello, BitSwitch));
        Configura(media);
        // The stand-in game has no window whose top row could be looked at.
        HeaderMcf.HeaderOptions = ParolaOpzioni(OpzioneHeader::NoInventoryWatch);
        EsecutoreSwitch = GiroLungo;
        Catena = CatenaLunga{};
    }
    void TearDown() override {
        Catena = CatenaLunga{};
        TruccoRilevato.clear();
        Tick::TearDown();
    }
    // The error lines but the stand-in game's, which has no priority class.
    static std::vector<std::string> ErroriDellaCatena() {
        std::vector<std::string> errori;
        for (const std::string& r : RigheLog())
            if (r.rfind("ERROR", 0) == 0 && r.rfind("ERROR: unknown priority level", 0) != 0) errori.push_back(r);
        return errori;
    }
    // A new row of a test of the logger's list: no line, no round, no track
    // waiting.
    static void NuovoGiroConLista() {
        AzzeraLog();
        Catena = CatenaLunga{};
        BufferCd.clear();
        TotCdBuffer = 0;
    }
    // The logger's record of track <cd> (-1: none) in level 1, now.
    static void RecordCd(int32_t cd) {
        LoggerStructure r = giocoprova::Record(LoggerFase::CreatedWindow,
                                               cd == -1 ? NessunValore : static_cast<uint8_t>(cd), 1, EventoNullo);
        r.TickEvento = ClockTick();
        ViewLogger->Structures[ViewLogger->StructureCount++] = r;
    }
    // The game plays the tracks of <lista> as the loop's second round ends.
    static void ListaAlSecondoGiro(const std::vector<int32_t>& lista) {
        static std::vector<int32_t> attesa;
        attesa = lista;
        Catena.prima = [](int32_t giro) {
            if (giro != 2) return;
            for (int32_t cd : attesa) RecordCd(cd);
        };
    }
    // How a loop of media <codice> ended: the look's warning for <motivo>
    // (none: nullptr), and the bound's error when it ran to it.
    static void FineDelGiro(const char* motivo, bool limite, int32_t codice = 40) {
        const std::string c = std::to_string(codice);
        EXPECT_EQ(ContaRighe(std::string("WARNING: loop of follow-ups that no player drives ended, ") +
                             (motivo ? motivo : "") + ": media code " + c + " is not performed again"),
                  motivo ? 1 : 0);
        EXPECT_EQ(ErroriDellaCatena(),
                  limite ? std::vector<std::string>{"ERROR: media chain of 64 follow-ups that no player drives: media "
                                                    "code " + c + " cannot perform media code " + c}
                         : std::vector<std::string>{});
    }
    // Media 40 performed as the inventory watch performs it, which marks
    // its own duration.
    static void EseguiDallaSorveglianza() {
        bool errore = false;
        InventarioSorvegliato = true;
        EseguiMediaCode(40, errore);
        InventarioSorvegliato = false;
    }
    // The tick's pass that starts media 40; the clock when it ended.
    uint32_t Avvia() {
        GestioneTriggerCD();
        EXPECT_TRUE(HaRiga("EseguiListMedia() for media codes: 40"));
        return ClockTick();
    }
};

// A loop of ten-second rounds ends as soon as the game plays another track
// the tick has work for (its media, the no-saving zone's check), and the
// tick's next pass does it: the tick's duties are off for no longer than a
// round. A change that asks the tick for nothing, and a loop the game gives
// the tick nothing to do for, end at the bound; an author's sequence runs
// whole.
TEST_F(TickTraGiri, ALoopOfLongRoundsEndsWhenTheTrackChangesAndTheTickRunsTheNewTracksMedia) {
    constexpr uint32_t Cambio = 25000;
    struct Caso {
        const char* nome;
        bool anello;
        bool ramo;
        bool cambio;
        int32_t opzioni41;
        bool zona;
        int32_t giri;
        const char* motivo;  // nullptr: the loop is not cut
        bool errore;
    };
    const Caso casi[] = {
        // Rounds end at 10 s and 25 s, each resting half its work after.
        {"a loop whose track changes", true, false, true, 0, false, 2, "media of CD track 6 are due", false},
        // Its rule would go on with the list: the game's change ends it.
        {"a check's loop asking the list to go on, whose track changes", true, true, true, 0, false, 2,
         "media of CD track 6 are due", false},
        {"a loop whose track changes to one with the no-saving zone", true, false, true, Disabled, true, 2,
         "the no-saving zone is to be checked at CD track 6", false},
        {"an author's sequence whose track changes", false, false, true, 0, false, 9, nullptr, false},
        {"a loop whose track changes to one with nothing for the tick", true, false, true, Disabled, false, 65, nullptr,
         true},
        {"a loop with nothing for the tick", true, false, false, 0, false, 65, nullptr, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        Catena = CatenaLunga{c.anello, c.ramo};
        for (MediaTrigger& m : ListaMedia) TogliBit(m.Options, AlreadyShown);
        ListaMedia[1].Options = c.opzioni41;
        NumCdGuardian = c.zona ? 1 : 0;
        MediaStopSave = c.zona ? 9 : -1;
        CdCorrente = CdPrecedente = -1;
        if (c.cambio)
            Segui({{FileTracciaCd, 5, 0, Cambio}, {FileTracciaCd, 6, Cambio}});
        else
            Segui({{FileTracciaCd, 5, 0}});
        const uint32_t inizio = ClockTick();
        const uint32_t fine = Avvia();
        EXPECT_EQ(Catena.giri, c.giri);
        FineDelGiro(c.motivo, c.errore);
        EXPECT_EQ(ContaRighe("Exit from EseguiListaMedia() with value = " +
                             std::string(c.errore || c.motivo ? "False" : "True") +
                             "  TestError=" + (c.errore ? "True" : "False")),
                  1);
        EXPECT_FALSE(HaBit(StatoGioco, AbortSuErrore));
        EXPECT_EQ(CdCorrente, 5) << "the change is left to the tick";
        // Once at track 5's start, before the loop.
        EXPECT_EQ(ContaRighe("Check for stop saving operation"), c.zona ? 1 : 0);
        GestioneTriggerCD();
        EXPECT_EQ(ContaRighe("ShowMedia() for media code = 41"), c.cambio && !c.opzioni41 ? 1 : 0);
        EXPECT_EQ(ContaRighe("Check for stop saving operation"), c.zona ? 2 : 0);
        if (c.motivo) {
            EXPECT_LE(fine - (inizio + Cambio), Giro);
        }
        Segui({});
    }
    NumCdGuardian = 0;
    MediaStopSave = -1;
}

// What the tick alone acts on, seen between two rounds of a loop: the loop
// ends before its next round with its line, no error, and the tick's next
// pass does its work.
TEST_F(TickTraGiri, TheTicksOwnWorkSeenBetweenRoundsEndsALoop) {
    struct Caso {
        const char* nome;
        std::vector<giocoprova::Occupato> copione;
        void (*prima)(int32_t giro);
        const char* motivo;
        const char* delTick;
    };
    const Caso casi[] = {
        {"a level loads", {{FileTracciaCd, 5, 0, 20000}, {FileLivello, 2, 20000}}, nullptr, "a level is loading",
         nullptr},
        {"the title track plays", {{FileTracciaCd, 5, 0, 20000}, {FileTracciaCd, 97, 20000}}, nullptr,
         "the title track plays", nullptr},
        {"the game ends", {{FileTracciaCd, 5, 0}},
         [](int32_t giro) {
             if (giro == 2) SetEvent(giocoprova::ProcessoFinto);
         },
         "the game has ended", nullptr},
        // Last: the tick closes the game for it.
        {"the player typed a cheat", {{FileTracciaCd, 5, 0}},
         [](int32_t giro) {
             if (giro == 2) TruccoRilevato = "DOZY";
         },
         "the player typed a cheat", "Detected an attempt to enable Fly Cheat"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        Catena = CatenaLunga{};
        Catena.prima = c.prima;
        StatoGioco = GuardiaDozy;
        CodiceDozy = -1;
        for (MediaTrigger& m : ListaMedia) TogliBit(m.Options, AlreadyShown);
        CdCorrente = CdPrecedente = -1;
        LivelloCorrente = 1;
        Segui(c.copione);
        Avvia();
        EXPECT_EQ(Catena.giri, 2);
        EXPECT_EQ(ContaRighe(std::string("WARNING: loop of follow-ups that no player drives ended, ") + c.motivo +
                             ": media code 40 is not performed again"),
                  1);
        EXPECT_EQ(ErroriDellaCatena(), std::vector<std::string>{});
        EXPECT_EQ(ContaRighe("Exit from EseguiListaMedia() with value = False  TestError=False"), 1);
        if (c.delTick) {
            EXPECT_FALSE(HaRiga(c.delTick)) << "acted on inside the loop";
            GestioneTriggerCD();
            EXPECT_TRUE(HaRiga(c.delTick));
        }
        Segui({});
        if (ProcessoGioco.hProcess == nullptr)
            gioco = nullptr;  // closed with the game
        else
            ResetEvent(gioco);
    }
}

// The logger's record of an event on track 5 in the level.
void RecordDelLivello(uint8_t livello) {
    LoggerStructure r = giocoprova::Record(LoggerFase::CreatedWindow, 5, livello, EventoNullo);
    r.TickEvento = ClockTick();
    ViewLogger->Structures[ViewLogger->StructureCount++] = r;
}

// A logger that answers the run's check that it is alive, as the long
// rounds come to it.
LRESULT CALLBACK LoggerCheRisponde(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == MessaggioComando && wp == CmdSendReceived) ++ViewLogger->ReceivedCount;
    return giocoprova::ProceduraLoggerFinto(h, m, wp, lp);
}

// With the logger, a record that names another level between two rounds:
// the loop ends, and the tick sets the level right.
TEST_F(TickTraGiri, ALevelTheLoggerNamesBetweenRoundsEndsALoop) {
    ConLogger();
    SetWindowLongPtrA(finestraLogger, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LoggerCheRisponde));
    RecordDelLivello(1);
    // Track 5 came after the level's start.
    LeggiLogger();
    TogliBit(ListaMedia[0].Options, AlreadyShown);
    Catena.prima = [](int32_t giro) {
        if (giro == 2) RecordDelLivello(2);
    };
    Avvia();
    EXPECT_EQ(Catena.giri, 2) << BufferLog;
    EXPECT_EQ(ContaRighe("WARNING: loop of follow-ups that no player drives ended, the level changed: media code 40 "
                         "is not performed again"),
              1) << BufferLog;
    EXPECT_FALSE(HaRiga("WARNING: level was wrong"));
    GestioneTriggerCD();
    EXPECT_TRUE(HaRiga("WARNING: level was wrong"));
    EXPECT_EQ(LivelloCorrente, 2);
}

// With the logger the tick takes its list of tracks one a pass, in order,
// and the logger puts the track playing in again once the list is empty
// (any record names it: the inventory's, a save's). A new track with media
// may so come behind the current one, or behind a track with nothing: the
// look between rounds reads the whole list as the passes will take it.
TEST_F(TickTraGiri, ATrackWithMediaBehindAnotherInTheLoggersListEndsALoop) {
    ConLogger();
    SetWindowLongPtrA(finestraLogger, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LoggerCheRisponde));
    struct Caso {
        const char* nome;
        int32_t davanti;
    };
    const Caso casi[] = {{"behind the current track named again", 5}, {"behind a track with nothing", 7}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        NuovoGiroConLista();
        CdCorrente = CdPrecedente = -1;
        // Track 5 came after the level's start.
        RecordDelLivello(1);
        LeggiLogger();
        for (MediaTrigger& m : ListaMedia) TogliBit(m.Options, AlreadyShown);
        ListaAlSecondoGiro({c.davanti, 6});
        Avvia();
        EXPECT_EQ(Catena.giri, 2) << BufferLog;
        EXPECT_EQ(ContaRighe("WARNING: loop of follow-ups that no player drives ended, media of CD track 6 are due: "
                             "media code 40 is not performed again"),
                  1);
        EXPECT_EQ(CdCorrente, 5) << "the list is left to the tick";
        for (int pass = 0; pass < 3; ++pass) GestioneTriggerCD();
        EXPECT_EQ(ContaRighe("ShowMedia() for media code = 41"), 1) << BufferLog;
    }
    BufferCd.clear();
    TotCdBuffer = 0;
}

// Each pass that takes a new track makes the shown media of every other
// track ready again, so a track whose media were shown has media due again
// when the logger's list brings another track before it. Media 52 of track
// 7 were shown when 7 last played; a loop runs from the inventory watch
// before the next pass reads its track. A silent stretch (-1) between makes
// nothing ready: 7 coming back after it has nothing due.
TEST_F(TickTraGiri, AShownTrackMadeReadyByAPassOfAnotherTrackInTheLoggersListEndsALoop) {
    ConLogger();
    SetWindowLongPtrA(finestraLogger, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LoggerCheRisponde));
    std::vector<MediaTrigger> media(ListaMedia.begin(), ListaMedia.end() - 1);
    media.insert(media.begin() + 2, Trigger(52, 7, AlreadyShown, 1, BitAction));
    Configura(media);
    struct Caso {
        const char* nome;
        int32_t prima;  // the track the last pass took
        std::vector<int32_t> lista;
        bool dovuto;
    };
    const Caso casi[] = {
        {"track 8 before track 7 again", 7, {8, 7}, true},
        {"track 7 again after silence", -1, {7}, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        NuovoGiroConLista();
        ListaMedia[2].Options = AlreadyShown;
        CdCorrente = CdPrecedente = c.prima;
        RecordCd(c.prima);
        LeggiLogger();
        ListaAlSecondoGiro(c.lista);
        EseguiDallaSorveglianza();
        EXPECT_EQ(Catena.giri, c.dovuto ? 2 : 65) << BufferLog;
        FineDelGiro(c.dovuto ? "media of CD track 7 are due" : nullptr, !c.dovuto);
        const std::string avviso = "WARNING: loop of follow-ups that no player drives ended, media of CD track 7 are "
                                   "due: media code 40 is not performed again";
        // The look only looked: the mark is the passes' to clear.
        EXPECT_TRUE(HaBit(OpzioniDi(52), AlreadyShown));
        EXPECT_EQ(CdCorrente, c.prima);
        for (size_t pass = 0; pass <= c.lista.size(); ++pass) GestioneTriggerCD();
        EXPECT_EQ(ContaRighe("ShowMedia() for media code = 52"), c.dovuto ? 1 : 0) << BufferLog;
        const std::vector<std::string> righe = RigheLog();
        const auto pronto =
            std::find(righe.begin(), righe.end(), "End cd trigger 7 for media code = 52: it is newly ready for further "
                                                  "activations");
        EXPECT_EQ(pronto != righe.end(), c.dovuto);
        if (c.dovuto) {
            EXPECT_LT(std::find(righe.begin(), righe.end(), avviso) - righe.begin(), pronto - righe.begin());
        }
    }
    BufferCd.clear();
    TotCdBuffer = 0;
}

// A track an alert media is bound to has its triggers chosen at every pass:
// a media of it enabled during a loop is due at the next pass, so the look
// ends the loop for it and the pass performs it. Elsewhere the pass sees no
// change and the loop runs on.
TEST_F(TickTraGiri, AMediaOfATrackWithAlertsEnabledDuringALoopEndsIt) {
    std::vector<MediaTrigger> media(ListaMedia.begin(), ListaMedia.end() - 1);
    media.insert(media.begin() + 2, Trigger(54, 5, Disabled, 1, BitAction));
    Configura(media);
    struct Caso {
        const char* nome;
        std::vector<CdLivello> alert;
        bool abilita;
        bool dovuto;
    };
    const Caso casi[] = {
        {"alerts on the track, the media enabled", {{5, QualsiasiLivello}}, true, true},
        {"alerts on the track in this level, the media enabled", {{6, 1}, {5, 1}}, true, true},
        {"alerts on the track, nothing enabled", {{5, QualsiasiLivello}}, false, false},
        {"alerts on the track in another level, the media enabled", {{5, 2}}, true, false},
        {"no alert on the track, the media enabled", {{6, QualsiasiLivello}}, true, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        Catena = CatenaLunga{};
        Catena.limite = 4;
        if (c.abilita)
            Catena.prima = [](int32_t giro) {
                if (giro == 2) TogliBit(ListaMedia[static_cast<size_t>(IndiceMediaDaCodice(54))].Options, Disabled);
            };
        ListaCdAlert = c.alert;
        NumCdAlert = static_cast<int32_t>(c.alert.size());
        for (MediaTrigger& m : ListaMedia) TogliBit(m.Options, AlreadyShown);
        ImpostaBit(ListaMedia[static_cast<size_t>(IndiceMediaDaCodice(54))].Options, Disabled);
        CdCorrente = CdPrecedente = -1;
        Segui({{FileTracciaCd, 5, 0}});
        Avvia();
        EXPECT_EQ(Catena.giri, c.dovuto ? 2 : 4) << BufferLog;
        EXPECT_EQ(ContaRighe("WARNING: loop of follow-ups that no player drives ended, media of CD track 5 are due: "
                             "media code 40 is not performed again"),
                  c.dovuto ? 1 : 0);
        EXPECT_EQ(ErroriDellaCatena(), std::vector<std::string>{});
        EXPECT_EQ(ContaRighe("ShowMedia() for media code = 54"), 0) << "performed inside the loop";
        GestioneTriggerCD();
        EXPECT_EQ(ContaRighe("ShowMedia() for media code = 54"), c.dovuto ? 1 : 0) << BufferLog;
        Segui({});
    }
    ListaCdAlert.clear();
    NumCdAlert = 0;
}

// On a track with alert media, a loop performed by a media of that very
// track: marked shown once its show returns, it is no duty of the next
// pass, and the loop runs on; never marked (WhileCdSounds), the next pass
// performs it again, so a loop performed outside the pass's list (here by
// the inventory watch) ends for it, and one of the pass's own list runs on
// (no other track comes first), since cutting it would only start that
// list again.
TEST_F(TickTraGiri, TheLoopsOwnMediaOnATrackWithAlertsEndsTheLoopOnlyWhenThePassWouldPerformItAgain) {
    struct Caso {
        const char* nome;
        int32_t opzioni;
        bool dalPassaggio;
        bool dovuto;
    };
    const Caso casi[] = {
        {"marked once shown", 0, false, false},
        {"while the track sounds", WhileCdSounds, false, true},
        {"the pass's list, marked once shown", 0, true, false},
        {"the pass's list, while the track sounds", WhileCdSounds, true, false},
    };
    ListaCdAlert = {{5, QualsiasiLivello}};
    NumCdAlert = 1;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        Catena = CatenaLunga{};
        Catena.limite = 4;
        MediaTrigger& media = ListaMedia[static_cast<size_t>(IndiceMediaDaCodice(40))];
        media.Options = c.opzioni;
        Segui({{FileTracciaCd, 5, 0}});
        CdCorrente = CdPrecedente = 5;
        if (c.dalPassaggio)
            Avvia();
        else
            EseguiDallaSorveglianza();
        // Due from the start, it ends the loop at its first look.
        EXPECT_EQ(Catena.giri, c.dovuto ? 1 : 4) << BufferLog;
        FineDelGiro(c.dovuto ? "media of CD track 5 are due" : nullptr, false);
        EXPECT_EQ(HaBit(media.Options, AlreadyShown), c.opzioni == 0);
        const int prima = ContaRighe("EseguiListMedia() for media codes: 40");
        GestioneTriggerCD();
        EXPECT_EQ(ContaRighe("EseguiListMedia() for media codes: 40") - prima, c.opzioni == 0 ? 0 : 1) << BufferLog;
        Segui({});
    }
    ListaCdAlert.clear();
    NumCdAlert = 0;
}

// A media of the pass's list that comes after the loop's is shown by the
// list itself once the loop ends: on a track with alert media it is no duty
// of the next pass, so it ends no loop.
TEST_F(TickTraGiri, ALaterMediaOfThePassesListOnATrackWithAlertsEndsNoLoop) {
    std::vector<MediaTrigger> media(ListaMedia.begin(), ListaMedia.end() - 1);
    media.insert(media.begin() + 2, Trigger(54, 5, 0, 1, BitAction));
    Configura(media);
    ListaCdAlert = {{5, QualsiasiLivello}};
    NumCdAlert = 1;
    Catena.limite = 4;
    Segui({{FileTracciaCd, 5, 0}});
    GestioneTriggerCD();
    EXPECT_TRUE(HaRiga("EseguiListMedia() for media codes: 40, 54"));
    EXPECT_EQ(Catena.giri, 4) << BufferLog;
    FineDelGiro(nullptr, false);
    EXPECT_EQ(ContaRighe("ShowMedia() for media code = 54"), 1);
    Segui({});
    ListaCdAlert.clear();
    NumCdAlert = 0;
}

// The same loop's own media, with the logger's list: a pass of another
// track first makes it ready again once it is marked, so the loop ends for
// it; the track alone does not. Alike whether the pass's own list or the
// inventory watch performs it.
TEST_F(TickTraGiri, TheLoopsOwnMediaMadeReadyByAPassOfAnotherTrackEndsTheLoop) {
    ConLogger();
    SetWindowLongPtrA(finestraLogger, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LoggerCheRisponde));
    ListaCdAlert = {{5, QualsiasiLivello}};
    NumCdAlert = 1;
    struct Caso {
        const char* nome;
        std::vector<int32_t> lista;
        bool dalPassaggio;
        int32_t opzioni;
        bool dovuto;
    };
    const Caso casi[] = {
        {"track 8 before track 5 again", {8, 5}, false, 0, true},
        {"track 5 again", {5}, false, 0, false},
        {"the pass's list, track 8 before track 5 again", {8, 5}, true, 0, true},
        {"the pass's list, track 5 again", {5}, true, 0, false},
        // Never marked: chosen again by every pass of its track.
        {"the pass's list, while the track sounds, track 8 before track 5 again", {8, 5}, true, WhileCdSounds, true},
        {"the pass's list, while the track sounds, track 5 again", {5}, true, WhileCdSounds, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        NuovoGiroConLista();
        Catena.limite = 4;
        CdCorrente = CdPrecedente = 5;
        RecordCd(5);
        LeggiLogger();
        ListaAlSecondoGiro(c.lista);
        ListaMedia[static_cast<size_t>(IndiceMediaDaCodice(40))].Options = c.opzioni;
        // The track with alert media is chosen again by the pass.
        if (c.dalPassaggio)
            Avvia();
        else
            EseguiDallaSorveglianza();
        EXPECT_EQ(Catena.giri, c.dovuto ? 2 : 4) << BufferLog;
        FineDelGiro(c.dovuto ? "media of CD track 5 are due" : nullptr, false);
        const int prima = ContaRighe("EseguiListMedia() for media codes: 40");
        for (size_t pass = 0; pass <= c.lista.size(); ++pass) GestioneTriggerCD();
        // One never marked is performed by every pass of its track.
        if (c.opzioni == 0)
            EXPECT_EQ(ContaRighe("EseguiListMedia() for media codes: 40") - prima, c.dovuto ? 1 : 0) << BufferLog;
        else
            EXPECT_GE(ContaRighe("EseguiListMedia() for media codes: 40") - prima, 1) << BufferLog;
    }
    BufferCd.clear();
    TotCdBuffer = 0;
    ListaCdAlert.clear();
    NumCdAlert = 0;
}

// The title track with the start track ignored: the pass stops at "Title
// phase" before any media or zone, so a loop's look finds nothing for it
// there either, and the loop runs to its bound.
TEST_F(TickTraGiri, TheTitleTrackWithTheStartTrackIgnoredEndsNoLoop) {
    HeaderMcf.HeaderOptions = ParolaOpzioni(OpzioneHeader::NoInventoryWatch | OpzioneHeader::IgnoreStartCd);
    const int32_t titoli = CdTitoli;
    CdTitoli = 6;
    CdCorrente = CdPrecedente = -1;
    Segui({{FileTracciaCd, 5, 0, 25000}, {FileTracciaCd, 6, 25000}});
    Avvia();
    EXPECT_EQ(Catena.giri, 65) << BufferLog;
    EXPECT_EQ(ContaRighe("WARNING: loop of follow-ups that no player drives ended, media of CD track 6 are due: "
                         "media code 40 is not performed again"),
              0);
    Segui({});
    CdTitoli = titoli;
}

// The tick's own inventory watch performs media while the player is in
// the inventory (the guardian's media for an undone save, an action media,
// a cheat's): a loop among them is inside the very duty the look would
// hand back to the tick, so the inventory ends none of its rounds.
TEST_F(TickTraGiri, ALoopPerformedFromInsideTheInventoryWatchIsNotEndedForTheInventory) {
    ConLogger();
    SetWindowLongPtrA(finestraLogger, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LoggerCheRisponde));
    HeaderMcf.HeaderOptions = 0;
    LoggerStructure r = giocoprova::Record(LoggerFase::CreatedWindow | LoggerFase::Inventory, 5, 1, EventoNullo);
    r.TickEvento = ClockTick();
    ViewLogger->Structures[ViewLogger->StructureCount++] = r;
    LeggiLogger();
    CdCorrente = CdPrecedente = 5;
    Catena.limite = 3;
    EseguiDallaSorveglianza();
    EXPECT_EQ(Catena.giri, 3) << BufferLog;
    EXPECT_EQ(ContaRighe("WARNING: loop of follow-ups that no player drives ended, the player is in the inventory: "
                         "media code 40 is not performed again"),
              0);
}

// The action key falls back to Enter, which ends many a media: held as one
// round ends, it names the loop's own trigger, which is marked shown only
// once the loop has returned, as media due; the tick has nothing to do.
// The key as the player's keyboard sends it, once the system has it.
void TastoTenuto(WORD vk, bool giu) {
    tasti::Tasto(vk, giu);
    for (int i = 0; i < 1000 && ((GetAsyncKeyState(vk) & 0x8000) != 0) != giu; ++i) Sleep(1);
}
void Invio(bool giu) { TastoTenuto(VK_RETURN, giu); }

TEST_F(TickTraGiri, EnterHeldAsARoundEndsDoesNotEndALoopWhoseTickHasNothingToDo) {
    HeaderMcf.HeaderOptions = ParolaOpzioni(OpzioneHeader::NoInventoryWatch);
    Segui({{FileTracciaCd, 5, 0}});
    Catena.limite = 3;
    Catena.prima = [](int32_t giro) {
        if (giro == 1) Invio(true);
    };
    Avvia();
    Invio(false);
    EXPECT_EQ(Catena.giri, 3) << BufferLog;
    EXPECT_EQ(ContaRighe("WARNING: loop of follow-ups that no player drives ended, media of CD track 5 are due: "
                         "media code 40 is not performed again"),
              0);
    Segui({});
}

// ---- The tick's duties of every pass, between the rounds of a loop ----

// Keyboard media 51, working, performs media 50 while F7 is down; sensory
// media 53, not working until a test makes it so, performs the media its
// section names; media 41 is disabled until track 8, its anti-trigger's,
// plays; the guardian removes a savegame with unlimited medipacks and
// closes the game.
class TickTraGiriDoveri : public TickTraGiri {
protected:
    void SetUp() override {
        TickTraGiri::SetUp();
        std::vector<MediaTrigger> media(ListaMedia.begin(), ListaMedia.end() - 1);
        media[1].Options = Disabled | AntiTrigger;
        media[1].AntiTriggerCd = 8;
        media.push_back(Trigger(50, TriggerCdNessuno, 0, QualsiasiLivello, BitAction));
        media.push_back(Trigger(53, TriggerCdNessuno, 0, QualsiasiLivello, BitSensory));
        MediaTrigger tastiera = Trigger(51, TriggerCdNessuno, Working, QualsiasiLivello, BitKeyboard);
        tastiera.Syntax = "<KEYBOARD>\r\n#CODE#=50\r\n#FLAGS#=0\r\n#HOTKEY#=F7\r\n<END_KEYBOARD>\r\n";
        media.push_back(tastiera);
        Configura(media);
        ListaMediaWorking = {IndiceMediaDaCodice(51), IndiceMediaDaCodice(53)};
        NumMediaWorking = 2;
        TogliBit(ModificheAvvio, NoAntiTrigger);
        StatoGioco = GuardiaGuns | ControlloTrucchiSavegame;
        CodiceGuns = -1;
        // Jump, Roll and Up on letters, as a player may bind them.
        impostazioni_ = ImpostazioniTombCorrenti;
        for (const auto& [controllo, scan] : {std::pair{TastoGioco::Jump, 0x24}, std::pair{TastoGioco::Roll, 0x13},
                                             std::pair{TastoGioco::Up, 0x11}})
            ImpostazioniTombCorrenti.Tasti[static_cast<int>(controllo)] = static_cast<int16_t>(scan);
        // A clean savegame, laid out by hand.
        ASSERT_TRUE(ScriviFileProva(Slot(0), mano::SavegameGioco("Level 0", 1, 1, 5)));
        // The tick has read the keyboard media's section before the loop.
        GestioneTriggerCD();
        ASSERT_FALSE(HaRiga("Hot-key is hit"));
    }
    void TearDown() override {
        F7(false);
        for (TastoGioco c : {TastoGioco::Jump, TastoGioco::Roll, TastoGioco::Up}) Controllo(c, false);
        ImpostazioniTombCorrenti = impostazioni_;
        StatoGioco = 0;
        TickTraGiri::TearDown();
    }
    static void Controllo(TastoGioco controllo, bool giu) { TastoTenuto(tasti::TastoControllo(controllo), giu); }
    // Sensory media 53 performs <codice> on the movements of <flags>, working.
    static void Sensori(int32_t codice, int32_t flags, const std::string& coda = "") {
        MediaTrigger& sensori = ListaMedia[static_cast<size_t>(IndiceMediaDaCodice(53))];
        sensori.Syntax = "<SENSORY>\r\n#CODE#=" + std::to_string(codice) + "\r\n#FLAGS#=" + std::to_string(flags) +
                         "\r\n" + coda + "<END_SENSORY>\r\n";
        ImpostaBit(sensori.Options, Working);
    }
    ImpostazioniTomb impostazioni_;
    static std::string Slot(int n) {
        std::string cartella = CartellaTrle;
        if (!cartella.empty() && cartella.back() != '\\') cartella += '\\';
        return cartella + "savegame." + std::to_string(n);
    }
    static void F7(bool giu) { TastoTenuto(VK_F7, giu); }
    // The keyboard media bound to the sound of track <cd>, working, its own
    // trigger already shown; F7 held from the loop's second round on.
    static void TastoCaldoDellaTraccia(int32_t cd) {
        MediaTrigger& tastiera = ListaMedia[static_cast<size_t>(IndiceMediaDaCodice(51))];
        tastiera.TriggerCd = cd;
        ImpostaBit(tastiera.Options, Working | WhileCdSounds | AlreadyShown);
        Catena.limite = 4;
        Catena.prima = [](int32_t giro) {
            if (giro == 2) F7(true);
        };
    }
    // The player saves with unlimited medipacks (made by our writer).
    static void SalvaConTrucco() {
        SavegameBin immagine = mano::SavegameGioco("Level 1", 2, 1, 5);
        ScriviValore(immagine, 400, 2, -1);
        EXPECT_TRUE(SalvaSavegameBin(Slot(1), immagine, false));
    }
};

// Due as the second round ends, the loop ends before its third round and
// the tick's next pass does the duty; not due, the loop runs on. Before,
// the loop kept them off to its bound: a savegame with a trace stayed, an
// anti-trigger's track that ended meanwhile was never seen, a hot key was
// pressed for nothing.
TEST_F(TickTraGiriDoveri, TheTicksDutiesOfEveryPassEndALoopWhenDue) {
    enum class Dovere { Traccia, AntiTrigger, TastoCaldo, TastoCaldoNuovo };
    struct Caso {
        const char* nome;
        Dovere dovere;
        bool dovuto;
        const char* motivo;
    };
    const Caso casi[] = {
        {"a cheated save", Dovere::Traccia, true, "a savegame holds a cheat's trace"},
        {"the anti-trigger's track plays", Dovere::AntiTrigger, true, "the anti-trigger track 8 plays"},
        {"the hot key is pressed", Dovere::TastoCaldo, true, "the hot key of media code 51 is held"},
        // Made working by the round, its text read by no poll yet.
        {"the hot key of a media the round made working is pressed", Dovere::TastoCaldoNuovo, true,
         "the hot key of media code 51 is held"},
        {"no trace, the anti-trigger's track silent, the hot key up", Dovere::Traccia, false, nullptr},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        Catena = CatenaLunga{};
        if (!c.dovuto) Catena.limite = 4;
        switch (c.dovere) {
        case Dovere::Traccia:
            Catena.prima = [](int32_t giro) {
                if (giro == 2) SalvaConTrucco();
            };
            break;
        case Dovere::AntiTrigger:
            break;
        case Dovere::TastoCaldo:
            // Held for a while within the loop.
            Catena.prima = [](int32_t giro) {
                if (giro == 2) F7(true);
                if (giro == 3) F7(false);
            };
            break;
        case Dovere::TastoCaldoNuovo:
            Catena.prima = [](int32_t giro) {
                if (giro == 2) {
                    bool errore = false;
                    EXPECT_TRUE(EseguiMediaCode(51, errore));
                    F7(true);
                }
                if (giro == 3) F7(false);
            };
            break;
        }
        MediaTrigger& tastiera = ListaMedia[static_cast<size_t>(IndiceMediaDaCodice(51))];
        const std::string letta = tastiera.Syntax;
        if (c.dovere == Dovere::TastoCaldoNuovo) {
            tastiera.Syntax = letta + "\r\n";
            TogliBit(tastiera.Options, Working);
        }
        if (!c.dovuto) Catena.prima = nullptr;
        // Track 8 plays from the second round's end for fifteen seconds.
        std::vector<giocoprova::Occupato> copione{{FileTracciaCd, 5, 0}};
        if (c.dovere == Dovere::AntiTrigger && c.dovuto) copione.push_back({FileTracciaCd, 8, 22000, 37000});
        for (MediaTrigger& m : ListaMedia) TogliBit(m.Options, AlreadyShown);
        CdCorrente = CdPrecedente = -1;
        Segui(copione);
        Avvia();
        EXPECT_EQ(Catena.giri, c.dovuto ? 2 : 4) << BufferLog;
        const std::string avviso = std::string("WARNING: loop of follow-ups that no player drives ended, ") +
                                   (c.motivo ? c.motivo : "") + ": media code 40 is not performed again";
        EXPECT_EQ(ContaRighe(avviso), c.dovuto ? 1 : 0);
        EXPECT_EQ(ErroriDellaCatena(), std::vector<std::string>{});
        EXPECT_EQ(ContaRighe(std::string("Exit from EseguiListaMedia() with value = ") +
                             (c.dovuto ? "False" : "True") + "  TestError=False"),
                  1);
        // The pass goes on with its working media after its list.
        F7(false);
        GestioneTriggerCD();
        const bool traccia = c.dovuto && c.dovere == Dovere::Traccia;
        const bool anti = c.dovuto && c.dovere == Dovere::AntiTrigger;
        const bool tasto = c.dovuto && (c.dovere == Dovere::TastoCaldo || c.dovere == Dovere::TastoCaldoNuovo);
        EXPECT_FALSE(EsisteFile(Slot(1)));
        EXPECT_TRUE(EsisteFile(Slot(0)));
        EXPECT_EQ(ProcessoGioco.hProcess == nullptr, traccia);
        EXPECT_EQ(HaBit(OpzioniDi(41), Disabled), !anti);
        EXPECT_EQ(ContaRighe("ShowMedia() for media code = 50"), tasto ? 1 : 0);
        // Done by the tick once the loop had ended: the look only looked.
        const std::vector<std::string> righe = RigheLog();
        const auto dopo = [&](const std::string& azione, bool fatta) {
            const auto a = std::find(righe.begin(), righe.end(), azione);
            EXPECT_EQ(a != righe.end(), fatta) << azione;
            if (fatta) {
                EXPECT_LT(std::find(righe.begin(), righe.end(), avviso) - righe.begin(), a - righe.begin());
            }
        };
        dopo("Detected savegame.1 [2: Level 1] with unlimited medipacks: remove it", traccia);
        dopo("Detected anti-trigger for media code 41:  Enabled media", anti);
        dopo("Hot-key is hit", tasto);
        tastiera.Syntax = letta;
        ImpostaBit(tastiera.Options, Working);
        Segui({});
        ListaMedia[1].Options = Disabled | AntiTrigger;
        if (ProcessoGioco.hProcess == nullptr) {
            gioco = nullptr;  // closed with the game
            GiocoFinto();
        }
    }
}

// A movie held off for its missing codec goes off again as soon as its
// anti-trigger enables it: the tick has nothing lasting to do for it.
TEST_F(TickTraGiriDoveri, TheAntiTriggerOfAMovieWithoutCodecEndsNoLoop) {
    ASSERT_TRUE(ScriviFileProva(store / "VideoCodec.bin",
                                std::string("\x01\0\0\0", 4) + "clip.avi" + std::string(72, ' ') +
                                    std::string("\x02\0\0\0", 4)));
    ListaMedia[1].TypeFlags = BitMovie;
    ListaMedia[1].MediaFile = "clip.avi";
    ASSERT_TRUE(VerificaCodecFilmati());
    Catena.limite = 3;
    Segui({{FileTracciaCd, 5, 0}, {FileTracciaCd, 8, 0}});
    Avvia();
    EXPECT_TRUE(HaRiga("Detected anti-trigger for media code 41:  Enabled media"));
    EXPECT_EQ(Catena.giri, 3) << BufferLog;
    EXPECT_FALSE(HaRigaCheInizia("WARNING: loop of follow-ups that no player drives ended"));
    EXPECT_TRUE(HaBit(OpzioniDi(41), Disabled));
    Segui({});
    RipristinaMovieDisabilitati();
}

// A hot key bound to the sound of the track the loop's pass runs on ends
// the loop once that track has ended: the pass goes on to its working media
// on its own track, not on the one its next pass will take.
TEST_F(TickTraGiriDoveri, AHotKeyBoundToThePassesTrackEndsTheLoopAfterThatTrackEnded) {
    TastoCaldoDellaTraccia(5);
    CdCorrente = CdPrecedente = -1;
    // Track 5 ends within the second round; nothing plays after it.
    Segui({{FileTracciaCd, 5, 0, 15000}});
    Avvia();
    F7(false);
    EXPECT_EQ(Catena.giri, 2) << BufferLog;
    EXPECT_EQ(ContaRighe("WARNING: loop of follow-ups that no player drives ended, the hot key of media code 51 is "
                         "held: media code 40 is not performed again"),
              1);
    EXPECT_EQ(ContaRighe("ShowMedia() for media code = 50"), 1);
    Segui({});
}

// A loop the inventory watch performs at a pass's start runs before the
// pass reads its track: the hot key of a media bound to the track the pass
// is about to read ends it, though the track the last pass read is another.
TEST_F(TickTraGiriDoveri, AHotKeyBoundToTheTrackThePassIsAboutToReadEndsALoopOfTheInventoryWatch) {
    TastoCaldoDellaTraccia(6);
    CdCorrente = CdPrecedente = 5;
    Segui({{FileTracciaCd, 6, 0}});
    EseguiDallaSorveglianza();
    EXPECT_EQ(Catena.giri, 2) << BufferLog;
    EXPECT_EQ(ContaRighe("WARNING: loop of follow-ups that no player drives ended, the hot key of media code 51 is "
                         "held: media code 40 is not performed again"),
              1);
    // The pass reads track 6 and polls the working media on it.
    GestioneTriggerCD();
    F7(false);
    EXPECT_EQ(ContaRighe("Hot-key is hit"), 1);
    Segui({});
}

// Sensory media 53, working, performs media 50 once its checks, 300 ms
// apart, see the player jump or roll: as many checks as its sensitivity
// asks, none firing it at once. Checks that would pass now, seen between
// two rounds, end the loop and the pass's poll performs the media; one
// positive check is enough for the look, the poll's later ones being its
// own. Checks that fail let the loop run on. The look waits for no check
// and writes none of their lines. A media the loop's own round made
// working has not been polled yet: the look reads its text as the poll
// will, saying nothing.
TEST_F(TickTraGiriDoveri, TheMovementsOfAWorkingSensoryMediaEndALoopWhenItWouldFire) {
    using T = TastoGioco;
    enum class Lavoro { Letto, DaCapo, DalGiro };
    struct Caso {
        const char* nome;
        int32_t flags;
        Lavoro lavoro;
        std::vector<T> tenuti;  // from the second round's end
        bool dovuto;
        int controlli;  // made by the polls from the loop's pass on
    };
    const Caso casi[] = {
        // Fired at the poll before the loop, then made working again, as a
        // switch media does.
        {"no check asked", MovimentoSalto, Lavoro::DaCapo, {}, true, 0},
        {"no check asked, performed by the round", MovimentoSalto, Lavoro::DalGiro, {}, true, 0},
        {"one check, the player jumps", MovimentoSalto | SensibilitaAlta, Lavoro::Letto, {T::Jump}, true, 1},
        {"one check, performed by the round, the player jumps", MovimentoSalto | SensibilitaAlta, Lavoro::DalGiro,
         {T::Jump}, true, 1},
        {"three checks, the player rolls", MovimentoSalto | SensibilitaBassa, Lavoro::Letto, {T::Roll}, true, 3},
        {"one check, the player runs and never jumps", MovimentoSalto | SensibilitaAlta, Lavoro::Letto, {T::Up},
         false, 2},
    };
    const int32_t indice = IndiceMediaDaCodice(53);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Catena = CatenaLunga{};
        for (MediaTrigger& m : ListaMedia) TogliBit(m.Options, AlreadyShown);
        // The tick has polled the media before the loop, no key held; a
        // text of its own is one no poll has read.
        Sensori(50, c.flags, c.lavoro == Lavoro::DalGiro ? "\r\n" : "");
        if (c.lavoro == Lavoro::DalGiro) TogliBit(ListaMedia[static_cast<size_t>(indice)].Options, Working);
        Segui({});
        GestioneTriggerCD();
        ASSERT_EQ(HaBit(OpzioniDi(53), Working), c.lavoro == Lavoro::Letto);
        AzzeraLog();
        static Lavoro lavoro;
        static std::vector<T> tenuti;
        static int32_t sensori;
        lavoro = c.lavoro;
        tenuti = c.tenuti;
        sensori = indice;
        Catena.prima = [](int32_t giro) {
            if (giro != 2) return;
            if (lavoro == Lavoro::DaCapo) ImpostaBit(ListaMedia[static_cast<size_t>(sensori)].Options, Working);
            if (lavoro == Lavoro::DalGiro) {
                bool errore = false;
                EXPECT_TRUE(EseguiMediaCode(53, errore));
            }
            for (T t : tenuti) Controllo(t, true);
        };
        CdCorrente = CdPrecedente = -1;
        Segui({{FileTracciaCd, 5, 0}});
        Avvia();
        for (T t : c.tenuti) Controllo(t, false);
        EXPECT_EQ(Catena.giri, c.dovuto ? 2 : 65) << BufferLog;
        const std::string avviso = "WARNING: loop of follow-ups that no player drives ended, the movements of media "
                                   "code 53 are seen: media code 40 is not performed again";
        FineDelGiro(c.dovuto ? "the movements of media code 53 are seen" : nullptr, !c.dovuto);
        // The pass went on to its working media after its list.
        GestioneTriggerCD();
        EXPECT_EQ(ContaRighe("ShowMedia() for media code = 50"), c.dovuto ? 1 : 0);
        EXPECT_EQ(HaBit(OpzioniDi(53), Working), !c.dovuto);
        const std::vector<std::string> righe = RigheLog();
        const auto fatto = std::find(righe.begin(), righe.end(), "Perform media with code: 50");
        EXPECT_EQ(fatto != righe.end(), c.dovuto);
        if (c.dovuto) {
            EXPECT_LT(std::find(righe.begin(), righe.end(), avviso) - righe.begin(), fatto - righe.begin());
        }
        // Every line of a movement check is a poll's.
        const auto controlli = std::count_if(righe.begin(), righe.end(),
                                             [](const std::string& r) { return r.rfind("Check number ", 0) == 0; });
        EXPECT_EQ(std::count(righe.begin(), righe.end(), std::string("Check for lara jumps or rolls")), controlli);
        EXPECT_EQ(controlli, c.controlli);
        TogliBit(ListaMedia[static_cast<size_t>(indice)].Options, Working);
        Segui({});
    }
}

// A loop that the media being polled performs is not ended for that media's
// own hot key or movements: the tick's next pass would only perform it
// again.
TEST_F(TickTraGiriDoveri, TheHotKeyOrMovementsOfTheMediaPerformingTheLoopEndNoRound) {
    struct Caso {
        const char* nome;
        bool sensori;
        const char* eseguito;
    };
    const Caso casi[] = {
        {"the hot key", false, "Hot-key is hit"},
        {"the movements", true, "Perform media with code: 40"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        Catena = CatenaLunga{};
        if (c.sensori)
            Sensori(40, MovimentoSalto | SensibilitaAlta);
        else
            ListaMedia[static_cast<size_t>(IndiceMediaDaCodice(51))].Syntax =
                "<KEYBOARD>\r\n#CODE#=40\r\n#FLAGS#=0\r\n#HOTKEY#=F7\r\n<END_KEYBOARD>\r\n";
        const auto tieni = [&](bool giu) { c.sensori ? Controllo(TastoGioco::Jump, giu) : F7(giu); };
        Segui({});
        GestioneTriggerCD();
        Catena.limite = 3;
        tieni(true);
        GestioneTriggerCD();
        tieni(false);
        EXPECT_TRUE(HaRiga(c.eseguito));
        EXPECT_EQ(Catena.giri, 3) << BufferLog;
        EXPECT_FALSE(HaRigaCheInizia("WARNING: loop of follow-ups that no player drives ended"));
    }
}

// ---- A loop ended inside a nested list ----

// Media 40, a check that asks the list to go on whatever its branch does
// and closes the game on a failure, fires on track 5 beside media 43, or
// instead of 40 a media whose own look performs the loop as the guardian's
// media does: 65 at each of two refreshes, 66 once before it names its end
// media 44. Track 6 has media 41 and 45. Media 70 follows itself; 61 is a
// menu whose player chose 70; 60, 62 and 63 are switches performing lists.
class TickTraGiriAnnidati : public TickTraGiri {
protected:
    void SetUp() override {
        TickTraGiri::SetUp();
        std::vector<MediaTrigger> media{Trigger(40, 5, AbortGameOnFailure, 1, BitCheck),
                                        Trigger(65, 5, 0, 1, BitSwitch),
                                        Trigger(66, 5, 0, 1, BitSwitch),
                                        Trigger(41, 6, 0, 1, BitAction),
                                        Trigger(43, 5, 0, 1, BitAction),
                                        Trigger(45, 6, 0, 1, BitAction),
                                        Trigger(44, TriggerCdNessuno, 0, QualsiasiLivello, BitAction)};
        for (int32_t codice : {60, 61, 62, 63, 70})
            media.push_back(Trigger(codice, TriggerCdNessuno, 0, QualsiasiLivello, BitSwitch));
        Configura(media);
        Di(60).Syntax = Scambio(SwitchEsegui, "70");
        Di(62).Syntax = Scambio(SwitchEsegui, "61:44");
        Di(63).Syntax = Scambio(SwitchEsegui | SwitchCasuale, "70");
        EsecutoreSwitch = Annidato;
    }
    static MediaTrigger& Di(int32_t codice) { return ListaMedia[static_cast<size_t>(IndiceMediaDaCodice(codice))]; }
    static std::string Scambio(int32_t flags, const char* codici) {
        return "<SWITCH>#FLAGS#=" + std::to_string(flags) + "\r\n#CODES#=" + codici + "\r\n<END_SWITCH>";
    }
    // Nothing to save, nothing to load back; an empty list is False.
    static std::string Check(int32_t ramo) {
        constexpr int32_t ContinuaSempre = 0x80;
        return "<EQUIPMENT>#FLAGS#=" + std::to_string(ContinuaSempre | 0x1 | 0x4) +
               "\r\n#MEDIA_TRUE#=-1\r\n#MEDIA_FALSE#=" + std::to_string(ramo) +
               "\r\n#TOT_RECORDS#=0\r\n<END_EQUIPMENT>";
    }
    static bool Annidato(bool& TestError) {
        switch (MediaCorrente.MediaCode) {
        case 70:
            return GiroLungo(TestError);
        case 61:
            return RichiediSceltaGiocatore(70);
        case 65:
        case 66: {
            const int32_t codice = MediaCorrente.MediaCode;
            bool errore = false;
            for (int refresh = 0; refresh < (codice == 65 ? 2 : 1); ++refresh) EseguiMediaCode(70, errore);
            return codice == 65 || RichiediSeguito(44, TestError);
        }
        default:
            return EseguiSwitchMedia(TestError);
        }
    }
};

// The loop ends for the new track's media wherever it runs: every list and
// chain around it ends with it, False and no error, so the check's flag
// does not go on with the list, nothing closes the game for it, and the
// tick's next pass performs the new track's media whole. A loop that runs
// to its bound is a failure as ever.
TEST_F(TickTraGiriAnnidati, ALoopEndedForTheTickEndsEveryListAndChainAroundIt) {
    constexpr uint32_t Cambio = 25000;
    struct Caso {
        const char* nome;
        int32_t primo;  // fired on track 5 before 43
        int32_t ramo;   // the check's branch
        bool cambio;
        int32_t giri;
    };
    const Caso casi[] = {
        {"the check's branch is the loop", 40, 70, true, 2},
        {"the check's branch is a switch performing the loop", 40, 60, true, 2},
        {"the check's branch is a switch performing a menu whose choice loops, then another media", 40, 62, true, 2},
        {"the check's branch is a switch performing the loop at random", 40, 63, true, 2},
        {"a media whose look performs the loop at two refreshes", 65, 60, true, 2},
        {"a media whose look performs the loop, then naming its end media", 66, 60, true, 2},
        {"the check's branch is a media whose look performs the loop, then naming its end media", 40, 66, true, 2},
        // Last: the check's failure closes the game.
        {"the check's branch is a switch performing the loop, with nothing for the tick", 40, 60, false, 65},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        Catena = CatenaLunga{};
        for (MediaTrigger& m : ListaMedia) TogliBit(m.Options, AlreadyShown);
        Di(40).Syntax = Check(c.ramo);
        // The other on a track that never plays: the records bound to a
        // track come first.
        for (int32_t primo : {40, 65, 66}) Di(primo).TriggerCd = c.primo == primo ? 5 : 9;
        CdCorrente = CdPrecedente = -1;
        StatoGioco = 0;
        if (c.cambio)
            Segui({{FileTracciaCd, 5, 0, Cambio}, {FileTracciaCd, 6, Cambio}});
        else
            Segui({{FileTracciaCd, 5, 0}});
        const uint32_t inizio = ClockTick();
        GestioneTriggerCD();
        EXPECT_TRUE(HaRiga("EseguiListMedia() for media codes: " + std::to_string(c.primo) + ", 43"));
        EXPECT_EQ(Catena.giri, c.giri) << BufferLog;
        FineDelGiro(c.cambio ? "media of CD track 6 are due" : nullptr, !c.cambio, 70);
        EXPECT_FALSE(HaRiga("Flag ContinueAlways: Exit with TRUE to perform always following medias of current "
                            "sequence"));
        for (int32_t dopo : {43, 44}) EXPECT_FALSE(HaRiga("ShowMedia() for media code = " + std::to_string(dopo)));
        EXPECT_EQ(ContaRighe(std::string("Exit from EseguiListaMedia() with value = False  TestError=") +
                             (c.cambio ? "False" : "True")),
                  1);
        EXPECT_EQ(ContaRighe("WARNING, current media requires 'abort on failure'"), c.cambio ? 0 : 1);
        EXPECT_EQ(ProcessoGioco.hProcess == nullptr, !c.cambio);
        EXPECT_EQ(ContaRighe("EndGlobalSequence()"), 1);
        EXPECT_EQ(LivelloAnnidamento, 0);
        if (c.cambio) {
            EXPECT_LE(ClockTick() - (inizio + Cambio), Giro);
        }
        GestioneTriggerCD();
        for (int32_t nuovo : {41, 45})
            EXPECT_EQ(ContaRighe("ShowMedia() for media code = " + std::to_string(nuovo)), c.cambio ? 1 : 0)
                << BufferLog;
        Segui({});
        if (ProcessoGioco.hProcess == nullptr) {
            gioco = nullptr;  // closed with the game
            GiocoFinto();
        }
    }
}

}  // namespace
