// Save and load of the running game by its own keys, against a game that
// answers the inputs as its save and load screens do: a save is seen by the
// new number, a load by its start and end with the level foreseen; the
// retries and time-outs, with and without the logger.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/FileUtils.h"
#include "core/LevelVariables.h"
#include "core/MediaConfig.h"
#include "core/SharedState.h"
#include "runservices/Desktop.h"
#include "runservices/LoggerClient.h"
#include "input/GameOperation.h"
#include "input/Guardian.h"
#include "input/KeyMacros.h"
#include "platform/Clock.h"
#include "savegames/PrivateVariables.h"
#include "savegames/SavegameBackup.h"
#include "savegames/SavegameCache.h"
#include "savegames/SavegameFile.h"
#include "tests/gamerun/GameScript.h"
#include "tests/savegames/SavegameBytes.h"
#include "tests/input/KeyLayer.h"

namespace {

using namespace tastiprova;
using giocoprova::Record;

// What the game does on its save and load keys.
struct Reazioni {
    int salvaDalTentativo = 1;  // 0: never saves
    bool carica = true;
    int livelloCaricato = -1;   // -1: the savegame's own
    bool fineCaricamento = true;
    bool apreInventario = true;
    // The end of loading comes a second after its start, as a level takes to
    // load, instead of with it.
    bool fineDopo = false;
    // Right after the end of loading, in the same read: 1 the game closes
    // (its last record names no level), 2 it loads another level.
    int poi = 0;
    // Right after its save, in the same read, the game starts loading a level.
    bool caricaDopoSalvataggio = false;
};

class ProvaOperazione;
ProvaOperazione* Corrente = nullptr;
void CALLBACK FineCaricamentoDopo(HWND, UINT, UINT_PTR, DWORD);

class ProvaOperazione : public ProvaGioco {
protected:
    void SetUp() override {
        ProvaGioco::SetUp();
        PreparaTasti();
        FuoriGioco = false;
        CacheSavegame = SavegameCache{};
        AggiornaCacheRichiesto = false;
        OperazioneGioco = OperazioneGiocoCorrente{};
        StatoSequenza = 0;
        ASSERT_TRUE(ScriviFileProva(store / "savegame.0", mano::SavegameGioco("Prova", 7, 1, 5)));
        Gioco = [this](const InputInviato& i) { Rispondi(i); };
    }
    void TearDown() override {
        Ripristina();
        RispostaLoggerFileOccupato = nullptr;
        StatoGioco = 0;
        ProvaGioco::TearDown();
    }

    // A fresh run for each case of a table.
    void NuovoCaso(const Reazioni& r, bool logger) {
        TearDown();
        // Gone with the last case: never closed twice.
        finestraLogger = nullptr;
        tenuti.clear();
        SetUp();
        reazioni = r;
        menu = 0;
        invii = tentativi = giu = 0;
        // A load that takes time runs on the real clock; the logger stand-in
        // answers no check of its own meanwhile.
        if (r.fineDopo) ClockUseManual(false);
        Prepara(logger);
        if (r.fineDopo) UltimaVerificaLogger = ClockTick();
    }

    // The cache as the run's start leaves it, then the logger when asked.
    void Prepara(bool logger) {
        int32_t numero = 0;
        std::string descrizione;
        UltimoSavegame(numero, descrizione, true);
        ASSERT_EQ(numero, 7);
        if (logger) ConLogger();
    }

    void Rispondi(const InputInviato& i) {
        if (i.flags & KEYEVENTF_KEYUP) return;
        const bool logger = LoggerAttivo();
        if (i.vk == VK_F5 || i.vk == VK_F6) {
            if (!reazioni.apreInventario) return;
            menu = i.vk;
            invii = 0;
            ++tentativi;
            if (logger) Registra({Record(LoggerFase::Inventory, 255, 1, StartInventory)});
        } else if (i.vk == VK_ESCAPE && logger) {
            Registra({Record(LoggerFase{}, 255, 1, EndInventory)});
        } else if (i.vk == VK_DOWN && menu) {
            ++giu;
        } else if (i.vk == VK_RETURN && menu && ++invii == 2) {
            const WORD quale = menu;
            menu = 0;
            if (quale == VK_F5) Salva(logger);
            if (quale == VK_F6) Carica(logger);
        }
    }
    void Salva(bool logger) {
        if (reazioni.salvaDalTentativo == 0 || tentativi < reazioni.salvaDalTentativo) return;
        ASSERT_TRUE(ScriviFileProva(store / "savegame.0", mano::SavegameGioco("Prova", 8, 1, 5)));
        if (logger)
            Registra({Record(LoggerFase{}, 255, 1, EndInventory), Record(LoggerFase{}, 255, 1, AlreadyInScene)});
        if (logger && reazioni.caricaDopoSalvataggio) Registra({Record(LoggerFase::LoadingLevel, 255, 255, PreLoading)});
    }
    void Carica(bool logger) {
        if (!reazioni.carica) return;
        const int livello = reazioni.livelloCaricato < 0 ? 1 : reazioni.livelloCaricato;
        if (logger) {
            Registra({Record(LoggerFase::LoadingLevel, 255, 255, PreLoading)});
            livelloDopo = static_cast<uint8_t>(livello);
            if (reazioni.fineCaricamento && reazioni.fineDopo) {
                Corrente = this;
                timerFine = SetTimer(nullptr, 0, 1000, FineCaricamentoDopo);
            } else if (reazioni.fineCaricamento && reazioni.poi) {
                Registra({Record(LoggerFase{}, 255, livelloDopo, EndLoading),
                          reazioni.poi == 1 ? Record(LoggerFase::ABORT_LOG, 255, 255, 0)
                                            : Record(LoggerFase::LoadingLevel, 255, 2, PreLoading)});
            } else if (reazioni.fineCaricamento) {
                Registra({Record(LoggerFase{}, 255, livelloDopo, EndLoading)});
            }
        } else {
            // In use past the rest of the Enter macro, so that the check finds it.
            Segui({{FileLivello, livello, 0, reazioni.fineCaricamento ? 1500u : 0xFFFFFFFFu}});
        }
    }

    int Premuti(WORD vk) const {
        int n = 0;
        for (const InputInviato& i : Inputs) n += i.vk == vk && !(i.flags & KEYEVENTF_KEYUP);
        return n;
    }

public:
    void FineCaricamento() {
        KillTimer(nullptr, timerFine);
        Registra({giocoprova::Record(LoggerFase{}, 255, livelloDopo, EndLoading)});
    }

protected:
    Reazioni reazioni;
    uint8_t livelloDopo = 0;
    UINT_PTR timerFine = 0;
    WORD menu = 0;
    int invii = 0;
    int tentativi = 0;
    int giu = 0;
};

void CALLBACK FineCaricamentoDopo(HWND, UINT, UINT_PTR, DWORD) {
    if (Corrente) Corrente->FineCaricamento();
}

TEST_F(ProvaOperazione, ASaveIsSeenByTheNewNumber) {
    struct Caso {
        const char* nome;
        bool logger;
        Reazioni reazioni;
        bool riuscito;
        int f5;  // presses of F5
        const char* riga;
    };
    const std::vector<Caso> casi{
        {"first attempt", false, {}, true, 1, "Saving operation is complete. Detected new savegame: savegame.0 [8: Prova]"},
        {"first attempt, logger", true, {}, true, 1,
         "Saving operation is complete. Detected new savegame: savegame.0 [8: Prova]"},
        {"second attempt", false, {2}, true, 2, "Perform another attempt"},
        {"never", false, {0}, false, 3, "ERROR: Too failed attempts: abort operation"},
        {"no inventory, logger", true, {1, true, -1, true, false}, false, 1, "ERROR: time out in Saving game operation"},
        // The save is seen once, never made again over a level the game went on to.
        {"a level load right after it, logger", true, {.caricaDopoSalvataggio = true}, true, 1,
         "Saving operation is complete. Detected new savegame: savegame.0 [8: Prova]"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        NuovoCaso(c.reazioni, c.logger);
        const uint32_t inizio = ClockTick();
        EXPECT_EQ(EseguiSalvataggioPartita(), c.riuscito);
        EXPECT_EQ(Premuti(VK_F5), c.f5);
        EXPECT_EQ(Premuti(VK_DOWN), 0);
        EXPECT_TRUE(HaRiga(c.riga));
        EXPECT_EQ(HaBit(StatoSequenza, PartitaSalvata), c.riuscito);
        if (c.logger && !c.riuscito) {
            EXPECT_GE(ClockTick() - inizio, 5000u);
        }
    }
}

// On a slow machine, where each read of the tick costs 12 ms of work, the
// loops that poll the game's save and load rest at least half of what they
// work, as every paced loop does, rather than their fixed 10 ms.
TEST_F(ProvaOperazione, ASlowMachinesSaveAndLoadRestHalfTheirWork) {
    struct Caso {
        const char* nome;
        bool logger;
        Reazioni reazioni;
        bool carica;
    };
    const std::vector<Caso> casi{
        {"a save never made", false, {0}, false},
        {"a save never made, logger", true, {1, true, -1, true, false}, false},
        {"a load", false, {}, true},
        {"a load, logger", true, {}, true},
        {"a load that never ends", false, {1, true, -1, false}, true},
        {"a load that never ends, logger", true, {1, true, -1, false}, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        NuovoCaso(c.reazioni, c.logger);
        const uint32_t inizio = ClockTick(), riposo = ClockRiposo();
        ClockLavoroPerLettura(12);
        if (c.carica)
            CaricaUltimoSavegame();
        else
            EseguiSalvataggioPartita();
        ClockLavoroPerLettura(0);
        const uint32_t riposati = ClockRiposo() - riposo, lavoro = ClockTick() - inizio - riposati;
        EXPECT_GE(riposati * 2 + 100, lavoro) << riposati << " ms resting of " << lavoro + riposati;
    }
}

TEST_F(ProvaOperazione, AnInventoryOpenBeforeTheFunctionKeyIsLeftFirst) {
    Prepara(true);
    Registra({Record(LoggerFase::Inventory, 255, 1, StartInventory)});
    EXPECT_TRUE(EseguiSalvataggioPartita());
    EXPECT_TRUE(HaRiga("WARNING: detected inventory before sending function key: disable inventory"));
    ASSERT_GE(Inputs.size(), 2u);
    EXPECT_EQ(Inputs[0].vk, VK_ESCAPE);
    EXPECT_EQ(Premuti(VK_F5), 1);
}

TEST_F(ProvaOperazione, ANewSlotNeedsASavegameToMoveFrom) {
    for (bool conSavegame : {true, false}) {
        SCOPED_TRACE(conSavegame);
        TearDown();
        SetUp();
        if (!conSavegame) DeleteFileA((store / "savegame.0").c_str());
        InitSaveGameOperation(true);
        OperazioneGioco.Flags = SalvaInNuovoSlot;
        InitSaveGameOperation(false);
        EXPECT_EQ(OperazioneGioco.ListaMacro,
                  conSavegame ? (std::vector<std::string>{"macro_F5_Start.mcr", "Macro_down.mcr", "macro_enter.mcr"})
                              : (std::vector<std::string>{"macro_F5_Start.mcr", "macro_enter.mcr"}));
        EXPECT_EQ(OperazioneGioco.NuovoSlot, conSavegame);
        EXPECT_TRUE(HaRiga(conSavegame ? "Add [down arrow] key to save in new slot"
                                       : "No savegame in trle folder: ignore 'new slot' option for save the game"));
    }
}

// The splash prepares its save with its own flags: a first save of the
// player's that the game told of but the cache has not read is the slot a
// new slot moves from, and the newest savegame the operation notes.
TEST_F(ProvaOperazione, TheSplashsSaveInANewSlotCountsASaveToldOfButNotRead) {
    TearDown();
    SetUp();
    DeleteFileA((store / "savegame.0").c_str());
    int32_t numero = 0;
    std::string descrizione;
    UltimoSavegame(numero, descrizione, true);
    ASSERT_EQ(numero, -1);
    ConLogger();
    InitSaveGameOperation(true);
    ASSERT_TRUE(ScriviFileProva(store / "savegame.1", mano::SavegameGioco("Giocatore", 9, 1, 5)));
    Registra({Record(LoggerFase{}, 255, 1, AlreadyInScene)});
    LeggiLogger();
    OperazioneGioco.Flags = SalvaInNuovoSlot;
    InitSaveGameOperation(false);
    EXPECT_EQ(OperazioneGioco.NumeroUltimoSavegame, 9);
    EXPECT_TRUE(OperazioneGioco.NuovoSlot);
    EXPECT_TRUE(HaRiga("Add [down arrow] key to save in new slot"));
    EXPECT_FALSE(AggiornaCacheRichiesto);
}

// Before a load the cached image goes to its file only when a media changed
// it: an image nobody changed may be older than what the game saved since.
TEST_F(ProvaOperazione, ALoadWritesTheCachedSavegameOnlyWhenAMediaChangedIt) {
    for (bool cambiato : {false, true}) {
        SCOPED_TRACE(cambiato);
        NuovoCaso({}, true);
        std::string modificato = mano::SavegameGioco("Prova", 7, 1, 5);
        modificato[1000] = 0x11;
        if (cambiato) {
            ASSERT_TRUE(InserisciSavegameCache(store / "savegame.0", modificato));
        }
        // The game saved over the slot; the logger asked for no refresh yet.
        const std::string nuovo = mano::SavegameGioco("Prova", 9, 1, 5);
        ASSERT_TRUE(ScriviFileProva(store / "savegame.0", nuovo));
        CaricaPartitaConMacro(false);
        if (cambiato) {
            mano::Chiudi(modificato);
            EXPECT_EQ(mano::Differenza(LeggiFileProva(store / "savegame.0"), modificato), -1);
            EXPECT_TRUE(HaRiga("Save on disk last savegame in cache: " + store / "savegame.0"));
        } else {
            EXPECT_EQ(mano::Differenza(LeggiFileProva(store / "savegame.0"), nuovo), -1);
            EXPECT_TRUE(HaRiga("Last savegame not changed in cache: the game loads its file " + store / "savegame.0"));
        }
    }
}

TEST_F(ProvaOperazione, ALoadIsSeenByItsStartAndEndWithTheLevelForeseen) {
    struct Caso {
        const char* nome;
        bool logger;
        Reazioni reazioni;
        bool riuscito;
        int f6;
        const char* inizioRiga;
    };
    const std::vector<Caso> casi{
        {"level file", false, {}, true, 1, "Loading operation is complete"},
        {"logger", true, {}, true, 1, "Loading operation is complete"},
        // While the load is awaited nobody else reads the game's events.
        {"logger, end later", true, {1, true, -1, true, true, true}, true, 1, "Loading operation is complete"},
        // The level is the one the end of loading named, not the last record's.
        {"logger, the game closes", true, {1, true, -1, true, true, false, 1}, true, 1, "Loading operation is complete"},
        {"logger, the game loads on", true, {1, true, -1, true, true, false, 2}, true, 1, "Loading operation is complete"},
        {"other level", true, {1, true, 2}, false, 1,
         "ERROR: it has been loaded a different level than foreseen level. Loaded level=level2.tr4 instead to load "
         "level level1.tr4"},
        {"never starts", false, {1, false}, false, 3, "Warning: timeout for starting of 'load the game' operation"},
        {"never ends", false, {1, true, -1, false}, false, 1, "ERROR: time out for 'end loading' operation (Wait time = "},
        {"no inventory, logger", true, {1, true, -1, true, false}, false, 1, "ERROR: time out in loading game operation"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        NuovoCaso(c.reazioni, c.logger);
        EXPECT_EQ(CaricaUltimoSavegame(), c.riuscito);
        Corrente = nullptr;
        EXPECT_EQ(OperazioneGioco.LivelloDaCaricare, 1);
        EXPECT_EQ(OperazioneGioco.CdSavegame, 5);
        EXPECT_EQ(Premuti(VK_F6), c.f6);
        EXPECT_TRUE(HaRigaCheInizia(c.inizioRiga));
        EXPECT_EQ(HaBit(StatoSequenza, CaricamentoAnnullato), c.riuscito);
    }
}

// The game names no savegame it loads; a load the program makes knows its
// slot and reads the level's variables back from it, as the game's word
// would have.
TEST_F(ProvaOperazione, ALoadByTheProgramReadsTheVariablesOfItsSlot) {
    std::string salvato = mano::SavegameGioco("Prova", 7, 1, 5);
    mano::Byte(salvato, 15936, {77, 0, 0, 0});
    mano::Chiudi(salvato);
    ASSERT_TRUE(ScriviFileProva(store / "savegame.0", salvato));
    Prepara(true);
    // As at the start of the run: the savegame found is stamped already.
    SegnaSavegameIniziali();
    HeaderMcf.Version = "VER1.5";
    LivelloCorrente = 1;
    VarA = "5";
    EXPECT_TRUE(CaricaUltimoSavegame());
    EXPECT_EQ(VarA, "77");
    EXPECT_EQ(UltimoSavegameCaricato, store / "savegame.0");
    EXPECT_TRUE(HaRiga("Loaded private variables from savegame: savegame.0"));
    VarA.clear();
}

// A sequence saves the game, its media set the level's variables, and the
// program loads the save back: what the media set stands in memory and in
// the slot the game loads. Variables the sequence's media did not set are
// read back from the slot, as the load of any savegame does.
TEST_F(ProvaOperazione, TheVariablesTheSequencesMediaSetOutliveItsLoad) {
    struct Caso {
        const char* nome;
        int32_t id;          // the variable a media sets after the save
        const char* valore;
        const char* varA;    // Var_A after the load
        int32_t nelSlot;     // Var_A in the slot the game loaded
        int32_t salvaDopo;   // the number of a save the game makes after the media, untold; 0 none
    };
    for (const Caso& c : {Caso{"Var_A set by a media", IdVariabileA, "9", "9", 9, 0},
                          Caso{"only the typed text set by a media", IdUltimoInput, "typed", "5", 5, 0},
                          // The variable goes into that save, not into the
                          // cache's older image written over it.
                          Caso{"Var_A set by a media, the game saving again", IdVariabileA, "9", "9", 9, 20}}) {
        SCOPED_TRACE(c.nome);
        NuovoCaso(Reazioni{}, true);
        // As at the start of the run: the savegame found is stamped already.
        SegnaSavegameIniziali();
        HeaderMcf.Version = "VER1.5";
        LivelloCorrente = 1;
        ImpostaBit(ModificheAvvio, FaseSpecialMedia);
        VarA = "5";
        ASSERT_TRUE(EseguiSalvataggioPartita());
        ASSERT_TRUE(HaRiga("Saved private variables in savegame: savegame.0"));
        // A change the sequence's media did not make: the load reads the slot.
        if (c.id == IdUltimoInput) VarA = "6";
        SalvaVariabile(c.id, c.valore);
        if (c.salvaDopo) ASSERT_TRUE(ScriviFileProva(store / "savegame.0", mano::SavegameGioco("Prova", c.salvaDopo, 1, 5)));
        EXPECT_TRUE(CaricaUltimoSavegame());
        EXPECT_EQ(VarA, c.varA);
        const std::string caricato = LeggiFileProva(store / "savegame.0");
        ASSERT_EQ(caricato.size(), 15954u);
        int32_t nelSlot = 0, numero = 0;
        std::memcpy(&nelSlot, caricato.data() + 15936, 4);
        std::memcpy(&numero, caricato.data() + 75, 4);
        EXPECT_EQ(nelSlot, c.nelSlot);
        EXPECT_EQ(numero, c.salvaDopo ? c.salvaDopo : 8);
        EXPECT_EQ(mano::SommaChecksum(caricato), 0u);
        EXPECT_FALSE(EsisteFileProva(store / "backup_savegame.0"));
        EXPECT_EQ(HaRiga("Saved private variables set by the media in savegame to load: savegame.0"),
                  c.id != IdUltimoInput);
        EXPECT_TRUE(HaRiga("Loaded private variables from savegame: savegame.0"));
    }
    TogliBit(ModificheAvvio, FaseSpecialMedia);
    VarA.clear();
    VarLastInput.clear();
}

// The program has the game load a savegame from the title: the level's
// variables are not cleared as for a new game before the load's end, which
// reads them back, or keeps them where a held backup refuses the read-back.
TEST_F(ProvaOperazione, AProgramsLoadFromTheTitleClearsNothingBeforeItsReadBack) {
    std::string salvato = mano::SavegameGioco("Prova", 7, 1, 5);
    mano::Byte(salvato, 15936, {77, 0, 0, 0});
    mano::Chiudi(salvato);
    for (const bool backup : {true, false}) {
        SCOPED_TRACE(backup ? "a backup held" : "no backup");
        NuovoCaso(Reazioni{}, true);
        ASSERT_TRUE(ScriviFileProva(store / "savegame.0", salvato));
        // As at the start of the run: the savegame found is stamped already.
        SegnaSavegameIniziali();
        AggiornaCacheRichiesto = true;
        AggiornaCacheSavegame(0);
        HeaderMcf.Version = "VER1.5";
        LivelloCorrente = 0;
        VarA = "5";
        VarLastInput = "typed";
        if (backup) ImpostaBit(StatoSequenza, RipristinaBackupSavegame);
        EXPECT_TRUE(CaricaUltimoSavegame());
        EXPECT_EQ(VarA, backup ? "5" : "77");
        EXPECT_EQ(VarLastInput, "typed");
        EXPECT_FALSE(HaRiga("Detected new game: clear all private variables"));
        EXPECT_TRUE(HaRiga("Loaded level 1 from the title by the program: savegame.0 gives the private variables"));
        EXPECT_EQ(HaRiga("Don't update private variables from savegame because there is 'backup savegame' in "
                         "progress"),
                  backup);
        EXPECT_TRUE(SavegameInCaricamento.empty());
    }
    VarA.clear();
    VarLastInput.clear();
}

// Where saving is forbidden to the player, the save a media asks of the
// program joins the frozen savegames: the guardian neither undoes it nor
// performs the author's media for it.
TEST_F(ProvaOperazione, TheProgramsOwnSaveWhereSavingIsForbiddenIsKept) {
    Prepara(false);
    ImpostaBit(StatoGioco, StopSave);
    SavegameCacheBloccata = CacheSavegame;
    EXPECT_TRUE(EseguiSalvataggioPartita());
    AggiornaCacheRichiesto = true;
    AggiornaCacheSavegame(0);
    EXPECT_FALSE(ControllaSavegameBloccati());
    EXPECT_EQ(mano::Differenza(LeggiFileProva(store / "savegame.0"), mano::SavegameGioco("Prova", 8, 1, 5)), -1);
    SavegameCacheBloccata = SavegameCache{};
}

// Where saving is forbidden, the program's own save joins the frozen
// savegames with the level's variables stamped in (and, when it has the
// game load it, with what the sequence's media set); the player then saves
// and the guardian undoes it, and its media change the variables: the
// program's save stays as stamped, for a later load to read back, and no
// refresh takes it for a new save.
TEST_F(ProvaOperazione, TheProgramsSaveWhereSavingIsForbiddenKeepsItsStampThroughAnUndoneSave) {
    struct Caso {
        const char* nome;
        const char* slot;  // where the player's forbidden save goes
        bool carica;       // a media sets Var_A to 9 and the program loads its save
    };
    for (const Caso& c : {Caso{"into a new slot", "savegame.1", false}, Caso{"over the program's save", "savegame.0", false},
                          Caso{"into a new slot after the program's load", "savegame.1", true}}) {
        SCOPED_TRACE(c.nome);
        DeleteFileA((store / "savegame.1").c_str());
        NuovoCaso(Reazioni{}, true);
        // As at the start of the run: the savegame found is stamped already.
        SegnaSavegameIniziali();
        HeaderMcf.Version = "VER1.5";
        LivelloCorrente = 1;
        MediaStopSave = CodiceStopSave = -1;
        ImpostaBit(StatoGioco, StopSave);
        SavegameCacheBloccata = CacheSavegame;
        VarA = "5";
        ASSERT_TRUE(EseguiSalvataggioPartita());
        ASSERT_TRUE(HaRiga("Saved private variables in savegame: savegame.0"));
        const auto varA = [](const std::string& s) {
            int32_t v = 0;
            if (s.size() == 15954u) std::memcpy(&v, s.data() + 15936, 4);
            return v;
        };
        if (c.carica) {
            ImpostaBit(ModificheAvvio, FaseSpecialMedia);
            SalvaVariabile(IdVariabileA, "9");
            ASSERT_TRUE(CaricaUltimoSavegame());
            TogliBit(ModificheAvvio, FaseSpecialMedia);
            StatoSequenza = 0;
            ASSERT_EQ(VarA, "9");
        }
        const std::string delProgramma = LeggiFileProva(store / "savegame.0");
        ASSERT_EQ(varA(delProgramma), c.carica ? 9 : 5);

        // The player's save, laid out by hand and written by our writer.
        SavegameBin proibito = mano::SavegameGioco("Giocatore", 9, 1, 5);
        ASSERT_TRUE(SalvaSavegameBin(store / c.slot, proibito, false));
        AggiornaCacheRichiesto = true;
        AggiornaCacheSavegame(0);
        ASSERT_TRUE(ControllaSavegameBloccati());
        ASSERT_FALSE(EsisteFileProva(store / "savegame.1"));
        // What the guardian's media would make of the variables.
        VarA = "20";
        AggiornaCacheRichiesto = true;
        AggiornaCacheSavegame(0);
        EXPECT_FALSE(ControllaSavegameBloccati());
        const std::string dopo = LeggiFileProva(store / "savegame.0");
        EXPECT_EQ(mano::Differenza(dopo, delProgramma), -1);
        EXPECT_EQ(varA(dopo), c.carica ? 9 : 5);
        EXPECT_EQ(mano::SommaChecksum(dopo), 0u);
    }
    StatoGioco = 0;
    SavegameCacheBloccata = SavegameCache{};
    MediaStopSave = CodiceStopSave = -1;
    VarA.clear();
}

// The player saves and the logger tells of it before the cache reads it;
// the program's own save operation begins right after it, and a level's
// load then begins a no-saving zone: the player's save was made before the
// zone and stays, whether the program's save was made or failed.
TEST_F(ProvaOperazione, APlayersSaveToldOfBeforeTheProgramsSaveStaysThroughALaterZone) {
    struct Caso {
        const char* nome;
        Reazioni reazioni;
        bool riuscito;
    };
    const Caso casi[] = {
        {"the program's save fails", {0}, false},
        {"the program's save is made", {}, true},
    };
    // Numbered below the program's own save (8), as the game numbers them.
    const std::string delGiocatore = mano::SavegameGioco("Giocatore", 7, 1, 5);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        DeleteFileA((store / "savegame.1").c_str());
        NuovoCaso(c.reazioni, true);
        StatoGioco = 0;
        ImpostaBit(StatoGioco, FlagLoggerInUso);
        SavegameCacheBloccata = SavegameCache{};
        MediaStopSave = CodiceStopSave = -1;
        LivelloCorrente = 1;
        MediaTrigger guardia = giocoprova::Trigger(4, TriggerCdNessuno, 0, 2, BitGuardian);
        guardia.Syntax = "<GUARDIAN>\r\n#FLAGS#=2\r\n#CODE#=7\r\n<END_GUARDIAN>\r\n";
        ListaMedia = {guardia};
        HeaderMcf.TriggerCount = 1;
        ASSERT_TRUE(ScriviFileProva(store / "savegame.1", delGiocatore));
        Registra({Record(LoggerFase{}, 255, 1, AlreadyInScene)});
        LeggiLogger();
        EXPECT_EQ(EseguiSalvataggioPartita(), c.riuscito);
        Registra({Record(LoggerFase::LoadingLevel, 255, 255, PreLoading), Record(LoggerFase{}, 255, 2, EndLoading)});
        LeggiLogger();
        ASSERT_EQ(LivelloCorrente, 2);
        ASSERT_TRUE(HaBit(StatoGioco, StopSave));
        // The inventory watch's refresh and check.
        AggiornaCacheRichiesto = true;
        AggiornaCacheSavegame(0);
        EXPECT_FALSE(ControllaSavegameBloccati());
        EXPECT_FALSE(HaRiga("Guardian requires to perform media code 7"));
        ASSERT_TRUE(EsisteFileProva(store / "savegame.1"));
        // Still the player's save (a refresh stamps the variables into it).
        EXPECT_EQ(LeggiFileProva(store / "savegame.1").substr(0, 79), delGiocatore.substr(0, 79));
    }
    StatoGioco = 0;
    SavegameCacheBloccata = SavegameCache{};
    MediaStopSave = CodiceStopSave = -1;
    ListaMedia.clear();
    HeaderMcf.TriggerCount = 0;
}


}  // namespace
