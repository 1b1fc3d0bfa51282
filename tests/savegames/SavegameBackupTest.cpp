// The backup of the savegames and its restore, the normalised slots and
// their removal, and the check of the game folder at the start of the run:
// no savegame that was in a slot is ever deleted without a copy.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <set>
#include <thread>

#include "core/LevelVariables.h"
#include "core/MediaConfig.h"
#include "runservices/LoggerClient.h"
#include "runservices/RunState.h"
#include "savegames/SavegameBackup.h"
#include "savegames/SavegameFile.h"
#include "savegames/SavegameValues.h"
#include "tests/savegames/SavegameFolder.h"
#include "tests/support/TestWaits.h"

namespace {

class BackupTest : public CartellaSavegame {
protected:
    std::string Marca() const { return trle / "Old_Savegames\\Normalized.txt"; }
    std::string Tenuto(const std::string& nome) const { return trle / ("Old_Savegames\\" + nome); }
    // The program is gone: the next start, which knows nothing of the
    // backup, checks the folder. The texts of its boxes.
    std::vector<std::string> ProssimoAvvio() {
        StatoSequenza = 0;
        CacheSavegame = SavegameCache{};
        SavegameCacheBackup = SavegameCache{};
        bool esito = false;
        const std::vector<std::string> boxes = AnalisiConBox(esito);
        EXPECT_TRUE(esito);
        return boxes;
    }
    // A backup held while the sequence saves over slot 1, whose restore the
    // game refuses: it holds slot 1 past the wait.
    void RipristinoRifiutato() {
        Metti(0, Gioco(2));
        Metti(1, Gioco(3));
        Metti(2, Gioco(4));
        BackupSavegames();
        Metti(1, Gioco(5));
        HANDLE gioco = CreateFileA(Slot(1).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(gioco, INVALID_HANDLE_VALUE);
        RipristinaSavegames();
        CloseHandle(gioco);
        TogliBit(StatoSequenza, RipristinaBackupSavegame);
        ASSERT_EQ(mano::Differenza(Leggi(1), Gioco(5)), -1);
        EXPECT_TRUE(Contiene(Righe(), "ERROR: the savegames of the backup are not all back: they go back when the "
                                      "game is closed, and the saves made from now on stay"));
        // The sequence saved seconds before the restore gave up.
        ASSERT_TRUE(ScritturaDopo(Slot(1), Marca(), -60));
    }
};

TEST_F(BackupTest, TheFirstBackupIsKeptAndRestored) {
    Metti(0, Gioco(2));
    Metti(1, Gioco(3));
    BackupSavegames();
    EXPECT_TRUE(HaBit(StatoSequenza, RipristinaBackupSavegame));
    Metti(1, Gioco(4));
    Metti(6, Gioco(5));
    AggiornaCacheSavegame(0);
    BackupSavegames();
    ASSERT_EQ(SavegameCacheBackup.Count, 2);
    RipristinaSavegames();
    EXPECT_EQ(mano::Differenza(Leggi(1), Gioco(3)), -1);
    EXPECT_EQ(mano::Differenza(Leggi(0), Gioco(2)), -1);
    EXPECT_FALSE(EsisteFileProva(Slot(6)));
    EXPECT_EQ(CacheSavegame.Count, 2);
    const std::vector<std::string> righe = Righe();
    EXPECT_EQ(std::count(righe.begin(), righe.end(), "Perform backup current savegames"), 1);
    EXPECT_TRUE(Contiene(righe, "Restore previous savegames backup"));
}

// A backup lives on disk too: a run that dies while it is held (the game
// having saved over a slot) leaves the next start to put the slots back.
TEST_F(BackupTest, AHeldBackupSurvivesTheEndOfTheProgram) {
    const std::string marca = trle / "Old_Savegames\\Normalized.txt";
    Metti(0, Gioco(2));
    Metti(1, Gioco(3));
    BackupSavegames();
    EXPECT_EQ(mano::Differenza(LeggiFileProva(Old(0)), Gioco(2)), -1);
    EXPECT_EQ(mano::Differenza(LeggiFileProva(Old(1)), Gioco(3)), -1);
    EXPECT_TRUE(EsisteFileProva(marca));
    Metti(1, Gioco(4));
    Metti(2, Gioco(5));

    const std::vector<std::string> boxes = ProssimoAvvio();
    EXPECT_EQ(mano::Differenza(Leggi(0), Gioco(2)), -1);
    EXPECT_EQ(mano::Differenza(Leggi(1), Gioco(3)), -1);
    EXPECT_FALSE(EsisteFileProva(Slot(2)));
    EXPECT_FALSE(EsisteFileProva(marca));
    // The player learns where the slots' savegames went.
    EXPECT_EQ(boxes, (std::vector<std::string>{"The savegames that media changed were put back. Kept in " +
                                               trle / "Old_Savegames" +
                                               ":\r\nsavegame.1.1: what savegame.1 held\r\nsavegame.2.1: what "
                                               "savegame.2 held"}));
}

// The backup folder still names a slot that is gone since an earlier start
// copied it (moved aside as damaged, deleted by the player or a guardian):
// a run that dies while a backup is held or the slots are normalised must
// not have the next start bring that old savegame back into the slot. The
// old copy stays, under a numbered name.
TEST_F(BackupTest, ASlotMissingAtTheBackupStaysMissingAfterTheNextStartsRepair) {
    const std::string vecchio = Gioco(9);
    for (const bool normalizzati : {false, true}) {
        SCOPED_TRACE(normalizzati ? "normalised" : "backup held");
        SetUp();
        CancellaFiles(trle / "Old_Savegames", "*");
        ASSERT_TRUE(CreaCartella(trle / "Old_Savegames"));
        ASSERT_TRUE(ScriviFileProva(Old(5), vecchio));
        Metti(0, Gioco(2));
        Metti(1, Gioco(3));
        if (normalizzati) {
            AggiornaCacheSavegame(0);
            NormalizzaSavegame();
            ASSERT_TRUE(HaBit(StatoSequenza, SavegameNormalizzati));
        } else {
            BackupSavegames();
            Metti(1, Gioco(4));
        }

        ProssimoAvvio();
        EXPECT_EQ(mano::Differenza(Leggi(0), Gioco(2)), -1);
        EXPECT_EQ(mano::Differenza(Leggi(1), Gioco(3)), -1);
        EXPECT_FALSE(EsisteFileProva(Slot(5)));
        EXPECT_FALSE(EsisteFileProva(Old(5)));
        EXPECT_EQ(mano::Differenza(LeggiFileProva(Tenuto("savegame.5.1")), vecchio), -1);
        EXPECT_FALSE(EsisteFileProva(Marca()));
        TearDown();
    }
}

// A run killed inside its restore: the restore had kept the player's save
// under a numbered name, and the slot still held it (its write or its
// deletion waited for the game). The next start takes the save out of the
// slot again, and its box names that copy: the killed run told nobody.
TEST_F(BackupTest, TheStartAfterAKilledRestoreNamesTheCopyTheRestoreHadKept) {
    const std::string giocatore = mano::SavegameGioco("Player", 20, 1, 7);
    struct Caso {
        const char* nome;
        int slot;            // the player's save: over a backed-up slot, or in a new one
        bool scrittaAMano;   // the copy laid out by hand, or by our writer
    };
    for (const Caso& caso : {Caso{"over a backed-up slot", 1, false}, Caso{"in a new slot", 2, true}}) {
        SCOPED_TRACE(caso.nome);
        SetUp();
        CancellaFiles(trle / "Old_Savegames", "*");
        Metti(0, Gioco(2));
        Metti(1, Gioco(3));
        BackupSavegames();
        Metti(caso.slot, giocatore);
        const std::string copia = Tenuto("savegame." + std::to_string(caso.slot) + ".1");
        if (caso.scrittaAMano) {
            ASSERT_TRUE(ScriviFileProva(copia, giocatore));
        } else {
            std::string scritta;
            ASSERT_TRUE(ConservaImmagineInCartella(giocatore, "savegame." + std::to_string(caso.slot),
                                                   trle / "Old_Savegames", scritta));
            ASSERT_EQ(scritta, copia);
        }

        const std::vector<std::string> boxes = ProssimoAvvio();
        EXPECT_EQ(mano::Differenza(Leggi(0), Gioco(2)), -1);
        EXPECT_EQ(mano::Differenza(Leggi(1), Gioco(3)), -1);
        EXPECT_FALSE(EsisteFileProva(Slot(2)));
        EXPECT_EQ(mano::Differenza(LeggiFileProva(copia), giocatore), -1);
        EXPECT_FALSE(EsisteFileProva(Tenuto("savegame." + std::to_string(caso.slot) + ".2")));
        EXPECT_FALSE(EsisteFileProva(Marca()));
        EXPECT_EQ(boxes, (std::vector<std::string>{"The savegames that media changed were put back. Kept in " +
                                                   trle / "Old_Savegames" + ":\r\nsavegame." +
                                                   std::to_string(caso.slot) + ".1: what savegame." +
                                                   std::to_string(caso.slot) + " held"}));
        TearDown();
    }
}

TEST_F(BackupTest, TheRestoreAloneEndsTheBackupOnDisk) {
    const std::string marca = trle / "Old_Savegames\\Normalized.txt";
    Metti(0, Gioco(2));
    Metti(3, Gioco(7));
    BackupSavegames();
    // The forced save lands in the newest slot, then a load normalises.
    Metti(3, Gioco(8));
    AggiornaCacheSavegame(0);
    NormalizzaSavegame();
    EXPECT_EQ(mano::Differenza(LeggiFileProva(Old(3)), Gioco(7)), -1);
    NormalizzaSavegame();
    EXPECT_EQ(mano::Differenza(LeggiFileProva(Old(3)), Gioco(7)), -1);
    RimuoviSavegameNormalizzati();
    EXPECT_TRUE(EsisteFileProva(marca));
    EXPECT_EQ(mano::Differenza(Leggi(3), Gioco(8)), -1);
    RipristinaSavegames();
    EXPECT_FALSE(EsisteFileProva(marca));
    EXPECT_EQ(mano::Differenza(Leggi(3), Gioco(7)), -1);
    EXPECT_EQ(mano::Differenza(Leggi(0), Gioco(2)), -1);
}

// With the logger in use the cache is read again only once the game has
// told of a change, and the load of a level clears that request: a save
// the player made just before one is in the folder but not in the cache.
// The backup holds it all the same, and the restore gives it back.
TEST_F(BackupTest, ABackupHoldsASaveTheCacheHasNotYetRead) {
    Metti(0, Gioco(2));
    ImpostaBit(StatoGioco, FlagLoggerInUso);
    TickAvvioGioco = static_cast<int32_t>(ClockTick());
    AggiornaCacheRichiesto = true;
    AggiornaCacheSavegame(0);
    ASSERT_EQ(CacheSavegame.Count, 1);
    Metti(6, Gioco(5));
    AggiornaCacheRichiesto = false;
    BackupSavegames();
    EXPECT_EQ(SavegameCacheBackup.Count, 2);
    // The sequence's own save, over the newest slot.
    Metti(6, Gioco(7));
    AggiornaCacheRichiesto = true;
    AggiornaCacheSavegame(0);
    RipristinaSavegames();
    // Each the player's, whatever the stamp of the variables wrote after it.
    EXPECT_EQ(Leggi(6).substr(0, 488), Gioco(5).substr(0, 488));
    EXPECT_EQ(Leggi(0).substr(0, 488), Gioco(2).substr(0, 488));
}

// A save made while a backup was held, into a slot the backup lacks, leaves
// the game folder at the restore only once it is kept in the backup folder.
// A slot the game holds past the bound stays, and the restore is not taken
// for done: the mark waits for the next start.
TEST_F(BackupTest, ARestoreKeepsASaveTheBackupLacksBeforeItDeletesIt) {
    const std::string marca = trle / "Old_Savegames\\Normalized.txt";
    Metti(0, Gioco(2));
    BackupSavegames();
    Metti(6, Gioco(5));
    AggiornaCacheSavegame(0);
    RipristinaSavegames();
    EXPECT_FALSE(EsisteFileProva(Slot(6)));
    EXPECT_EQ(mano::Differenza(LeggiFileProva(trle / "Old_Savegames\\savegame.6.1"), Gioco(5)), -1);
    EXPECT_TRUE(Contiene(Righe(), "Kept savegame.6 of the game folder as " + trle / "Old_Savegames\\savegame.6.1"));
    EXPECT_FALSE(EsisteFileProva(marca));
    EXPECT_EQ(NumErroriLog, 0);

    StatoSequenza = 0;
    BackupSavegames();
    Metti(7, Gioco(6));
    AggiornaCacheSavegame(0);
    HANDLE gioco = CreateFileA(Slot(7).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(gioco, INVALID_HANDLE_VALUE);
    RipristinaSavegames();
    CloseHandle(gioco);
    EXPECT_EQ(mano::Differenza(Leggi(7), Gioco(6)), -1);
    EXPECT_EQ(mano::Differenza(LeggiFileProva(trle / "Old_Savegames\\savegame.7.1"), Gioco(6)), -1);
    EXPECT_TRUE(Contiene(Righe(), "ERROR: cannot delete " + Slot(7)));
    EXPECT_TRUE(EsisteFileProva(marca));
}

// The player saves over a slot the backup holds while it is held: the
// restore gives the slot its old savegame back only once the player's save
// is kept in the backup folder under a numbered name, whether the cache read
// the save or not. A slot that holds one of the backup's own savegames (a
// copy a normalisation wrote) holds nothing to keep; the same save met
// again is not kept twice.
TEST_F(BackupTest, ARestoreKeepsTheSavesThePlayerMadeOverTheBackedUpSlots) {
    const std::string marca = trle / "Old_Savegames\\Normalized.txt";
    const std::string giocatore = mano::SavegameGioco("Player", 20, 1, 7);
    const std::string copia = trle / "Old_Savegames\\savegame.0.1";
    for (const bool letto : {false, true}) {
        SCOPED_TRACE(letto ? "read by the cache" : "not read by the cache");
        SetUp();
        CancellaFiles(trle / "Old_Savegames", "*");
        Metti(0, Gioco(2));
        Metti(1, Gioco(3));
        Metti(2, Gioco(4));
        BackupSavegames();
        Metti(0, giocatore);
        Metti(1, Gioco(4));
        if (letto) AggiornaCacheSavegame(0);
        RipristinaSavegames();
        TogliBit(StatoSequenza, RipristinaBackupSavegame);
        EXPECT_EQ(mano::Differenza(Leggi(0), Gioco(2)), -1);
        EXPECT_EQ(mano::Differenza(Leggi(1), Gioco(3)), -1);
        EXPECT_EQ(mano::Differenza(LeggiFileProva(copia), giocatore), -1);
        EXPECT_TRUE(Contiene(Righe(), "Kept savegame.0 of the game folder as " + copia));
        EXPECT_FALSE(EsisteFileProva(trle / "Old_Savegames\\savegame.1.1"));
        EXPECT_FALSE(EsisteFileProva(trle / "backup_savegame.0"));
        EXPECT_FALSE(EsisteFileProva(marca));
        EXPECT_EQ(NumErroriLog, 0);

        BackupSavegames();
        Metti(0, giocatore);
        RipristinaSavegames();
        TogliBit(StatoSequenza, RipristinaBackupSavegame);
        EXPECT_EQ(mano::Differenza(Leggi(0), Gioco(2)), -1);
        EXPECT_FALSE(EsisteFileProva(trle / "Old_Savegames\\savegame.0.2"));
        TearDown();
    }
}

// The player's save cannot be kept: its slot is not written over, and the
// restore is not taken for done, so that the next start tries again.
TEST_F(BackupTest, ASaveThatCannotBeKeptIsNotWrittenOver) {
    const std::string giocatore = mano::SavegameGioco("Player", 20, 1, 7);
    Metti(0, Gioco(2));
    Metti(1, Gioco(3));
    BackupSavegames();
    Metti(0, giocatore);
    Metti(1, Gioco(5));
    // A folder in the way of the copy.
    ASSERT_TRUE(CreateDirectoryA((trle / "Old_Savegames\\savegame.0.1").c_str(), nullptr));
    RipristinaSavegames();
    EXPECT_EQ(mano::Differenza(Leggi(0), giocatore), -1);
    EXPECT_TRUE(Contiene(Righe(), "ERROR: cannot keep " + Slot(0) + " in " + trle / "Old_Savegames" +
                                      ": it is not written over"));
    EXPECT_TRUE(EsisteFileProva(trle / "Old_Savegames\\Normalized.txt"));
    EXPECT_EQ(mano::Differenza(LeggiFileProva(trle / "Old_Savegames\\savegame.1.1"), Gioco(5)), -1);
    EXPECT_EQ(mano::Differenza(Leggi(1), Gioco(3)), -1);
}

// The game holds the slot as the restore comes to it, and saves into it
// before it lets it go: the save it made while the restore waited is kept
// too, and the slot gets the backup's savegame.
TEST_F(BackupTest, ARestoreKeepsASaveTheGameMadeWhileItWaitedForTheSlot) {
    const std::string primo = mano::SavegameGioco("Player", 20, 1, 7);
    const std::string secondo = mano::SavegameGioco("Player", 21, 1, 7);
    Metti(0, Gioco(2));
    BackupSavegames();
    Metti(0, primo);
    ClockUseManual(false);
    HANDLE tenuto = CreateFileA(Slot(0).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(tenuto, INVALID_HANDLE_VALUE);
    CambiCartella cambi(trle.Percorso());
    ASSERT_TRUE(cambi.Pronta());
    bool rifiutata = false, salvato = false;
    std::thread gioco([&] {
        // Once the restore's write was refused, the game saves and lets go.
        rifiutata = cambi.Attendi([](DWORD azione, const std::string& nome) {
            return azione == FILE_ACTION_REMOVED && nome == "_tem_savegame.0";
        });
        HANDLE h = CreateFileA(Slot(0).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD scritti = 0;
        salvato = h != INVALID_HANDLE_VALUE &&
                  WriteFile(h, secondo.data(), static_cast<DWORD>(secondo.size()), &scritti, nullptr) &&
                  scritti == secondo.size();
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        CloseHandle(tenuto);
    });
    RipristinaSavegames();
    gioco.join();
    ASSERT_TRUE(rifiutata);
    ASSERT_TRUE(salvato);
    EXPECT_EQ(mano::Differenza(Leggi(0), Gioco(2)), -1);
    EXPECT_EQ(mano::Differenza(LeggiFileProva(trle / "Old_Savegames\\savegame.0.1"), primo), -1);
    EXPECT_EQ(mano::Differenza(LeggiFileProva(trle / "Old_Savegames\\savegame.0.2"), secondo), -1);
    EXPECT_FALSE(EsisteFileProva(trle / "backup_savegame.0"));
    EXPECT_EQ(NumErroriLog, 0);
}

// A slot the cache could not read whole must not become the backup's copy
// that a repair writes over the slot.
TEST_F(BackupTest, OnlyWholeSavegamesReachTheBackupFolder) {
    struct Caso {
        const char* nome;
        std::string slot;  // savegame.1 when the backup is taken
        bool bloccato;     // held open by another program, so unreadable
    };
    const std::vector<Caso> casi = {
        {"half written", Gioco(4).substr(0, 9000), false},
        {"empty", "", false},
        {"unreadable", Gioco(4), true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        RimuoviAlbero(trle.Percorso());
        ASSERT_TRUE(CreaCartella(trle.Percorso()));
        ASSERT_TRUE(CreaCartella(trle / "Old_Savegames"));
        ASSERT_TRUE(ScriviFileProva(Old(1), Gioco(3)));
        Metti(0, Gioco(2));
        Metti(1, c.slot);
        StatoSequenza = 0;
        CacheSavegame = SavegameCache{};
        HANDLE aperto = INVALID_HANDLE_VALUE;
        if (c.bloccato) {
            aperto = CreateFileA(Slot(1).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(aperto, INVALID_HANDLE_VALUE);
        }
        BackupSavegames();
        if (aperto != INVALID_HANDLE_VALUE) CloseHandle(aperto);
        EXPECT_EQ(mano::Differenza(LeggiFileProva(Old(0)), Gioco(2)), -1);
        EXPECT_EQ(mano::Differenza(LeggiFileProva(Old(1)), Gioco(3)), -1);
        EXPECT_TRUE(EsisteFileProva(trle / "Old_Savegames\\Normalized.txt"));
        EXPECT_TRUE(Contiene(Righe(), "WARNING: " + Slot(1) + " is not a whole savegame (" +
                                          std::to_string(c.bloccato ? 0 : c.slot.size()) + " bytes): the copy of " +
                                          trle / "Old_Savegames" + " is kept"));
    }
}

// The slots copied into the backup folder before a normalisation (and at the
// start of a run): a damaged one never replaces the folder's copy of its
// slot, and is kept beside it.
TEST_F(BackupTest, ADamagedSlotNeverReplacesTheBackupFoldersCopy) {
    ASSERT_TRUE(CreaCartella(trle / "Old_Savegames"));
    ASSERT_TRUE(ScriviFileProva(Old(1), Gioco(3)));
    Metti(0, Gioco(2));
    Metti(4, Gioco(5));
    AggiornaCacheSavegame(0);
    const std::string corto = Gioco(4).substr(0, 9000);
    Metti(1, corto);
    NormalizzaSavegame();
    ASSERT_TRUE(HaBit(StatoSequenza, SavegameNormalizzati));
    EXPECT_EQ(mano::Differenza(LeggiFileProva(Old(0)), Gioco(2)), -1);
    EXPECT_EQ(mano::Differenza(LeggiFileProva(Old(1)), Gioco(3)), -1);
    EXPECT_EQ(LeggiFileProva(trle / "Old_Savegames\\savegame.1.1"), corto);
    EXPECT_TRUE(Contiene(Righe(), "WARNING: " + Slot(1) + " is not a whole savegame (9000 bytes): the copy of " +
                                      trle / "Old_Savegames" + " is kept, this file as " +
                                      trle / "Old_Savegames\\savegame.1.1"));
}

TEST_F(BackupTest, StopSaveFreezesTheRestoredSavegames) {
    Metti(0, Gioco(2));
    BackupSavegames();
    SavegameCacheBloccata = SavegameCache{};
    ImpostaBit(StatoGioco, StopSave);
    RipristinaSavegames();
    EXPECT_EQ(SavegameCacheBloccata.Count, 1);
    EXPECT_TRUE(Contiene(Righe(), "Update frozen savegames for inherit save"));
    SavegameCacheBloccata = SavegameCache{};
}

TEST_F(BackupTest, PreviewModeNeitherBacksUpNorRestores) {
    Metti(0, Gioco(2));
    FuoriGioco = true;
    BackupSavegames();
    EXPECT_FALSE(HaBit(StatoSequenza, RipristinaBackupSavegame));
    RipristinaSavegames();
    EXPECT_TRUE(EsisteFileProva(Slot(0)));
    EXPECT_EQ(Righe(), (std::vector<std::string>{
                           "Required backup savegames in preview mode: ignore backup",
                           "Required restore savegames in preview mode: ignore restore savegames"}));
}

TEST_F(BackupTest, NormalisingFillsEverySlotAndItsRemovalPutsThemBack) {
    Metti(0, Gioco(2));
    Metti(3, Gioco(7));
    Metti(4, Gioco(5));
    AggiornaCacheSavegame(0);
    NormalizzaSavegame();
    ASSERT_TRUE(HaBit(StatoSequenza, SavegameNormalizzati));
    for (int n = 0; n < 15; ++n) EXPECT_EQ(mano::Differenza(Leggi(n), Gioco(7)), -1) << n;
    // The slots of before wait in the backup folder.
    EXPECT_EQ(mano::Differenza(LeggiFileProva(Old(0)), Gioco(2)), -1);
    EXPECT_EQ(mano::Differenza(LeggiFileProva(Old(4)), Gioco(5)), -1);
    // The cache does not follow the normalised slots.
    AggiornaCacheSavegame(0);
    EXPECT_EQ(CacheSavegame.Count, 3);

    RimuoviSavegameNormalizzati();
    EXPECT_FALSE(HaBit(StatoSequenza, SavegameNormalizzati));
    EXPECT_EQ(mano::Differenza(Leggi(0), Gioco(2)), -1);
    EXPECT_EQ(mano::Differenza(Leggi(4), Gioco(5)), -1);
    int32_t conteggio = 0;
    ElencoSavegameCartella(trle.Percorso(), conteggio);
    EXPECT_EQ(conteggio, 3);
    EXPECT_FALSE(EsisteFileProva(trle / "Old_Savegames\\Normalized.txt"));
    // The normalised copies hold a savegame the slots keep: none is kept aside.
    for (const char* copia : {"savegame.0.1", "savegame.1.1", "savegame.4.1"})
        EXPECT_FALSE(EsisteFileProva(trle / ("Old_Savegames\\" + std::string(copia)))) << copia;
    RimuoviSavegameNormalizzati();
    EXPECT_TRUE(Contiene(Righe(), "WARNING: savegame are not normalized"));
}

TEST_F(BackupTest, NothingToNormaliseLeavesTheSlots) {
    Metti(0, Gioco(0));
    AggiornaCacheSavegame(0);
    NormalizzaSavegame();
    EXPECT_FALSE(HaBit(StatoSequenza, SavegameNormalizzati));
    EXPECT_FALSE(EsisteFileProva(Slot(1)));
    EXPECT_TRUE(Contiene(Righe(), "ERROR: no savegames in savegame cache. It's not possible to normalize savegames"));
}

// A later backup cannot go to the backup folder while an earlier restore is
// still due there: it says so, its own restore still puts its savegames
// back, and the earlier restore stays due.
TEST_F(BackupTest, ABackupWhileAnEarlierRestoreIsDueIsSaidToBeHeldOnlyInMemory) {
    RipristinoRifiutato();
    const std::string giocatore = mano::SavegameGioco("Player", 20, 1, 7);
    Metti(0, giocatore);
    AggiornaCacheSavegame(0);
    BackupSavegames();
    EXPECT_TRUE(Contiene(Righe(), "ERROR: the savegames of an earlier backup are not all back: this backup is held "
                                  "only in memory, and the earlier one goes back when the game is closed"));
    EXPECT_EQ(mano::Differenza(LeggiFileProva(Old(0)), Gioco(2)), -1);
    Metti(0, Gioco(7));
    RipristinaSavegames();
    TogliBit(StatoSequenza, RipristinaBackupSavegame);
    EXPECT_EQ(mano::Differenza(Leggi(0), giocatore), -1);
    EXPECT_EQ(LeggiFileProva(Marca()), "2");
}

class AvvioTest : public CartellaSavegame {
protected:
    // Slots 0 and 3 left normalised by a run cut short, and slot 0 held open
    // by another program that shares it as <condivisione> says.
    HANDLE NormalizzatiConUnoTenuto(DWORD condivisione) {
        Metti(0, Gioco(2));
        Metti(3, Gioco(7));
        AggiornaCacheSavegame(0);
        NormalizzaSavegame();
        StatoSequenza = 0;
        return CreateFileA(Slot(0).c_str(), GENERIC_READ, condivisione, nullptr, OPEN_EXISTING, 0, nullptr);
    }
};

TEST_F(AvvioTest, WrongSavegamesAreMovedAside) {
    Metti(0, Gioco(2));
    Metti(1, Gioco(3).substr(0, 15953));
    Metti(2, Gioco(4, 5));  // NumLivelli is 5
    Metti(3, Gioco(5, 4));
    AnalizzaSavegameTrle();
    EXPECT_TRUE(EsisteFileProva(Slot(0)));
    EXPECT_TRUE(EsisteFileProva(Slot(3)));
    EXPECT_FALSE(EsisteFileProva(Slot(1)));
    EXPECT_FALSE(EsisteFileProva(Slot(2)));
    EXPECT_EQ(mano::Differenza(LeggiFileProva(Old(1) + ".1"), Gioco(3).substr(0, 15953)), -1);
    EXPECT_EQ(mano::Differenza(LeggiFileProva(Old(2) + ".1"), Gioco(4, 5)), -1);
    const std::vector<std::string> righe = Righe();
    EXPECT_EQ(righe.front(), "Parse savegames in trle folder: " + trle.Percorso());
    EXPECT_TRUE(Contiene(righe, "Found savegame: savegame.0 [2: Level 2]"));
    EXPECT_TRUE(Contiene(righe, "WARNING: in trle folder there is a corrupted (wrong size) savegame: " + Slot(1)));
    EXPECT_TRUE(Contiene(righe, "This file will be removed"));
    EXPECT_TRUE(Contiene(righe, "WARNING: savegame savegame.2 [4: Level 4]is not of current game: it will be deleted"));
}

TEST_F(AvvioTest, AFileMovedAsideNeverReplacesAnotherOne) {
    ASSERT_TRUE(CreaCartella(trle / "Old_Savegames"));
    ASSERT_TRUE(ScriviFileProva(Old(1), Gioco(3)));
    Metti(1, "damaged");
    AnalizzaSavegameTrle();
    EXPECT_FALSE(EsisteFileProva(Slot(1)));
    EXPECT_EQ(mano::Differenza(LeggiFileProva(Old(1)), Gioco(3)), -1);
    EXPECT_EQ(LeggiFileProva(trle / "Old_Savegames\\savegame.1.1"), "damaged");
    // The same file again finds its copy there.
    Metti(1, "damaged");
    AnalizzaSavegameTrle();
    EXPECT_FALSE(EsisteFileProva(trle / "Old_Savegames\\savegame.1.2"));
    EXPECT_FALSE(EsisteFileProva(Slot(1)));
}

// The slot names of the backup folder are written over by every start and
// backup: a file moved aside there would be lost once the player saves into
// its slot again.
TEST_F(AvvioTest, AFileMovedAsideOutlivesTheNextCopiesOfTheSlots) {
    const std::string corto = Gioco(3).substr(0, 7000);
    const std::string estraneo = Gioco(4, 5);  // NumLivelli is 5
    Metti(1, corto);
    Metti(2, estraneo);
    AnalizzaSavegameTrle();
    ASSERT_FALSE(EsisteFileProva(Slot(1)));
    ASSERT_FALSE(EsisteFileProva(Slot(2)));
    // The player saves into the two slots; the next start copies them.
    Metti(1, Gioco(6));
    Metti(2, Gioco(7));
    ASSERT_TRUE(CopiaSavegameInOld());
    bool trovatoCorto = false, trovatoEstraneo = false;
    WIN32_FIND_DATAA dati;
    HANDLE h = FindFirstFileA((trle / "Old_Savegames\\*").c_str(), &dati);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    do {
        const std::string file = LeggiFileProva(trle / ("Old_Savegames\\" + std::string(dati.cFileName)));
        trovatoCorto = trovatoCorto || file == corto;
        trovatoEstraneo = trovatoEstraneo || file == estraneo;
    } while (FindNextFileA(h, &dati));
    FindClose(h);
    EXPECT_TRUE(trovatoCorto);
    EXPECT_TRUE(trovatoEstraneo);
}

TEST_F(AvvioTest, AnUnknownLevelCountKeepsEveryLevel) {
    NumLivelli = 0;
    Metti(2, Gioco(4, 200));
    AnalizzaSavegameTrle();
    EXPECT_TRUE(EsisteFileProva(Slot(2)));
}

// Fifteen slots of one number are a normalisation gone wrong, fourteen a
// player's own.
TEST_F(AvvioTest, OnlyFifteenEqualSavegamesAreReplacedByTheBackupFolder) {
    for (const int32_t uguali : {15, 14}) {
        SCOPED_TRACE(uguali);
        // A folder and a run of their own.
        TearDown();
        RimuoviAlbero(trle.Percorso());
        ASSERT_TRUE(CreaCartella(trle.Percorso()));
        SetUp();
        for (int n = 0; n < uguali; ++n) Metti(n, Gioco(9));
        ASSERT_TRUE(CreaCartella(trle / "Old_Savegames"));
        ASSERT_TRUE(ScriviFileProva(Old(1), Gioco(3)));
        ASSERT_TRUE(ScriviFileProva(Old(5), Gioco(9)));
        AnalizzaSavegameTrle();
        int32_t conteggio = 0;
        const std::vector<std::string> slot = ElencoSavegameCartella(trle.Percorso(), conteggio);
        const bool sostituiti = uguali == 15;
        if (sostituiti)
            EXPECT_EQ(slot, (std::vector<std::string>{Slot(1), Slot(5)}));
        else
            EXPECT_EQ(conteggio, uguali);
        EXPECT_EQ(mano::Differenza(Leggi(1), sostituiti ? Gioco(3) : Gioco(9)), -1);
        EXPECT_FALSE(EsisteFileProva(trle / "Old_Savegames\\Normalized.txt"));
        EXPECT_EQ(Contiene(Righe(), "WARNING: all savegames have same internal number. Remove normalized savegames "
                                    "and restore previous savegame backup"),
                  sostituiti);
    }
}

// Fifteen slots of one number with no slot copies to put back stay, and the
// player is told; a savegame a write left, kept in the backup folder by the
// same start, gives the repair no copies either.
TEST_F(AvvioTest, FifteenEqualSavegamesWithoutCopiesToPutBackStay) {
    struct Caso {
        const char* caso;
        bool cartella;  // the backup folder, with a numbered copy only
        bool resto;     // a whole new file a write left beside slot 1
    };
    const Caso casi[] = {{"no folder", false, false},
                         {"no folder and a write's file", false, true},
                         {"a folder without copies", true, false},
                         {"a folder without copies and a write's file", true, true}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.caso);
        TearDown();
        RimuoviAlbero(trle.Percorso());
        ASSERT_TRUE(CreaCartella(trle.Percorso()));
        SetUp();
        for (int n = 0; n < 15; ++n) Metti(n, Gioco(9));
        if (c.cartella) {
            ASSERT_TRUE(CreaCartella(trle / "Old_Savegames"));
            ASSERT_TRUE(ScriviFileProva(trle / "Old_Savegames\\savegame.2.1", Gioco(2)));
        }
        if (c.resto) {
            ASSERT_TRUE(ScriviFileProva(trle / "_tem_savegame.1", Gioco(4)));
        }
        bool esito = false;
        const std::vector<std::string> boxes = AnalisiConBox(esito);
        EXPECT_TRUE(esito);
        for (int n = 0; n < 15; ++n) EXPECT_EQ(mano::Differenza(Leggi(n), Gioco(9)), -1) << n;
        EXPECT_EQ(boxes.empty() ? std::string() : boxes[0],
                  "WARNING: missing backup folder: " + trle / "Old_Savegames");
        EXPECT_EQ(boxes.size(), c.resto ? 2u : 1u);
        if (c.resto) {
            EXPECT_EQ(mano::Differenza(LeggiFileProva(trle / "Old_Savegames\\savegame.1.1"), Gioco(4)), -1);
        }
    }
}

TEST_F(AvvioTest, ANormalisationCutShortIsUndone) {
    Metti(0, Gioco(2));
    Metti(3, Gioco(7));
    Metti(4, Gioco(5));
    AggiornaCacheSavegame(0);
    NormalizzaSavegame();
    // The run ended with the slots half rewritten.
    for (int n = 4; n < 15; ++n) ASSERT_TRUE(CancellaFile(Slot(n)));
    Metti(4, Gioco(5));
    StatoSequenza = 0;
    AnalizzaSavegameTrle();
    int32_t conteggio = 0;
    EXPECT_EQ(ElencoSavegameCartella(trle.Percorso(), conteggio), (std::vector<std::string>{Slot(0), Slot(3), Slot(4)}));
    EXPECT_EQ(mano::Differenza(Leggi(0), Gioco(2)), -1);
    EXPECT_FALSE(EsisteFileProva(trle / "Old_Savegames\\Normalized.txt"));
}

// A run that ended while a backup was held or the slots normalised: the
// repair of the next start keeps what each slot holds in the backup folder
// before it puts the backup's savegames back, and says where.
TEST_F(AvvioTest, ARepairKeepsWhatTheSlotsHoldNow) {
    ASSERT_TRUE(CreaCartella(trle / "Old_Savegames"));
    ASSERT_TRUE(ScriviFileProva(Old(0), Gioco(2)));
    ASSERT_TRUE(ScriviFileProva(Old(1), Gioco(3)));
    ASSERT_TRUE(ScriviFileProva(trle / "Old_Savegames\\Normalized.txt", "1"));
    // savegame.0.1 is taken by a file kept before.
    ASSERT_TRUE(ScriviFileProva(trle / "Old_Savegames\\savegame.0.1", Gioco(8)));
    Metti(0, Gioco(10));
    Metti(1, Gioco(3));
    Metti(4, Gioco(11));
    Metti(6, Gioco(3));
    bool esito = false;
    const std::vector<std::string> boxes = AnalisiConBox(esito);
    EXPECT_TRUE(esito);
    EXPECT_EQ(boxes, (std::vector<std::string>{"The savegames that media changed were put back. Kept in " +
                                               trle / "Old_Savegames" +
                                               ":\r\nsavegame.0.2: what savegame.0 held\r\nsavegame.4.1: what "
                                               "savegame.4 held"}));
    int32_t conteggio = 0;
    EXPECT_EQ(ElencoSavegameCartella(trle.Percorso(), conteggio), (std::vector<std::string>{Slot(0), Slot(1)}));
    EXPECT_EQ(mano::Differenza(Leggi(0), Gioco(2)), -1);
    EXPECT_EQ(mano::Differenza(Leggi(1), Gioco(3)), -1);
    EXPECT_EQ(mano::Differenza(LeggiFileProva(trle / "Old_Savegames\\savegame.0.2"), Gioco(10)), -1);
    EXPECT_EQ(mano::Differenza(LeggiFileProva(trle / "Old_Savegames\\savegame.4.1"), Gioco(11)), -1);
    // What the folder holds already is not copied again; the backup's names stay the backup's.
    EXPECT_FALSE(EsisteFileProva(trle / "Old_Savegames\\savegame.6.1"));
    EXPECT_FALSE(EsisteFileProva(trle / "Old_Savegames\\savegame.1.1"));
    EXPECT_FALSE(EsisteFileProva(Old(4)));
    EXPECT_FALSE(EsisteFileProva(trle / "Old_Savegames\\Normalized.txt"));
    EXPECT_TRUE(Contiene(Righe(), "Kept savegame.4 of the game folder as " + trle / "Old_Savegames\\savegame.4.1"));
}

// A slot that cannot be read cannot be kept: the repair stops before it
// overwrites anything of it, and the start is not to go on.
TEST_F(AvvioTest, ARepairThatCannotKeepASlotStops) {
    for (int slot : {0, 4}) {  // one the backup holds, one it lacks
        SCOPED_TRACE(slot);
        RimuoviAlbero(trle.Percorso());
        ASSERT_TRUE(CreaCartella(trle.Percorso()));
        ASSERT_TRUE(CreaCartella(trle / "Old_Savegames"));
        ASSERT_TRUE(ScriviFileProva(Old(0), Gioco(2)));
        ASSERT_TRUE(ScriviFileProva(trle / "Old_Savegames\\Normalized.txt", "1"));
        Metti(slot, Gioco(10));
        HANDLE aperto = CreateFileA(Slot(slot).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(aperto, INVALID_HANDLE_VALUE);
        BufferLog.clear();
        EXPECT_FALSE(AnalizzaSavegameTrle());
        CloseHandle(aperto);
        EXPECT_EQ(mano::Differenza(Leggi(slot), Gioco(10)), -1);
        EXPECT_TRUE(EsisteFileProva(trle / "Old_Savegames\\Normalized.txt"));
        EXPECT_TRUE(Contiene(Righe(), "The level is not started: close the programs that use the savegames of " +
                                          trle.Percorso() + " and start it again"));
        // Once the slot is free the next start finishes the repair.
        bool esito = false;
        EXPECT_EQ(AnalisiConBox(esito).size(), 1u);
        EXPECT_TRUE(esito);
        EXPECT_EQ(mano::Differenza(Leggi(0), Gioco(2)), -1);
        EXPECT_EQ(mano::Differenza(LeggiFileProva(trle / ("Old_Savegames\\savegame." + std::to_string(slot) + ".1")),
                                   Gioco(10)),
                  -1);
    }
}

// A slot held open by another program refuses the repair: the mark and the
// backup folder wait for the next start, which finishes it.
TEST_F(AvvioTest, ARepairRefusedByABusySlotWaitsForTheNextStart) {
    HANDLE aperto = NormalizzatiConUnoTenuto(FILE_SHARE_READ);
    ASSERT_NE(aperto, INVALID_HANDLE_VALUE);
    AnalizzaSavegameTrle();
    CloseHandle(aperto);
    EXPECT_TRUE(EsisteFileProva(trle / "Old_Savegames\\Normalized.txt"));
    EXPECT_TRUE(SavegameInAttesaDiRipristino());
    EXPECT_EQ(mano::Differenza(LeggiFileProva(Old(0)), Gioco(2)), -1);
    EXPECT_TRUE(EsisteFileProva(Slot(5)));
    EXPECT_TRUE(Contiene(Righe(), "ERROR: cannot copy the savegames of " + trle / "Old_Savegames" + " back into " +
                                      trle.Percorso() + ": they are copied again at the next start"));

    AnalizzaSavegameTrle();
    int32_t conteggio = 0;
    EXPECT_EQ(ElencoSavegameCartella(trle.Percorso(), conteggio), (std::vector<std::string>{Slot(0), Slot(3)}));
    EXPECT_EQ(mano::Differenza(Leggi(0), Gioco(2)), -1);
    EXPECT_FALSE(SavegameInAttesaDiRipristino());
}

// After a restore the game refused, the saves the player makes are the
// player's: the next start puts back only the slots still as the sequence
// left them. A slot saved since stays, and so does a new one; the backup's
// savegame of that slot is kept under a numbered name, since the start
// writes the backup folder's slot names over; a box tells what was kept
// where.
TEST_F(BackupTest, TheNextStartKeepsTheSavesMadeAfterARestoreTheGameRefused) {
    RipristinoRifiutato();
    const std::string giocatore = mano::SavegameGioco("Player", 20, 1, 7);
    const std::string nuovo = mano::SavegameGioco("Player", 21, 1, 7);
    Metti(0, giocatore);
    Metti(6, nuovo);
    const std::vector<std::string> boxes = ProssimoAvvio();
    EXPECT_EQ(mano::Differenza(Leggi(0), giocatore), -1);
    EXPECT_EQ(mano::Differenza(Leggi(6), nuovo), -1);
    EXPECT_EQ(mano::Differenza(Leggi(1), Gioco(3)), -1);
    EXPECT_EQ(mano::Differenza(Leggi(2), Gioco(4)), -1);
    EXPECT_EQ(mano::Differenza(LeggiFileProva(Tenuto("savegame.0.1")), Gioco(2)), -1);
    EXPECT_EQ(mano::Differenza(LeggiFileProva(Tenuto("savegame.1.1")), Gioco(5)), -1);
    EXPECT_FALSE(EsisteFileProva(Tenuto("savegame.6.1")));
    EXPECT_FALSE(EsisteFileProva(Marca()));
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "The savegames that media changed were put back. Kept in " + trle / "Old_Savegames" +
                         ":\r\nsavegame.0.1: the savegame savegame.0 held before; savegame.0 stays as you saved "
                         "it\r\nsavegame.1.1: what savegame.1 held"}));
}

// After a restore the game refused, only the game's own saves are the
// player's: what the program writes into a slot since (a later sequence's
// restore, a normalisation and its removal, the variables' stamp) leaves the
// slot to go back, while a save of the player stays, stamped or not. The end
// of the run and the next start judge alike.
struct CasoDopoLaMarca {
    const char* nome;
    bool giocatore;  // the player saves into slot 0 after the mark
    // RipristinoSuSalvataggio: the player saves into slot 1 while the
    // later sequence holds its backup, whose restore puts back what the
    // refused restore left there.
    enum { Ripristino, RipristinoSuSalvataggio, Normalizzazione, Stampa } scrittura;
    bool fine;  // judged at the end of the run, else at the next start
};

class DopoLaMarcaTest : public BackupTest, public testing::WithParamInterface<CasoDopoLaMarca> {
protected:
    void TearDown() override {
        VarA = VarB = VarC = VarD = "";
        HeaderMcf = MediaConfigHeader{};
        BackupTest::TearDown();
    }
    // The end of the run, its boxes answered: their texts.
    std::vector<std::string> FineDellaRun() {
        CartellaProva registro;
        Osservatore osservatore(registro.Percorso(), "OK", 5, GetCurrentProcessId());
        EXPECT_TRUE(RipristinaSavegameInSospeso());
        MostraSavegameConservati();
        std::vector<std::string> testi;
        for (const BoxRegistrato& b : osservatore.Boxes()) testi.push_back(b.testo);
        return testi;
    }
};

TEST_P(DopoLaMarcaTest, OnlyThePlayersSavesAfterARefusedRestoreStay) {
    const CasoDopoLaMarca& c = GetParam();
    RipristinoRifiutato();
    std::string giocatore = mano::SavegameGioco("Player", 20, 1, 7);
    if (c.giocatore) Metti(0, giocatore);
    AggiornaCacheRichiesto = true;
    switch (c.scrittura) {
        case CasoDopoLaMarca::Ripristino:
        case CasoDopoLaMarca::RipristinoSuSalvataggio:
            BackupSavegames();
            if (c.scrittura == CasoDopoLaMarca::RipristinoSuSalvataggio) Metti(1, mano::SavegameGioco("Player", 21, 1, 8));
            RipristinaSavegames();
            TogliBit(StatoSequenza, RipristinaBackupSavegame);
            break;
        case CasoDopoLaMarca::Normalizzazione:
            AggiornaCacheSavegame(0);
            NormalizzaSavegame();
            RimuoviSavegameNormalizzati();
            break;
        case CasoDopoLaMarca::Stampa:
            // The refresh stamps the newest savegame: the player's, or else
            // the one the refused restore left in slot 1.
            HeaderMcf.Version = "VER1.5";
            VarA = "9";
            ImpostaBit(StatoGioco, FlagLoggerInUso);
            TickAvvioGioco = static_cast<int32_t>(ClockTick());
            AggiornaCacheSavegame(0);
            TogliBit(StatoGioco, FlagLoggerInUso);
            ASSERT_EQ(LeggiValore(Leggi(c.giocatore ? 0 : 1), OffsetVarA, 4), 9);
            if (c.giocatore) giocatore = Leggi(0);
            break;
    }
    ASSERT_EQ(LeggiFileProva(Marca()), "2");
    const std::vector<std::string> boxes = c.fine ? FineDellaRun() : ProssimoAvvio();
    EXPECT_EQ(mano::Differenza(Leggi(0), c.giocatore ? giocatore : Gioco(2)), -1);
    EXPECT_EQ(mano::Differenza(Leggi(1), Gioco(3)), -1);
    EXPECT_EQ(mano::Differenza(Leggi(2), Gioco(4)), -1);
    EXPECT_FALSE(EsisteFileProva(Marca()));
    std::string tenuti;
    if (c.giocatore) {
        EXPECT_EQ(mano::Differenza(LeggiFileProva(Tenuto("savegame.0.1")), Gioco(2)), -1);
        tenuti += "\r\nsavegame.0.1: the savegame savegame.0 held before; savegame.0 stays as you saved it";
    }
    // The save the restore wrote over is savegame.1.1 already.
    tenuti += c.scrittura == CasoDopoLaMarca::RipristinoSuSalvataggio ? "\r\nsavegame.1.2: what savegame.1 held"
                                                                      : "\r\nsavegame.1.1: what savegame.1 held";
    EXPECT_EQ(boxes, (std::vector<std::string>{"The savegames that media changed were put back. Kept in " +
                                               trle / "Old_Savegames" + ":" + tenuti}));
}

INSTANTIATE_TEST_SUITE_P(
    Casi, DopoLaMarcaTest,
    testing::Values(CasoDopoLaMarca{"SequenceRestoreAtTheEnd", false, CasoDopoLaMarca::Ripristino, true},
                    CasoDopoLaMarca{"SequenceRestoreAtTheNextStart", false, CasoDopoLaMarca::Ripristino, false},
                    CasoDopoLaMarca{"NormalisationAtTheNextStart", false, CasoDopoLaMarca::Normalizzazione, false},
                    CasoDopoLaMarca{"StampAtTheEnd", false, CasoDopoLaMarca::Stampa, true},
                    CasoDopoLaMarca{"StampAtTheNextStart", false, CasoDopoLaMarca::Stampa, false},
                    CasoDopoLaMarca{"PlayersSaveRestoredByASequence", true, CasoDopoLaMarca::Ripristino, true},
                    CasoDopoLaMarca{"SequenceRestoreOverASaveOfThePlayer", true,
                                    CasoDopoLaMarca::RipristinoSuSalvataggio, true},
                    CasoDopoLaMarca{"PlayersSaveStampedAtTheEnd", true, CasoDopoLaMarca::Stampa, true},
                    CasoDopoLaMarca{"PlayersSaveStampedAtTheNextStart", true, CasoDopoLaMarca::Stampa, false}),
    [](const testing::TestParamInfo<CasoDopoLaMarca>& i) { return std::string(i.param.nome); });

// The end of the run puts the slots back in a step that runs again when the
// end is resumed after an interruption, and tells the player in a step of
// its own: one box lists what every pass kept. The first pass keeps the
// player's slot aside and stops at a slot another program holds.
TEST_F(DopoLaMarcaTest, OneBoxTellsWhatEveryPassOfTheEndKept) {
    RipristinoRifiutato();
    const std::string giocatore = mano::SavegameGioco("Player", 20, 1, 7);
    Metti(0, giocatore);
    HANDLE tenuto = CreateFileA(Slot(1).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(tenuto, INVALID_HANDLE_VALUE);
    CartellaProva registro;
    Osservatore osservatore(registro.Percorso(), "OK", 5, GetCurrentProcessId());
    EXPECT_FALSE(RipristinaSavegameInSospeso());
    CloseHandle(tenuto);
    EXPECT_TRUE(RipristinaSavegameInSospeso());
    MostraSavegameConservati();
    std::vector<std::string> boxes;
    for (const BoxRegistrato& b : osservatore.Boxes()) boxes.push_back(b.testo);
    EXPECT_EQ(mano::Differenza(Leggi(0), giocatore), -1);
    EXPECT_EQ(mano::Differenza(Leggi(1), Gioco(3)), -1);
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "The savegames that media changed were put back. Kept in " + trle / "Old_Savegames" +
                         ":\r\nsavegame.0.1: the savegame savegame.0 held before; savegame.0 stays as you saved "
                         "it\r\nsavegame.1.1: what savegame.1 held"}));
}

// A program that sends to every window (a settings broadcast, a DDE start)
// while the repair waits for a slot another program holds is answered
// during that wait: it never waits for us. The message is already queued
// when the repair begins.
bool RiparazioneInCorso = false;
int RispostiInRiparazione = 0;
LRESULT CALLBACK FinestraCheRisponde(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_APP && RiparazioneInCorso) ++RispostiInRiparazione;
    return DefWindowProcA(h, msg, wp, lp);
}

TEST_F(AvvioTest, ARepairWaitingForABusySlotAnswersWhatOtherProgramsSend) {
    HWND finestra = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(finestra, nullptr);
    SetWindowLongPtrA(finestra, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FinestraCheRisponde));
    // Held whole: the slot can be neither read nor written.
    HANDLE aperto = NormalizzatiConUnoTenuto(0);
    ASSERT_NE(aperto, INVALID_HANDLE_VALUE);
    std::thread([finestra] { SendNotifyMessageA(finestra, WM_APP, 0, 0); }).join();
    RispostiInRiparazione = 0;
    RiparazioneInCorso = true;
    AnalizzaSavegameTrle();
    RiparazioneInCorso = false;
    CloseHandle(aperto);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    DestroyWindow(finestra);
    EXPECT_EQ(RispostiInRiparazione, 1);
    EXPECT_TRUE(SavegameInAttesaDiRipristino());
}

// What a run that ended inside a write left beside the slots, or beside the
// backup folder's copies: the start takes away what is cut short or kept
// elsewhere, keeps under a numbered name a savegame found nowhere else,
// and names it in its box. Each case is laid out by hand and by our
// writers.
struct Resto {
    const char* nome;  // beside the slots; "Old_Savegames\\..." beside the copies
    int bytes;         // Contenuto's number
    bool tenuto;       // kept under a numbered name, else removed
};
struct CasoResti {
    const char* caso;
    std::map<int, int> slot, copie;  // slot number -> Contenuto's number
    std::vector<std::pair<std::string, int>> numerate;  // numbered copies already kept
    std::vector<Resto> resti;
    const char* marca;  // "" when no repair is due
    std::vector<std::string> conservatiRiparazione;  // the repair's own box lines
};

void PrintTo(const CasoResti& c, std::ostream* os) { *os << c.caso; }

// Savegames 1 to 9, 20 a new file cut short, 21 a damaged slot.
std::string Contenuto(int k) {
    if (k == 20) return mano::SavegameGioco("Level 9", 9, 1, 109).substr(0, 4096);
    if (k == 21) return "damaged";
    return mano::SavegameGioco("Level " + std::to_string(k), k, 1, 100 + k);
}

class RestiTest : public AvvioTest, public testing::WithParamInterface<CasoResti> {
protected:
    void Scrivi(const std::string& percorso, const std::string& dati, bool scrittore) {
        if (!scrittore) {
            ASSERT_TRUE(ScriviFileProva(percorso, dati));
            return;
        }
        SavegameBin b = dati;
        ASSERT_TRUE(SalvaSavegameBin(percorso, b, true));
    }
    std::set<std::string> NomiOld() const {
        std::set<std::string> nomi;
        int32_t conteggio = 0;
        for (const std::string& f : ElencoFile(trle / "Old_Savegames", "*", conteggio)) nomi.insert(NomeFileDaPercorso(f));
        return nomi;
    }
};

TEST_P(RestiTest, TheStartKeepsOnlyWhatIsNowhereElse) {
    const CasoResti& c = GetParam();
    for (const bool scrittore : {false, true}) {
        SCOPED_TRACE(scrittore ? "by our writers" : "by hand");
        TearDown();
        RimuoviAlbero(trle.Percorso());
        ASSERT_TRUE(CreaCartella(trle.Percorso()));
        ASSERT_TRUE(CreaCartella(trle / "Old_Savegames"));
        SetUp();
        for (const auto& [n, k] : c.slot) Scrivi(Slot(n), Contenuto(k), scrittore);
        for (const auto& [n, k] : c.copie) Scrivi(Old(n), Contenuto(k), scrittore);
        for (const auto& [nome, k] : c.numerate) {
            std::string copia;
            if (scrittore)
                ASSERT_TRUE(ConservaImmagineInCartella(Contenuto(k), nome.substr(0, nome.rfind('.')),
                                                       trle / "Old_Savegames", copia));
            else
                ASSERT_TRUE(ScriviFileProva(trle / ("Old_Savegames\\" + nome), Contenuto(k)));
        }
        for (const Resto& r : c.resti) Scrivi(trle / r.nome, Contenuto(r.bytes), scrittore);
        if (*c.marca) ASSERT_TRUE(ScriviFileProva(trle / "Old_Savegames\\Normalized.txt", c.marca));
        const std::set<std::string> prima = NomiOld();

        bool esito = false;
        const std::vector<std::string> boxes = AnalisiConBox(esito);
        EXPECT_TRUE(esito);
        // Every leftover is gone; each kept one is a new numbered copy the box names.
        std::set<std::string> righe(c.conservatiRiparazione.begin(), c.conservatiRiparazione.end());
        std::set<std::string> nuove;
        for (const std::string& n : NomiOld())
            if (!prima.count(n) && n.find('.') != n.rfind('.')) nuove.insert(n);
        size_t tenuti = 0;
        for (const Resto& r : c.resti) {
            SCOPED_TRACE(r.nome);
            EXPECT_FALSE(EsisteFileProva(trle / r.nome));
            if (!r.tenuto) continue;
            ++tenuti;
            std::string dove;
            for (const std::string& n : nuove)
                if (LeggiFileProva(trle / ("Old_Savegames\\" + n)) == Contenuto(r.bytes)) dove = n;
            ASSERT_FALSE(dove.empty()) << "no numbered copy holds it";
            const std::string nome = r.nome;
            righe.insert(dove + ": what " + nome.substr(nome.rfind('\\') + 1) + " held");
        }
        EXPECT_EQ(nuove.size(), tenuti + c.conservatiRiparazione.size());
        std::set<std::string> nominate;
        std::string inizio;
        ASSERT_LE(boxes.size(), 1u);
        if (!boxes.empty()) {
            size_t i = boxes[0].find("\r\n");
            inizio = boxes[0].substr(0, i);
            while (i != std::string::npos) {
                const size_t j = boxes[0].find("\r\n", i + 2);
                nominate.insert(boxes[0].substr(i + 2, j == std::string::npos ? j : j - i - 2));
                i = j;
            }
        }
        EXPECT_EQ(nominate, righe);
        const std::string old = trle / "Old_Savegames";
        if (righe.empty())
            EXPECT_TRUE(boxes.empty());
        else
            EXPECT_EQ(inizio, (*c.marca ? "The savegames that media changed were put back. Kept in "
                                        : "A write of the savegames left these beside them. "
                                          "Kept in ") +
                                  old + ":");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Resti, RestiTest,
    testing::Values(
        // The new file cut short: the slot still holds the old savegame.
        CasoResti{"a new file cut short", {{1, 3}}, {}, {}, {{"_tem_savegame.1", 20, false}}, "", {}},
        // Whole, and the slot still holds the old one: nobody saw it but it is a savegame.
        CasoResti{"a whole new file that never reached the slot", {{1, 3}}, {}, {}, {{"_tem_savegame.1", 5, true}}, "", {}},
        // Another try's name, the slot holds what it holds.
        CasoResti{"an earlier try's file with the slot's bytes", {{1, 5}}, {}, {}, {{"_tem1_savegame.1", 5, false}}, "", {}},
        // The last try's name and the last numbered copy's.
        CasoResti{"the last try's file", {{1, 5}}, {}, {}, {{"_tem7_savegame.1", 5, false}}, "", {}},
        CasoResti{"the last numbered copy's new file", {{2, 4}}, {}, {}, {{"Old_Savegames\\_tem_savegame.2.999", 20, false}},
                  "", {}},
        // Between the second name and the move.
        CasoResti{"the backup name beside the slot it names, and the new file",
                  {{1, 3}}, {}, {}, {{"backup_savegame.1", 3, false}, {"_tem_savegame.1", 5, true}}, "", {}},
        // After the move: the old savegame under its second name.
        CasoResti{"the old savegame after the move", {{1, 5}}, {}, {}, {{"backup_savegame.1", 3, true}}, "", {}},
        CasoResti{"the old savegame already kept", {{1, 5}}, {}, {{"savegame.1.1", 3}}, {{"backup_savegame.1", 3, false}}, "", {}},
        // A second name of another size than a savegame holds none, as a new
        // file cut short: a copy of the slot cut short (a disk without
        // links), or what was a damaged slot.
        CasoResti{"a damaged old slot", {{1, 5}}, {}, {}, {{"backup_savegame.1", 21, false}}, "", {}},
        CasoResti{"a part of the slot a copy left", {{1, 9}}, {}, {}, {{"backup_savegame.1", 20, false}}, "", {}},
        CasoResti{"a part of a slot copy a copy left", {{0, 9}}, {{0, 9}}, {},
                  {{"Old_Savegames\\backup_savegame.0", 20, false}}, "", {}},
        // A replace that moves the old file aside first: the slot is missing.
        CasoResti{"the slot missing between the two moves",
                  {{0, 2}}, {}, {}, {{"backup_savegame.1", 3, true}, {"_tem_savegame.1", 5, true}}, "", {}},
        // The backup folder: a numbered copy cut short or whole, a slot copy's old bytes.
        CasoResti{"a numbered copy's new file", {{2, 4}}, {}, {},
                  {{"Old_Savegames\\_tem_savegame.2.1", 4, false}, {"Old_Savegames\\_tem_savegame.2.2", 20, false}}, "", {}},
        CasoResti{"a slot copy's old bytes", {{0, 6}}, {{0, 6}}, {}, {{"Old_Savegames\\backup_savegame.0", 2, true}}, "", {}},
        // A slot copy is no keeping place when no repair is due: the start writes over it.
        CasoResti{"the bytes only in a slot copy the start writes over", {{1, 5}}, {{1, 3}}, {},
                  {{"backup_savegame.1", 3, true}}, "", {}},
        // The restore's write cut short: the repair writes the copy back and
        // keeps the slot; the new file holds the copy.
        CasoResti{"a restore's new file", {{0, 2}, {1, 5}}, {{0, 2}, {1, 3}}, {}, {{"_tem_savegame.1", 3, false}}, "1",
                  {"savegame.1.1: what savegame.1 held"}},
        // After the restore's move: the player's save under the second name
        // joins the repair's box.
        CasoResti{"a restore's old bytes", {{0, 2}, {1, 3}}, {{0, 2}, {1, 3}}, {}, {{"backup_savegame.1", 5, true}}, "1", {}},
        // The repair's own write of the slot would replace the second name.
        CasoResti{"an old savegame beside a slot the repair writes", {{1, 5}}, {{1, 3}}, {}, {{"backup_savegame.1", 7, true}},
                  "1", {"savegame.1.2: what savegame.1 held"}}));

// A write whose old savegame could not be kept elsewhere leaves it under
// its second name: the next start moves it among the numbered copies.
TEST_F(AvvioTest, TheOldSavegameAWriteLeftUnderItsSecondNameJoinsTheCopiesAtTheStart) {
    Metti(1, Gioco(3));
    SavegameBin nuovo = Gioco(5);
    ASSERT_TRUE(SalvaSavegameBin(Slot(1), nuovo, false, [](const SavegameBin&) { return false; }));
    ASSERT_EQ(LeggiFileProva(trle / "backup_savegame.1"), Gioco(3));
    bool esito = false;
    const std::vector<std::string> boxes = AnalisiConBox(esito);
    EXPECT_TRUE(esito);
    EXPECT_FALSE(EsisteFileProva(trle / "backup_savegame.1"));
    EXPECT_EQ(mano::Differenza(LeggiFileProva(trle / "Old_Savegames\\savegame.1.1"), Gioco(3)), -1);
    EXPECT_EQ(mano::Differenza(Leggi(1), nuovo), -1);
    EXPECT_EQ(boxes, (std::vector<std::string>{"A write of the savegames left these beside them. Kept in " +
                                               trle / "Old_Savegames" + ":\r\nsavegame.1.1: what backup_savegame.1 held"}));
    EXPECT_TRUE(Contiene(Righe(), "Kept " + trle / "backup_savegame.1" + ", which a write left, as " +
                                      trle / "Old_Savegames\\savegame.1.1"));
}

// Names a write of ours never leaves are not the start's to take.
TEST_F(AvvioTest, TheStartLeavesFilesNoWriteOfOursLeaves) {
    ASSERT_TRUE(CreaCartella(trle / "Old_Savegames"));
    Metti(1, Gioco(3));
    // Our writes use _tem_ and _tem1_ on for as many tries as they make, slot
    // names without leading zeros and numbered copies from 1 to 999.
    const char* const nomi[] = {"backup_savegame.15", "_temx_savegame.1", "my_savegame.1", "_tem_savegame.1x",
                                "Old_Savegames\\_tem_savegame.1.x", "backup_savegame.1.1", "_tem8_savegame.1",
                                "_tem9_savegame.1", "_tem0_savegame.1", "_tem01_savegame.1", "_tem123_savegame.1",
                                "backup_savegame.01", "_tem_savegame.00", "Old_Savegames\\_tem_savegame.1.0",
                                "Old_Savegames\\backup_savegame.1.0001", "Old_Savegames\\_tem1_savegame.1.01",
                                "Old_Savegames\\backup_savegame.1.1000", "Old_Savegames\\_tem_savegame.01.1",
                                "Old_Savegames\\backup_savegame.02"};
    for (const char* n : nomi) ASSERT_TRUE(ScriviFileProva(trle / n, Gioco(5)));
    // One held by another program cannot be read: it stays.
    ASSERT_TRUE(ScriviFileProva(trle / "_tem_savegame.2", Gioco(6)));
    HANDLE tenuto = CreateFileA((trle / "_tem_savegame.2").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(tenuto, INVALID_HANDLE_VALUE);
    bool esito = false;
    const std::vector<std::string> boxes = AnalisiConBox(esito);
    CloseHandle(tenuto);
    EXPECT_TRUE(esito);
    EXPECT_TRUE(boxes.empty());
    for (const char* n : nomi) EXPECT_TRUE(EsisteFileProva(trle / n)) << n;
    EXPECT_TRUE(EsisteFileProva(trle / "_tem_savegame.2"));
    EXPECT_TRUE(Contiene(Righe(), "WARNING: cannot read " + trle / "_tem_savegame.2" + ", which a write left: it is left"));
}

}  // namespace
