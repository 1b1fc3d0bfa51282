// The media dispatcher over the performers as they stand: what each trigger
// requires, the order of a list, stand-by and wake, the shown mark, aborts,
// and the shared state handed back by nested lists.
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/MediaConfig.h"
#include "core/MediaTrigger.h"
#include "runservices/Desktop.h"
#include "runservices/GameFocus.h"
#include "runservices/KeyboardHook.h"
#include "gamerun/EndGame.h"
#include "gamerun/MediaDispatcher.h"
#include "gamerun/Principale.h"
#include "gamerun/TimerTick.h"
#include "runservices/GameWindow.h"
#include "input/Guardian.h"
#include "media/AlertMedia.h"
#include "media/MovieChecks.h"
#include "media/ProgressiveText.h"
#include "input/SplashRun.h"
#include "media/SwitchMedia.h"
#include "input/GameOperation.h"
#include "input/MediaSequence.h"
#include "tests/gamerun/GameScript.h"
#include "tests/gamerun/PrincipaleProva.h"
#include "tests/gamerun/RunFixture.h"
#include "tests/media/CodecTable.h"
#include "tests/support/TestProcesses.h"

namespace {

MediaTrigger Media(int32_t codice, int32_t typeFlags, int32_t options = 0, int32_t triggerCd = 5) {
    MediaTrigger m = giocoprova::Trigger(codice, triggerCd, options, QualsiasiLivello, typeFlags);
    // A text over a picture is held for its time, or until Escape while the
    // game runs: one second, on the manual clock.
    m.Duration = 1;
    return m;
}

class Dispatcher : public ProvaRun {
protected:
    void SetUp() override {
        ProvaRun::SetUp();
        SchermoReale();
        SistemaNT = true;
        FuoriGioco = true;
        TaskBarAutoNascosta = false;
        FlagGuardian = 1;
        EsecutoreSwitch = EseguiSwitchMedia;
        // No game to save: every save a media asks for fails.
        SalvataggioPartita = [] { return false; };
        ListaMedia.clear();
    }
    void TearDown() override {
        EsecutoreSwitch = EseguiSwitchMedia;
        SalvataggioPartita = EseguiSalvataggioPartita;
        // The forms refuse the user, not the program.
        FuoriGioco = true;
        NascondiBackCover();
        ChiudiCover();
        // A performed splash leaves the cover's place at the whole screen.
        RettCover = RettangoloDim{};
        if (ProcessoGioco.hProcess && ProcessoGioco.hProcess != reinterpret_cast<void*>(1))
            CloseHandle(ProcessoGioco.hProcess);
        ListaMedia.clear();
        HeaderMcf = MediaConfigHeader{};
        ModificheAvvio = 0;
        StatoGioco = 0;
        StatoSequenza = 0;
        RequisitiSequenza = 0;
        LivelloAnnidamento = 0;
        FlagGuardian = 1;
        RimuoviHookTastiera();
        SospensioniHook = 0;
        HookSospesoStandBy = false;
        ProvaRun::TearDown();
    }

    static void Lista(std::vector<MediaTrigger> media) {
        ListaMedia = std::move(media);
        HeaderMcf.TriggerCount = static_cast<int32_t>(ListaMedia.size());
    }
    static void Condiviso() { HeaderMcf.HeaderOptions = ParolaOpzioni(OpzioneHeader::SharedMode); }
    // A game that has ended: its handle is signalled.
    static void GiocoFinito() { ProcessoGioco.hProcess = CreateEventA(nullptr, TRUE, TRUE, nullptr); }
    static void GiocoVivo() { ProcessoGioco.hProcess = reinterpret_cast<void*>(1); }

    static int Conta(const std::string& testo) {
        const std::vector<std::string> righe = RigheLog();
        return static_cast<int>(std::count(righe.begin(), righe.end(), testo));
    }
    // The position of the first line with the text, -1 when none.
    static int Posizione(const std::string& testo) {
        const std::vector<std::string> righe = RigheLog();
        const auto p = std::find(righe.begin(), righe.end(), testo);
        return p == righe.end() ? -1 : static_cast<int>(p - righe.begin());
    }
    static bool Esegui(const std::vector<int32_t>& indici, bool& TestError) {
        return EseguiListaMedia(indici, static_cast<int32_t>(indici.size()), TestError);
    }
};

const char* const RigaStandBy = "Perform tomb raider stand by";
const char* const RigaRisveglio = "Wake up for tomb raider process";
const char* const RigaAbort = "WARNING, current media requires 'abort on failure'";

TEST_F(Dispatcher, RequirementWordFollowsKindAndOptions) {
    struct Caso {
        const char* nome;
        int32_t typeFlags;
        int32_t options;
        bool finestra;
        int32_t atteso;
    };
    constexpr int32_t Video = RichiedeStandBy | RichiedeMouseNascosto;
    constexpr int32_t Salva = RichiedeSalvataggio | RichiedeSchermoNascosto | RichiedeBackupSavegame;
    const Caso casi[] = {
        {"alert", BitAlert, 0, false, 0},
        {"keyboard", BitKeyboard, 0, false, 0},
        {"email", BitEmail, 0, false, 0},
        {"sensory", BitSensory, 0, false, 0},
        {"guardian", BitGuardian, 0, false, 0},
        {"command", BitCommand, 0, false, 0},
        {"switch", BitSwitch, 0, false, 0},
        {"action", BitAction, 0, false, 0},
        {"image", FixedText, 0, false, Video},
        {"scroll", ScrollText, 0, false, Video},
        {"sequence", int32_t{ImageSequence} | FixedText, 0, false, Video},
        {"movie", BitMovie, 0, false, Video},
        {"countdown", BitCountDown, 0, false, Video},
        {"comunicator", BitComunicator, 0, false, Video},
        {"text menu", BitTextMenu, 0, false, Video},
        {"graph menu", BitGraphMenu, 0, false, Video},
        {"no kind", 0, 0, false, Video},
        {"splash without flags", BitSplash, 0, false, 0},
        {"exec", BitExec, 0, false, 0},
        // The mouse pointer stays for the program the player uses.
        {"exec waiting", BitExec, WaitProgramEnd, false, RichiedeStandBy},
        // An equipment header without flags: save, load at the end, and in a
        // window the screen hidden.
        {"equipment windowed", BitEquipment, 0, true,
         RichiedeSalvataggio | RichiedeCaricamentoFinale | RichiedeSchermoNascosto},
        {"check windowed", BitCheck, 0, true, RichiedeSalvataggio | RichiedeSchermoNascosto},
        {"abort", BitAction, AbortGameOnFailure, false, RichiedeAbortSuErrore},
        {"save first", BitAction, SaveGameFirst, false, Salva},
        {"capture", FixedText | ScreenCapture, 0, false, Video | RichiedeCattura},
        {"capture refused", FixedText | ScreenCapture, NoScreenCapture, false, Video},
        {"exec waiting saved", BitExec, WaitProgramEnd | SaveGameFirst, false, RichiedeStandBy | Salva},
        {"everything", int32_t{BitEquipment} | ScreenCapture, SaveGameFirst | AbortGameOnFailure, false,
         Salva | RichiedeCaricamentoFinale | RichiedeCattura | RichiedeAbortSuErrore},
    };
    const std::pair<int32_t, const char*> righe[] = {
        {RichiedeStandBy, "Current media requires Stand-by Tomb Raider"},
        {RichiedeSalvataggio, "Current media requires saving the game"},
        {RichiedeMouseNascosto, "current media requires hide mouse pointer"},
        {RichiedeCaricamentoFinale, "Current media requires to load savegame at end"},
        {RichiedeSchermoNascosto, "Current media requires to hide the screen"},
        {RichiedeCattura, "Current media requires screen capture"},
        {RichiedeBackupSavegame, "Current media requires to backup/restore savegames at end"},
        {RichiedeAbortSuErrore, "Current media requires 'abort game on failure"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        HeaderMcf.HeaderOptions = c.finestra ? ParolaOpzioni(OpzioneHeader::SharedMode) : 0;
        AzzeraLog();
        EXPECT_EQ(RequisitiMedia(Media(1, c.typeFlags, c.options)), c.atteso);
        for (const auto& [bit, testo] : righe) EXPECT_EQ(HaRiga(testo), HaBit(c.atteso, bit)) << testo;
    }
    // Out of a window the screen is hidden only while no screen saver could
    // wake the monitor: the desktop's setting pinned each way.
    HeaderMcf.HeaderOptions = 0;
    BOOL attivoPrima = TRUE;
    SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &attivoPrima, 0);
    for (const BOOL attivo : {TRUE, FALSE}) {
        SCOPED_TRACE(attivo ? "screen saver on" : "screen saver off");
        ASSERT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, attivo, nullptr, 0));
        EXPECT_EQ(RequisitiMedia(Media(1, BitEquipment)),
                  RichiedeSalvataggio | RichiedeCaricamentoFinale | (attivo ? 0 : RichiedeSchermoNascosto));
    }
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, attivoPrima, nullptr, 0);
}

// Two pictures, the second 3 s later, then a command-like media: the game
// sleeps once, before the first, and wakes right after the second.
TEST_F(Dispatcher, StandByOnceWakeAfterTheLastMediaThatNeedsIt) {
    FuoriGioco = false;
    Condiviso();
    MediaTrigger secondo = Media(2, FixedText);
    secondo.DelaySeconds = 3;
    Lista({Media(1, FixedText), secondo, Media(3, BitAction)});
    InitGlobalSequence();
    const uint32_t inizio = ClockTick();
    bool errore = false;
    EXPECT_TRUE(Esegui({0, 1, 2}, errore));
    EXPECT_FALSE(errore);
    EXPECT_GE(ClockTick() - inizio, 3000u);

    EXPECT_TRUE(HaRiga("Wake tomb raider after index media = 1"));
    EXPECT_EQ(Conta(RigaStandBy), 1);
    EXPECT_EQ(Conta("Put in stand-by mode tomb raider process: ok"), 1);
    EXPECT_EQ(Conta(RigaRisveglio), 1);
    const int standBy = Posizione(RigaStandBy);
    const int primo = Posizione("ShowMedia() for media code = 1");
    const int ritardo = Posizione("Wait delay time (3 seconds) before activation");
    const int secondoMostrato = Posizione("ShowMedia() for media code = 2");
    const int risveglio = Posizione(RigaRisveglio);
    const int terzo = Posizione("ShowMedia() for media code = 3");
    EXPECT_LT(standBy, primo);
    EXPECT_LT(primo, ritardo);
    EXPECT_LT(ritardo, secondoMostrato);
    EXPECT_LT(secondoMostrato, risveglio);
    EXPECT_LT(risveglio, terzo);
    EXPECT_TRUE(HaRiga("EndGlobalSequence()"));
    EXPECT_FALSE(HaBit(ModificheAvvio, GiocoInStandBy));
    EXPECT_FALSE(HaBit(StatoSequenza, StandByAttivo));
    EXPECT_EQ(LivelloAnnidamento, 0);
}

TEST_F(Dispatcher, PreviewStandByAndWakeOnlyLog) {
    Condiviso();
    EXPECT_TRUE(SospendiTomb());
    EXPECT_TRUE(HaRiga("Preview mode: no standby operation performed"));
    EXPECT_EQ(ModificheAvvio, 0);
    EXPECT_EQ(StatoSequenza, 0);
    EXPECT_FALSE(DialogBlank().Loaded());
    ImpostaBit(ModificheAvvio, GiocoInStandBy);
    ImpostaBit(StatoGioco, HookSospeso);
    RiattivaTomb();
    EXPECT_TRUE(HaRiga("Preview mode: no wake up operation performd"));
    EXPECT_TRUE(HaBit(ModificheAvvio, GiocoInStandBy));
    EXPECT_TRUE(HaBit(StatoGioco, HookSospeso));
}

TEST_F(Dispatcher, DelayIsWaitedWhileTheGameRunsAndEndsWithIt) {
    MediaTrigger attesa = Media(1, BitAction);
    attesa.DelaySeconds = 30;
    Lista({attesa, Media(2, BitAction)});

    uint32_t inizio = ClockTick();
    bool errore = false;
    EXPECT_TRUE(Esegui({0, 1}, errore));
    EXPECT_GE(ClockTick() - inizio, 30000u);
    EXPECT_TRUE(HaRiga("Wait delay time (30 seconds) before activation"));

    // A game that has gone ends the wait, and nothing more is performed.
    FuoriGioco = false;
    GiocoFinito();
    AzzeraLog();
    inizio = ClockTick();
    EXPECT_FALSE(Esegui({0, 1}, errore));
    EXPECT_LT(ClockTick() - inizio, 1000u);
    EXPECT_TRUE(HaRiga("Tomb raider program is terminated"));
    EXPECT_FALSE(HaRigaCheInizia("ShowMedia()"));
    EXPECT_EQ(LivelloAnnidamento, 0);
}

TEST_F(Dispatcher, StandByWaitSkippedForAGameThatHasGone) {
    FuoriGioco = false;
    GiocoFinito();
    const uint32_t inizio = ClockTick();
    EXPECT_FALSE(SospendiTomb());
    EXPECT_LT(ClockTick() - inizio, 1000u);
    EXPECT_TRUE(HaBit(ModificheAvvio, GiocoInStandBy));
    RiattivaTomb();
    EXPECT_FALSE(HaBit(ModificheAvvio, GiocoInStandBy));
    EXPECT_FALSE(HaBit(StatoSequenza, StandByAttivo));
}

TEST_F(Dispatcher, ShownMarkSparesActionAndWhileCdAndUntriggeredMedia) {
    struct Caso {
        const char* nome;
        int32_t options;
        int32_t triggerCd;
        bool segnato;
    };
    const Caso casi[] = {
        {"cd triggered", 0, 5, true},
        {"requires action", RequiresAction, 5, false},
        {"while cd sounds", WhileCdSounds, 5, false},
        {"no cd", 0, TriggerCdNessuno, false},
        // A failed save fails the preparation: the media is still marked.
        {"failed preparation", SaveGameFirst, 5, true},
        {"failed preparation while cd", SaveGameFirst | WhileCdSounds, 5, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Condiviso();
        Lista({Media(1, BitAction, c.options, c.triggerCd), Media(2, BitAction)});
        AzzeraLog();
        bool errore = false;
        const bool risultato = Esegui({0, 1}, errore);
        const bool preparato = !HaBit(c.options, SaveGameFirst);
        EXPECT_EQ(risultato, preparato);
        EXPECT_EQ(HaBit(ListaMedia[0].Options, AlreadyShown), c.segnato);
        EXPECT_EQ(HaRiga("ShowMedia() for media code = 2"), preparato);
        if (c.segnato) {
            EXPECT_TRUE(HaRiga(preparato
                                   ? "Media code 1 showed: suspend further activations until sound of trigger cd 5 ends"
                                   : "Set media code 1 as 'showed': suspend further activations until sound of "
                                     "trigger cd 5 ends"));
        }
    }
}

TEST_F(Dispatcher, FailedSaveComesAfterTheCaptureAndClosesTheGameWhenAsked) {
    Condiviso();
    Lista({Media(1, FixedText | ScreenCapture, SaveGameFirst | AbortGameOnFailure), Media(2, BitAction)});
    InitGlobalSequence();
    bool errore = false;
    EXPECT_FALSE(Esegui({0, 1}, errore));
    const int cattura = Posizione("Try to capture game screen");
    const int salva = Posizione("Save the game");
    ASSERT_GE(cattura, 0);
    EXPECT_LT(cattura, salva);
    EXPECT_LT(salva, Posizione("ERROR: failed forcing save the game"));
    EXPECT_TRUE(HaRiga("Removing request for loading last savegame"));
    EXPECT_EQ(Conta(RigaAbort), 1);
    EXPECT_TRUE(HaBit(StatoGioco, AbortSuErrore));
    EXPECT_FALSE(HaRigaCheInizia("ShowMedia()"));
    EXPECT_FALSE(HaRiga("Load last savegame"));
    EXPECT_TRUE(HaBit(ListaMedia[0].Options, AlreadyShown));
}

TEST_F(Dispatcher, FailureEndsTheListAndClosesTheGameOnceWhenAsked) {
    struct Caso {
        const char* nome;
        int32_t typeFlags;
        int32_t options;
        bool risultato;  // of the list
        bool abort;
    };
    const Caso casi[] = {
        {"false result", BitExec, 0, false, false},
        {"false result with abort", BitExec, AbortGameOnFailure, false, true},
        // A window media that reports a failure but lets the list go on:
        // the comunicator whose portrait is missing.
        {"error with abort", BitComunicator, AbortGameOnFailure, true, true},
        {"error without abort", BitComunicator, 0, true, false},
        {"success with abort", BitAction, AbortGameOnFailure, true, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        StatoGioco = 0;
        GiocoVivo();
        Lista({Media(1, c.typeFlags, c.options), Media(2, BitAction)});
        if (c.typeFlags == BitComunicator)
            ListaMedia[0].Syntax = "<COMUNICATOR>#FLAGS#=0\r\n#TOT_PERSONS#=1\r\n#TOT_SECTIONS#=0\r\n"
                                   "<PERSON1>#IMAGE#=nobody.bmp\r\n<END_PERSON1><END_COMUNICATOR>";
        AzzeraLog();
        bool errore = false;
        const bool risultato = Esegui({0, 1}, errore);
        EXPECT_EQ(Conta(RigaAbort), c.abort ? 1 : 0);
        EXPECT_EQ(HaBit(StatoGioco, AbortSuErrore), c.abort);
        EXPECT_EQ(ProcessoGioco.hProcess == nullptr, c.abort);
        const bool secondo = !c.abort && c.risultato;
        EXPECT_EQ(HaRiga("ShowMedia() for media code = 2"), secondo);
        EXPECT_EQ(HaRiga("Abort media sequence because last exit value = false"), !c.abort && !c.risultato);
        EXPECT_EQ(risultato, c.abort ? c.risultato : secondo);
    }
    // Once per run: a second failure leaves the game alone.
    ImpostaBit(StatoGioco, AbortSuErrore);
    GiocoVivo();
    Lista({Media(1, BitExec, AbortGameOnFailure)});
    AzzeraLog();
    bool errore = false;
    EXPECT_FALSE(Esegui({0}, errore));
    EXPECT_TRUE(errore);
    EXPECT_EQ(Conta(RigaAbort), 0);
    EXPECT_EQ(ProcessoGioco.hProcess, reinterpret_cast<void*>(1));
}

// The game is saved before an equipment media and loaded back after it, so
// that it takes the changed savegame; a list that changed nothing must not
// throw the player back to a load.
TEST_F(Dispatcher, AFailedEquipmentMediaIsNotLoadedBack) {
    const std::string fallisce =
        "<EQUIPMENT>#FLAGS#=0\r\n#MEDIA_TRUE#=-1\r\n#MEDIA_FALSE#=-1\r\n#TOT_RECORDS#=1\r\n<RECORD1>"
        "#COMMAND_TYPE#=14\r\n#PREVIOUS_OPERATOR#=0\r\n#VALUE#=-1\r\n<END_RECORD1><END_EQUIPMENT>";
    const std::string illeggibile = "<EQUIPMENT>#FLAGS#=0\r\n#TOT_RECORDS#=99999\r\n<END_EQUIPMENT>";
    struct Caso {
        const char* nome;
        std::vector<std::string> liste;  // one equipment media each, in order
        bool salva;
        bool carica;
    };
    const Caso casi[] = {
        {"a list that works", {""}, true, true},
        {"a command that fails", {fallisce}, true, false},
        {"a list that cannot be read", {illeggibile}, false, false},
        // What the first changed must still reach the game.
        {"one that works, then one that fails", {"", fallisce}, true, true},
    };
    SalvataggioPartita = [] { return true; };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        std::vector<MediaTrigger> media;
        std::vector<int32_t> indici;
        for (const std::string& lista : c.liste) {
            media.push_back(Media(static_cast<int32_t>(media.size()) + 1, BitEquipment));
            media.back().Syntax = lista;
            indici.push_back(static_cast<int32_t>(indici.size()));
        }
        Lista(media);
        StatoSequenza = 0;
        RequisitiSequenza = 0;
        AzzeraLog();
        InitGlobalSequence();
        bool errore = false;
        Esegui(indici, errore);
        EXPECT_EQ(HaRiga("Save the game"), c.salva);
        EXPECT_EQ(HaRiga("Load last savegame"), c.carica);
    }
}

TEST_F(Dispatcher, UnknownCodeTouchesNoSequence) {
    Lista({Media(1, BitAction)});
    LivelloAnnidamento = 0;
    RequisitiSequenza = RichiedeSalvataggio;
    StatoSequenza = PartitaSalvata;
    const int32_t tab = LivelloTab;
    bool errore = false;
    EXPECT_FALSE(EseguiMediaCode(77, errore));
    EXPECT_TRUE(errore);
    EXPECT_TRUE(HaRiga("Perform media with code = 77"));
    EXPECT_TRUE(HaRiga("ERROR: unknown media code = 77"));
    EXPECT_FALSE(HaRiga("InitGlobalSequence()"));
    EXPECT_EQ(RequisitiSequenza, RichiedeSalvataggio);
    EXPECT_EQ(StatoSequenza, PartitaSalvata);
    EXPECT_EQ(LivelloTab, tab);

    // A known one is a whole sequence of its own.
    AzzeraLog();
    EXPECT_TRUE(EseguiMediaCode(1, errore));
    EXPECT_FALSE(errore);
    EXPECT_TRUE(HaRiga("InitGlobalSequence()"));
    EXPECT_TRUE(HaRiga("EndGlobalSequence()"));
    EXPECT_EQ(LivelloTab, tab);
}

TEST_F(Dispatcher, ListNamingAMissingTriggerIsRefusedWhole) {
    Lista({Media(1, BitAction)});
    RequisitiSequenza = RichiedeSalvataggio;
    bool errore = false;
    EXPECT_FALSE(EseguiListaMedia({0, 9}, 2, errore));
    EXPECT_TRUE(errore);
    EXPECT_TRUE(HaRiga("ERROR: media list refers to missing trigger 9"));
    EXPECT_FALSE(HaRigaCheInizia("ShowMedia()"));
    EXPECT_EQ(RequisitiSequenza, RichiedeSalvataggio);
    EXPECT_EQ(LivelloAnnidamento, 0);
    // A count beyond the list uses what the list holds.
    AzzeraLog();
    EXPECT_TRUE(EseguiListaMedia({0}, 5, errore));
    EXPECT_FALSE(errore);
    EXPECT_EQ(Conta("ShowMedia() for media code = 1"), 1);
}

// A switch that performs itself nests its lists until the bound: the
// innermost list fails with one error line, every level hands back what it
// found, and the run goes on.
TEST_F(Dispatcher, ASwitchPerformingItselfStopsAtTheNestingBound) {
    Lista({Media(1, BitSwitch), Media(2, BitAction)});
    ListaMedia[0].Syntax = "<SWITCH>#FLAGS#=16\r\n#CODES#=1\r\n<END_SWITCH>";
    MediaCorrente = Media(97, 0);
    const int32_t tab = LivelloTab;
    bool errore = false;
    EXPECT_FALSE(EseguiMediaCode(1, errore));
    EXPECT_TRUE(errore);
    EXPECT_EQ(Conta("ERROR: media lists nested deeper than 64: media code 1 cannot perform media code 1"), 1);
    EXPECT_EQ(Conta("Perform Media Switch code = 1"), 64);
    EXPECT_EQ(Conta("EndGlobalSequence()"), 1);
    EXPECT_EQ(LivelloAnnidamento, 0);
    EXPECT_EQ(LivelloTab, tab);
    EXPECT_EQ(MediaCorrente.MediaCode, 97);

    AzzeraLog();
    EXPECT_TRUE(EseguiMediaCode(2, errore));
    EXPECT_FALSE(errore);
    EXPECT_TRUE(HaRiga("Perform Action media: nothing to do"));
}

// The state a switch performer finds after its nested media, and how it
// ends: by its nested media's result, or by a run-time error.
struct StatoVisto {
    TextFormat formato;
    int32_t alert = 0;
    int32_t splash = 0;
    int32_t animazione = 0;
    int32_t operazione = 0;
    int32_t testo = 0;
    int32_t media = 0;
};
StatoVisto visto;
int32_t codiceAnnidato = 0;
bool lanciaErrore = false;

void CambiaStatoCondiviso(int32_t valore) {
    FormatoTestoCorrente.Color = valore;
    FormatoTestoCorrente.BoundRect.Right = valore;
    BloccoAlert.FlagAlert = valore;
    ParametriSplash.Flags = valore;
    StatoAnimazioneSplash.AnimFlags = valore;
    OperazioneGioco.Flags = valore;
    DatiTestoProgressivo.Flags = valore;
}

StatoVisto StatoAttuale() {
    return {FormatoTestoCorrente,        BloccoAlert.FlagAlert,
            ParametriSplash.Flags,       StatoAnimazioneSplash.AnimFlags,
            OperazioneGioco.Flags,       DatiTestoProgressivo.Flags,
            MediaCorrente.MediaCode};
}

bool SwitchDiProva(bool& TestError) {
    CambiaStatoCondiviso(0x55);
    const bool risultato = EseguiMediaCode(codiceAnnidato, TestError);
    visto = StatoAttuale();
    if (lanciaErrore) throw std::runtime_error("performer failed");
    return risultato;
}

TEST_F(Dispatcher, NestedListsHandTheSharedStateBack) {
    Lista({Media(1, BitSwitch), Media(2, BitSplash), Media(3, BitAction), Media(4, BitAction)});
    // An operation no splash knows.
    ListaMedia[1].Syntax = "<SPLASH>\r\n#FLAGS#=0\r\n#MODE#=3\r\n<END_SPLASH>";
    EsecutoreSwitch = SwitchDiProva;
    struct Caso {
        const char* nome;
        int32_t annidato;
        bool risultato;
    };
    // The splash fails; its requirements already rewrote the splash parameters.
    const Caso casi[] = {{"failing nested media", 2, false}, {"nested media", 3, true}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        codiceAnnidato = c.annidato;
        lanciaErrore = false;
        CambiaStatoCondiviso(0x11);
        MediaCorrente = Media(99, 0);
        AzzeraLog();
        InitGlobalSequence();
        bool errore = false;
        EXPECT_EQ(Esegui({0, 3}, errore), c.risultato);

        // What the switch had set survived its nested list...
        EXPECT_EQ(visto.formato.Color, 0x55);
        EXPECT_EQ(visto.formato.BoundRect.Right, 0x55);
        EXPECT_EQ(visto.alert, 0x55);
        EXPECT_EQ(visto.splash, 0x55);
        EXPECT_EQ(visto.animazione, 0x55);
        EXPECT_EQ(visto.operazione, 0x55);
        EXPECT_EQ(visto.testo, 0x55);
        EXPECT_EQ(visto.media, 1);
        // ...and the outer list gives back what it found.
        const StatoVisto dopo = StatoAttuale();
        EXPECT_EQ(dopo.formato.Color, 0x11);
        EXPECT_EQ(dopo.formato.BoundRect.Right, 0x11);
        EXPECT_EQ(dopo.alert, 0x11);
        EXPECT_EQ(dopo.splash, 0x11);
        EXPECT_EQ(dopo.animazione, 0x11);
        EXPECT_EQ(dopo.operazione, 0x11);
        EXPECT_EQ(dopo.testo, 0x11);
        EXPECT_EQ(dopo.media, 99);
        EXPECT_EQ(LivelloAnnidamento, 0);
        // A nested False ends the outer list too.
        EXPECT_EQ(HaRiga("ShowMedia() for media code = 4"), c.risultato);
        EXPECT_EQ(Conta("EndGlobalSequence()"), 1);
    }
}

// A performer that names the next media of a chain as it ends, as a menu
// or an alert does, and leaves its own mark on the shared state.
int32_t FineCatena = 0;
int32_t LivelloVisto = 0;
constexpr int32_t LunghezzaCatena = 100;

// Each next media is the player's choice, as a menu's: no bound counts it.
bool SeguitoDiProva(bool&) {
    LivelloVisto = std::max(LivelloVisto, LivelloAnnidamento);
    const int32_t codice = MediaCorrente.MediaCode;
    CambiaStatoCondiviso(codice);
    return RichiediSceltaGiocatore(codice < LunghezzaCatena ? codice + 1 : FineCatena);
}

// A chain of follow-ups far longer than lists may nest runs at the depth of
// its first media, and ends the list as it did when each nested in the one
// before: the last one's result and failure, and the abort on failure of
// any of them.
TEST_F(Dispatcher, AChainOfFollowUpsRunsAtItsFirstMediasDepthAndEndsTheListAsTheLastOne) {
    constexpr int32_t Azione = 900, Exec = 901, Sconosciuto = 777, Dopo = 902;
    struct Caso {
        const char* nome;
        int32_t fine;
        int32_t conAbort;  // the chain's media with AbortGameOnFailure, 0 none
        bool risultato, errore, abort;
    };
    const Caso casi[] = {
        {"ends on an action", Azione, 0, true, false, false},
        {"ends on an action, abort asked", Azione, 1, true, false, false},
        {"ends on a failing media", Exec, 0, false, true, false},
        {"ends on a failing media, abort on a middle one", Exec, 50, false, true, true},
        {"ends on an unknown code, abort on the first", Sconosciuto, 1, false, true, true},
    };
    EsecutoreSwitch = SeguitoDiProva;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        std::vector<MediaTrigger> media;
        for (int32_t codice = 1; codice <= LunghezzaCatena; ++codice)
            media.push_back(Media(codice, BitSwitch, codice == c.conAbort ? AbortGameOnFailure : 0));
        media.push_back(Media(Azione, BitAction));
        media.push_back(Media(Exec, BitExec));
        media.push_back(Media(Dopo, BitAction));
        Lista(media);
        FineCatena = c.fine;
        LivelloVisto = 0;
        StatoGioco = 0;
        GiocoVivo();
        CambiaStatoCondiviso(0x11);
        MediaCorrente = Media(99, 0);
        const int32_t tab = LivelloTab;
        AzzeraLog();
        InitGlobalSequence();
        bool errore = !c.errore;
        EXPECT_EQ(Esegui({0, LunghezzaCatena + 2}, errore), c.risultato);
        EXPECT_EQ(errore, c.errore);
        EXPECT_EQ(LivelloVisto, 1);
        EXPECT_FALSE(HaRigaCheInizia("ERROR: media lists nested deeper"));
        EXPECT_EQ(Conta("ShowMedia() for media code = 1"), 1);
        EXPECT_EQ(Conta("ShowMedia() for media code = " + std::to_string(LunghezzaCatena)), 1);
        EXPECT_EQ(Conta(RigaAbort), c.abort ? 1 : 0);
        EXPECT_EQ(HaBit(StatoGioco, AbortSuErrore), c.abort);
        // The list goes on after a chain that ended well.
        EXPECT_EQ(HaRiga("ShowMedia() for media code = " + std::to_string(Dopo)), c.risultato);
        EXPECT_EQ(Conta("EndGlobalSequence()"), 1);
        const StatoVisto dopo = StatoAttuale();
        EXPECT_EQ(dopo.alert, 0x11);
        EXPECT_EQ(dopo.testo, 0x11);
        EXPECT_EQ(dopo.media, 99);
        EXPECT_EQ(LivelloAnnidamento, 0);
        EXPECT_EQ(LivelloTab, tab);
    }
}

// A media that names itself once it ends, as an alert with its follow-up on
// itself does: by itself, or through the player's choice every <giocatore>
// rounds (0 never). It gives up after <limite> rounds, so that a chain with
// no end of its own fails its test instead of holding it.
struct AnelloDiProva {
    int32_t giocatore = 0;
    int32_t limite = 1000;
    int32_t giri = 0;
    int32_t livello = 0;
    uint32_t riposoPrima = 0;
    bool sceltaPrima = false;
    // The rounds that no player's choice began with no rest since the one
    // before, of a frame or half the round's work; the player paces his own.
    int32_t senzaRiposo = 0;
    // A round's work, as on a slow machine.
    uint32_t lavoro = 0;
    // Another program sends <finestra> a message during round 5; the round
    // in which it was answered.
    HWND finestra = nullptr;
    int32_t rispostoAlGiro = -1;
    // A round that waits <attesa> ms of the clock for a program's end, a
    // window that moves the clock on meanwhile; the longest rest between
    // the end of a round and the start of the next.
    uint32_t attesa = 0;
    HWND programma = nullptr;
    uint32_t fineGiro = 0;
    uint32_t restoMassimo = 0;
};
AnelloDiProva Anello;

// The program a round waits for: it ends <attesa> ms of the clock after the
// wait began.
LRESULT CALLBACK ProgrammaCheDura(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_APP + 1) return DefWindowProcA(h, msg, wp, lp);
    ClockAdvance(Anello.attesa);
    SetEvent(reinterpret_cast<HANDLE>(lp));
    return 0;
}
void AttendiProgramma() {
    HANDLE fine = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread programma([fine] { SendMessageA(Anello.programma, WM_APP + 1, 0, reinterpret_cast<LPARAM>(fine)); });
    ClockAttendiOggetto(fine, INFINITE);
    programma.join();
    CloseHandle(fine);
}

bool SeguitoAdAnello(bool& TestError) {
    Anello.livello = std::max(Anello.livello, LivelloAnnidamento);
    const uint32_t riposo = ClockRiposo();
    if (Anello.giri > 0 && !Anello.sceltaPrima && riposo - Anello.riposoPrima < std::max(17u, Anello.lavoro / 2))
        ++Anello.senzaRiposo;
    Anello.riposoPrima = riposo;
    if (Anello.giri > 0) Anello.restoMassimo = std::max(Anello.restoMassimo, ClockTick() - Anello.fineGiro);
    ClockAdvance(Anello.lavoro);
    if (Anello.attesa) AttendiProgramma();
    Anello.fineGiro = ClockTick();
    if (++Anello.giri >= Anello.limite) return true;
    if (Anello.giri == 5 && Anello.finestra)
        std::thread([] { SendNotifyMessageA(Anello.finestra, WM_APP, 0, 0); }).join();
    const int32_t codice = MediaCorrente.MediaCode;
    Anello.sceltaPrima = Anello.giocatore > 0 && Anello.giri % Anello.giocatore == 0;
    if (Anello.sceltaPrima) return RichiediSceltaGiocatore(codice);
    return RichiediSeguito(codice, TestError);
}

// A chain that no player drives is an author's loop: every round rests a
// display frame, and after 64 such rounds in a row the chain ends with one
// error line, its list's abort on failure and the list's end, so that the
// run's own duties come back. A player's choice starts the count again.
TEST_F(Dispatcher, AChainNoPlayerDrivesRestsEveryRoundAndEndsAtItsBound) {
    struct Caso {
        const char* nome;
        int32_t giocatore;
        int32_t opzioni;
        int32_t giri;
        bool errore, abort;
        uint32_t lavoro = 0;
    };
    const Caso casi[] = {
        {"an alert on itself", 0, 0, 65, true, false},
        {"an alert on itself, abort asked", 0, AbortGameOnFailure, 65, true, true},
        {"a player who chooses every 60 rounds", 60, 0, 300, false, false},
        {"an alert on itself on a slow machine", 0, 0, 65, true, false, 400},
        // Seconds of work a round: the rest is half of it still.
        {"an alert on itself on a very slow machine", 0, 0, 65, true, false, 2000},
    };
    EsecutoreSwitch = SeguitoAdAnello;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Lista({Media(1, BitSwitch, c.opzioni), Media(2, BitAction)});
        Anello = AnelloDiProva{c.giocatore, 300};
        Anello.lavoro = c.lavoro;
        StatoGioco = 0;
        GiocoVivo();
        MediaCorrente = Media(99, 0);
        const int32_t tab = LivelloTab;
        AzzeraLog();
        InitGlobalSequence();
        bool errore = !c.errore;
        EXPECT_EQ(Esegui({0, 1}, errore), !c.errore);
        EXPECT_EQ(errore, c.errore);
        EXPECT_EQ(Anello.giri, c.giri);
        EXPECT_EQ(Anello.senzaRiposo, 0);
        EXPECT_EQ(Anello.livello, 1);
        EXPECT_EQ(Conta("ERROR: media chain of 64 follow-ups that no player drives: media code 1 cannot perform "
                        "media code 1"),
                  c.errore ? 1 : 0);
        EXPECT_EQ(Conta(RigaAbort), c.abort ? 1 : 0);
        EXPECT_EQ(HaBit(StatoGioco, AbortSuErrore), c.abort);
        EXPECT_EQ(HaRiga("ShowMedia() for media code = 2"), !c.errore);
        EXPECT_EQ(Conta("EndGlobalSequence()"), 1);
        EXPECT_EQ(MediaCorrente.MediaCode, 99);
        EXPECT_EQ(LivelloAnnidamento, 0);
        EXPECT_EQ(LivelloTab, tab);
    }
}

// A chain of media that each wait for a program that runs ten seconds: the
// wait is no work of the round, so the rounds rest a frame at most between
// them, or half the work around the wait, and not half the wait too.
TEST_F(Dispatcher, AChainRoundsWaitForAProgramIsNoWorkOfTheRound) {
    struct Caso {
        const char* nome;
        uint32_t lavoro;
        uint32_t restoMassimo;
    };
    const Caso casi[] = {
        {"a program of ten seconds", 0, 17},
        {"a program of ten seconds on a slow machine", 400, 200},
    };
    EsecutoreSwitch = SeguitoAdAnello;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Lista({Media(1, BitSwitch), Media(2, BitAction)});
        Anello = AnelloDiProva{0, 300};
        Anello.lavoro = c.lavoro;
        Anello.attesa = 10000;
        Anello.programma = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(Anello.programma, nullptr);
        SetWindowLongPtrA(Anello.programma, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ProgrammaCheDura));
        StatoGioco = 0;
        GiocoVivo();
        MediaCorrente = Media(99, 0);
        AzzeraLog();
        InitGlobalSequence();
        const uint32_t inizio = ClockTick();
        bool errore = false;
        EXPECT_FALSE(Esegui({0, 1}, errore));
        DestroyWindow(Anello.programma);
        EXPECT_TRUE(errore);
        EXPECT_EQ(Anello.giri, 65);
        EXPECT_EQ(Anello.senzaRiposo, 0);
        EXPECT_LE(Anello.restoMassimo, c.restoMassimo);
        // The chain is the rounds' waits and work, and little more.
        EXPECT_LE(ClockTick() - inizio, 65 * (10000 + c.lavoro + c.restoMassimo));
    }
    Anello = AnelloDiProva{};
}

LRESULT CALLBACK RispondeAlGiro(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_APP) {
        Anello.rispostoAlGiro = Anello.giri;
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

// A chain no player drives runs for seconds on a slow machine, the cover
// shown: what another program sends the program's windows meanwhile is
// answered in the rest before the next round, so that none of them hangs
// nor keeps a program that waits on it.
TEST_F(Dispatcher, AChainNoPlayerDrivesAnswersWhatIsSentBeforeItsNextRound) {
    EsecutoreSwitch = SeguitoAdAnello;
    Lista({Media(1, BitSwitch), Media(2, BitAction)});
    Anello = AnelloDiProva{0, 300};
    Anello.lavoro = 400;
    Anello.finestra = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(Anello.finestra, nullptr);
    SetWindowLongPtrA(Anello.finestra, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RispondeAlGiro));
    StatoGioco = 0;
    GiocoVivo();
    MediaCorrente = Media(99, 0);
    AzzeraLog();
    InitGlobalSequence();
    bool errore = false;
    Esegui({0, 1}, errore);
    DoEvents();
    DestroyWindow(Anello.finestra);
    EXPECT_EQ(Anello.giri, 65);
    EXPECT_EQ(Anello.rispostoAlGiro, 5) << "not answered before round 6";
    Anello = AnelloDiProva{};
}

// A check's branch, which lists of checks that name each other once nested
// until the nesting bound, runs at the check's depth; the check's own flag
// says whether the list goes on after it.
std::string Check(int32_t flags, int32_t ramo) {
    // Nothing to save, nothing to load back; an empty list is False.
    return "<EQUIPMENT>#FLAGS#=" + std::to_string(flags | 0x1 | 0x4) + "\r\n#MEDIA_TRUE#=-1\r\n#MEDIA_FALSE#=" +
           std::to_string(ramo) + "\r\n#TOT_RECORDS#=0\r\n<END_EQUIPMENT>";
}

TEST_F(Dispatcher, AChecksBranchRunsAtItsDepthAndItsFlagSaysWhetherTheListGoesOn) {
    constexpr int32_t Continua = 0x80;
    struct Caso {
        const char* nome;
        int32_t flags;      // of the first check
        int32_t tipoRamo;   // the branch's kind
        int32_t flagsRamo;  // the branch's flags
        bool risultato;
    };
    const Caso casi[] = {
        {"continues, its branch an equipment media", Continua, BitEquipment, 0, true},
        {"continues, its branch a check media", Continua, BitCheck, 0, true},
        {"stops, its branch an equipment media that would continue", 0, BitEquipment, Continua, false},
        {"stops, its branch a check media that continues", 0, BitCheck, Continua, false},
        {"continues, its branch failing", Continua, BitExec, 0, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Lista({Media(1, BitCheck), Media(2, c.tipoRamo), Media(3, BitAction)});
        ListaMedia[0].Syntax = Check(c.flags, 2);
        ListaMedia[1].Syntax = Check(c.flagsRamo, -1);
        GiocoVivo();
        AzzeraLog();
        InitGlobalSequence();
        bool errore = false;
        EXPECT_EQ(Esegui({0, 2}, errore), c.risultato);
        EXPECT_EQ(errore, c.tipoRamo == BitExec);
        EXPECT_EQ(Conta("ShowMedia() for media code = 2"), 1);
        EXPECT_EQ(HaRiga("ShowMedia() for media code = 3"), c.risultato);
        EXPECT_EQ(Conta("EndGlobalSequence()"), 1);
        EXPECT_EQ(LivelloAnnidamento, 0);
    }

    // Two checks that name each other: an author's loop at one depth,
    // resting every round, ended by the chain's bound.
    Lista({Media(1, BitCheck, AbortGameOnFailure), Media(2, BitCheck), Media(3, BitAction)});
    ListaMedia[0].Syntax = Check(Continua, 2);
    ListaMedia[1].Syntax = Check(Continua, 1);
    StatoGioco = 0;
    GiocoVivo();
    AzzeraLog();
    InitGlobalSequence();
    const uint32_t riposo = ClockRiposo();
    bool errore = false;
    EXPECT_FALSE(Esegui({0, 2}, errore));
    EXPECT_TRUE(errore);
    EXPECT_FALSE(HaRigaCheInizia("ERROR: media lists nested deeper"));
    EXPECT_EQ(Conta("ERROR: media chain of 64 follow-ups that no player drives: media code 1 cannot perform "
                    "media code 2"),
              1);
    EXPECT_EQ(Conta("Perform Check media (code=1)"), 33);
    EXPECT_EQ(Conta("Perform Check media (code=2)"), 32);
    EXPECT_GE(ClockRiposo() - riposo, 64u * 17u);
    EXPECT_EQ(Conta(RigaAbort), 1);
    EXPECT_FALSE(HaRiga("ShowMedia() for media code = 3"));
    EXPECT_EQ(LivelloAnnidamento, 0);
}

// A movie the codec check disabled for the run, named where the Disabled
// bit is not looked at: as a follow-up (a menu's choice, an alert's) or in a
// switch's list. It is left out with a warning, no error and no abort, and
// the list goes on.
bool SeguitoAlFilmato(bool& TestError) { return RichiediSeguito(2, TestError); }
bool ListaColFilmato(bool& TestError) { return EseguiMediaCode(2, TestError); }

TEST_F(Dispatcher, AMovieTheCodecCheckDisabledIsLeftOutWhereverItIsNamed) {
    ASSERT_TRUE(ScriviFileProva(store / "VideoCodec.bin", mano::I32(1) + mano::RecordCodec("film.avi", 2)));
    const std::pair<const char*, bool (*)(bool&)> strade[] = {{"follow-up", SeguitoAlFilmato},
                                                               {"switch's list", ListaColFilmato}};
    for (const auto& [nome, esecutore] : strade) {
        SCOPED_TRACE(nome);
        Lista({Media(1, BitSwitch), Media(2, BitMovie, AbortGameOnFailure), Media(3, BitAction)});
        ListaMedia[1].MediaFile = "C:\\x\\film.avi";
        ASSERT_TRUE(VerificaCodecFilmati());
        ASSERT_TRUE(HaBit(ListaMedia[1].Options, Disabled));
        EsecutoreSwitch = esecutore;
        StatoGioco = 0;
        GiocoVivo();
        AzzeraLog();
        NumErroriLog = 0;
        InitGlobalSequence();
        bool errore = true;
        EXPECT_TRUE(Esegui({0, 2}, errore));
        EXPECT_FALSE(errore);
        EXPECT_TRUE(HaRiga("WARNING: video codec missing for Movie film.avi: the movie is disabled and is not performed"));
        EXPECT_FALSE(HaRigaCheInizia("ERROR"));
        EXPECT_EQ(NumErroriLog, 0);
        EXPECT_FALSE(HaBit(StatoGioco, AbortSuErrore));
        EXPECT_TRUE(HaRiga("ShowMedia() for media code = 3"));
        RipristinaMovieDisabilitati();
    }
}

TEST_F(Dispatcher, RunTimeErrorInANestedPerformerStillHandsTheStateBack) {
    Lista({Media(1, BitSwitch), Media(3, BitAction)});
    EsecutoreSwitch = SwitchDiProva;
    codiceAnnidato = 3;
    lanciaErrore = true;
    CambiaStatoCondiviso(0x22);
    MediaCorrente = Media(98, 0);
    const int32_t tab = LivelloTab;
    bool errore = false;
    EXPECT_THROW(EseguiMediaCode(1, errore), std::runtime_error);
    const StatoVisto dopo = StatoAttuale();
    EXPECT_EQ(dopo.formato.Color, 0x22);
    EXPECT_EQ(dopo.alert, 0x22);
    EXPECT_EQ(dopo.splash, 0x22);
    EXPECT_EQ(dopo.animazione, 0x22);
    EXPECT_EQ(dopo.operazione, 0x22);
    EXPECT_EQ(dopo.testo, 0x22);
    EXPECT_EQ(dopo.media, 98);
    EXPECT_EQ(LivelloAnnidamento, 0);
    EXPECT_EQ(LivelloTab, tab);
    lanciaErrore = false;
}

// The guardian's hook as a switch finds it once the media it performed has
// ended.
struct HookVisto {
    bool installato = false;
    bool sospeso = false;
} hookVisto;

bool SwitchCheGuardaIlHook(bool& TestError) {
    const bool risultato = EseguiMediaCode(codiceAnnidato, TestError);
    hookVisto = {HandleHookTastiera != nullptr, HaBit(StatoGioco, HookSospeso)};
    return risultato;
}

// A splash that takes the keyboard needs the game in stand-by, which a
// nested list keeps until the outer list wakes the game: the splash's end
// leaves the hook out, and the wake gives it back.
TEST_F(Dispatcher, ASplashInsideAStandByLeavesTheHookToTheWake) {
    FuoriGioco = false;
    Condiviso();
    Lista({Media(1, BitSwitch), Media(2, BitSplash)});
    // Keyboard taken; an operation no splash knows ends it at once.
    ListaMedia[1].Syntax = "<SPLASH>\r\n#FLAGS#=8\r\n#MODE#=3\r\n<END_SPLASH>";
    EsecutoreSwitch = SwitchCheGuardaIlHook;
    codiceAnnidato = 2;
    hookVisto = {};
    ImpostaBit(StatoGioco, GuardiaDozy);
    ASSERT_TRUE(InstallaHookTastiera());
    InitGlobalSequence();
    bool errore = false;
    Esegui({0}, errore);

    EXPECT_TRUE(HaRiga("Show Splash Screen Media"));
    EXPECT_LT(Posizione(RigaStandBy), Posizione("Show Splash Screen Media"));
    EXPECT_FALSE(hookVisto.installato);
    EXPECT_TRUE(hookVisto.sospeso);
    EXPECT_NE(HandleHookTastiera, nullptr);
    EXPECT_TRUE(HaBit(StatoGioco, HookTastieraAttivo));
    EXPECT_FALSE(HaBit(StatoGioco, HookSospeso));
    EXPECT_EQ(Conta("Suspend keyboard hook"), 1);
    EXPECT_EQ(Conta("Restore keyboard hook"), 1);
    EXPECT_LT(Posizione(RigaRisveglio), Posizione("Restore keyboard hook"));
    EXPECT_EQ(SospensioniHook, 0);
    EXPECT_FALSE(HookSospesoStandBy);
}

// A media that leaves without giving back its suspension of the guardian's
// hook.
bool SwitchCheLasciaIlHookSospeso(bool&) {
    SospendiHookTastiera();
    return true;
}

// The end of the sequence finds the suspension no media holds any more: an
// error line, and the hook the level watches for is back, not deferred for
// the rest of the run.
TEST_F(Dispatcher, TheEndOfTheSequenceGivesBackASuspensionItsMediaLeft) {
    Lista({Media(1, BitSwitch), Media(2, BitAction)});
    EsecutoreSwitch = SwitchCheLasciaIlHookSospeso;
    ImpostaBit(StatoGioco, GuardiaDozy);
    ASSERT_TRUE(InstallaHookTastiera());
    InitGlobalSequence();
    bool errore = false;
    EXPECT_TRUE(Esegui({0, 1}, errore));
    const char* const RigaErrore =
        "ERROR: 1 suspension(s) of the keyboard hook left at the end of the media sequence: dropped";
    EXPECT_EQ(Conta(RigaErrore), 1);
    EXPECT_LT(Posizione("EndGlobalSequence()"), Posizione(RigaErrore));
    EXPECT_EQ(SospensioniHook, 0);
    EXPECT_NE(HandleHookTastiera, nullptr);
    EXPECT_TRUE(HaBit(StatoGioco, HookTastieraAttivo));
    EXPECT_FALSE(HaBit(StatoGioco, HookSospeso));
    EXPECT_EQ(Conta("Restore keyboard hook"), 1);
}

TEST_F(Dispatcher, ShowMediaHandsEachKindToItsPerformer) {
    struct Caso {
        const char* nome;
        int32_t typeFlags;
        const char* sintassi;
        int32_t codice;
        bool risultato;
        bool testError;
        const char* riga;  // nullptr: the performer's own
    };
    const Caso casi[] = {
        {"alert", BitAlert, "", 1, true, false, "Exit with value = True for: Time is complete"},
        {"image", FixedText, "", 1, true, false, "Perform Image_Fixed_Text media"},
        {"countdown", BitCountDown, "", 1, true, false, "Perform CountDown media"},
        {"comunicator missing its portrait", BitComunicator,
         "<COMUNICATOR>#FLAGS#=0\r\n#TOT_PERSONS#=1\r\n#TOT_SECTIONS#=0\r\n<PERSON1>#IMAGE#=nobody.bmp\r\n"
         "<END_PERSON1><END_COMUNICATOR>",
         1, true, true, "Perform Comunicator media"},
        {"keyboard", BitKeyboard, "", 2, true, false, "Perform Keyboard: enabled working flag for media code = 2"},
        {"sensory", BitSensory, "", 2, true, false, "Perform Sensory: enabled working flag for media code = 2"},
        {"keyboard not in list", BitKeyboard, "", 50, false, false, "ERROR: unknown media code = 50"},
        {"email", BitEmail, "", 2, true, false,
         "Detected send email trigger: save index to show mail at end of tombraider program"},
        {"email not in list", BitEmail, "", 50, false, false, "ERROR: unknown media code = 50"},
        {"guardian closing", BitGuardian, "<GUARDIAN>#FLAGS#=1\r\n<END_GUARDIAN>", 1, true, false,
         "Close tomb raider program"},
        {"guardian stop save", BitGuardian, "<GUARDIAN>#FLAGS#=10\r\n<END_GUARDIAN>", 1, true, false,
         "Check for stop saving operation"},
        // Nothing to do on a direct call: the sequence breaks as on Escape.
        {"guardian idle", BitGuardian, "<GUARDIAN>#FLAGS#=2\r\n<END_GUARDIAN>", 1, false, false,
         "ERROR: no operation to perform on direct call"},
        // No commands: nothing to change, no savegame needed.
        {"equipment", BitEquipment, "", 1, true, false, "Perform Equipment media (code=1)"},
        {"equipment failing", BitEquipment,
         "<EQUIPMENT>#FLAGS#=0\r\n#MEDIA_TRUE#=-1\r\n#MEDIA_FALSE#=-1\r\n#TOT_RECORDS#=1\r\n<RECORD1>"
         "#COMMAND_TYPE#=14\r\n#PREVIOUS_OPERATOR#=0\r\n#VALUE#=-1\r\n<END_RECORD1><END_EQUIPMENT>",
         1, false, true, "Abort command sequence"},
        {"movie", BitMovie, "", 1, false, true, "ERROR: loading movie: film.avi"},
        {"splash", BitSplash, "", 1, true, false, "Show Splash Screen Media"},
        {"exec", BitExec, "", 1, false, true, "Perform Exec Media"},
        // No commands: nothing to send.
        {"command", BitCommand, "", 1, true, false, "Perform Command Media with code: 1"},
        // No section: every trigger back to its first state.
        {"switch", BitSwitch, "", 1, true, false, "Mode=Initialize all "},
        // An empty list is False, and without a media for False the
        // sequence goes on.
        {"check", BitCheck, "", 1, true, false, "Condition list is False"},
        {"action", BitAction, "", 1, true, false, "Perform Action media: nothing to do"},
        {"no kind", 0, "", 1, false, true, "ERROR: unknown media type -1"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        GiocoVivo();
        Lista({Media(1, BitAction), Media(2, c.typeFlags)});
        MediaCorrente = Media(c.codice, c.typeFlags);
        MediaCorrente.Syntax = c.sintassi;
        MediaCorrente.MediaFile = "film.avi";
        // A text's hold of one second, on the manual clock.
        MediaCorrente.Duration = 1;
        IndiceEmailFinale = -1;
        AzzeraLog();
        bool breakEscape = true, errore = !c.testError;
        EXPECT_EQ(ShowMedia(breakEscape, errore), c.risultato);
        EXPECT_EQ(errore, c.testError);
        EXPECT_EQ(breakEscape, c.typeFlags == BitGuardian && !c.risultato);
        if (c.riga) {
            EXPECT_TRUE(HaRiga(c.riga)) << c.riga;
        }
        const bool working = c.risultato && (c.typeFlags == BitKeyboard || c.typeFlags == BitSensory);
        EXPECT_EQ(HaBit(ListaMedia[1].Options, Working), working);
        EXPECT_EQ(IndiceEmailFinale, c.risultato && c.typeFlags == BitEmail ? 1 : -1);
    }
}

// A close sent from outside while a media waits (the task manager's or the
// session's, to the main window or to the cover) only asks for the end of
// the run: the media ends, its list unwinds, and the tick ends the run
// afterwards. The media waits an hour's delay; the close comes inside it.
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

class ChiusuraInMedia : public Dispatcher {
protected:
    void SetUp() override {
        Dispatcher::SetUp();
        FuoriGioco = false;
        MediaTrigger ritardata = giocoprova::Trigger(7, 5, 0, QualsiasiLivello, BitAction);
        ritardata.DelaySeconds = 3600;
        Lista({ritardata});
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
        if (c.cover) {
            ASSERT_TRUE(DialogCover().Load());
        }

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

// The close ended the game: an error line while the list unwinds, before
// the end of the run begins, raises no box (it would hold the unwinding,
// and at a log-off the end that gives the player's settings back); the
// end's own errors are shown again.
TEST_F(ChiusuraInMedia, AnErrorWhileTheListUnwindsAfterACloseRaisesNoBox) {
    AzzeraLog();
    ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato;
    ProcessoGioco.hProcess = reinterpret_cast<void*>(1);
    TogliBit(ListaMedia[0].Options, AlreadyShown);
    PrincipaleSenzaAvvio principale;
    ASSERT_TRUE(principale.Load());
    Mittente m;
    m.finestra = principale.hWnd();
    m.base = ClockAttese();
    HANDLE sistema = CreateThread(nullptr, 0, InviaDuranteLaMedia, &m, 0, nullptr);
    ASSERT_NE(sistema, nullptr);
    Osservatore osservatore(store.Percorso(), "OK", 10, GetCurrentProcessId(), 60000);
    bool TestError = false;
    EseguiListaMedia({0}, 1, TestError);
    EXPECT_EQ(WaitForSingleObject(sistema, 60000), WAIT_OBJECT_0);
    CloseHandle(sistema);
    ASSERT_EQ(ProcessoGioco.hProcess, nullptr) << "the close did not end the game";
    StampaLog("ERROR: left by a media as its list unwinds", true);
    // The end of the run begins: its errors raise their box.
    AbilitaTimerPrincipale();
    EXPECT_TRUE(ControllaFineGioco());
    StampaLog("ERROR: of the end of the run", true);
    const std::vector<BoxRegistrato> boxes = osservatore.Boxes();
    std::vector<std::string> testi;
    for (const BoxRegistrato& b : boxes) testi.push_back(b.testo);
    EXPECT_EQ(std::count(testi.begin(), testi.end(), "ERROR: left by a media as its list unwinds"), 0);
    EXPECT_EQ(std::count(testi.begin(), testi.end(), "ERROR: of the end of the run"), 1);
    EXPECT_TRUE(principale.Unload());
}

// The session really ends: the process may be ended as soon as the message
// returns, so the end of the run runs inside it, media or not, and the
// process ends right after, before any media left on the stack writes
// again. A session end called off leaves the end to the tick.
TEST_F(ChiusuraInMedia, TheSessionsEndEndsTheRunInsideItsMessageAndThenTheProcess) {
    // What the end of the process found, in place of ending it.
    bool fineEseguita = false;
    int32_t livello = -1;
    std::string log;
    for (bool finisce : {true, false}) {
        SCOPED_TRACE(finisce ? "session ends" : "session end called off");
        AzzeraLog();
        UscitaRegistrata uscita;
        uscita.alUscita = [&] {
            fineEseguita = !FineRunInSospeso();
            livello = LivelloAnnidamento;
            log = LeggiFileProva(PercorsoFileLog);
        };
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
            EXPECT_TRUE(fineEseguita);
            EXPECT_EQ(livello, 1);
            EXPECT_TRUE(EsisteFileProva(store / "media.mcf"));
            const std::vector<std::string> scritte = TestiRigheLog(log);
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
