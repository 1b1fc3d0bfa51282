// The savegame cache: refresh by age and by request, the newest savegame,
// lookups without regard to case, and the write-back that keeps what the
// game saved since the cache was read. The private variables stamped into
// new savegames and read back on a load.
#include <gtest/gtest.h>

#include "core/LevelVariables.h"
#include "core/MediaConfig.h"
#include "runservices/LoggerClient.h"
#include "runservices/RunState.h"
#include "savegames/PrivateVariables.h"
#include "savegames/SavegameFile.h"
#include "tests/savegames/SavegameFolder.h"

namespace {

// Takes the savegame folder fixture as it is; the tests drive the cache through its Metti, Slot,
// Gioco and Righe helpers.
class CacheTest : public CartellaSavegame {};

// Slots 9 and 2 are filled out of order, yet the refresh lists the entries by slot number, so slot
// 2 comes first and slot 9 second.
TEST_F(CacheTest, RefreshReadsTheSlotsInOrderWhenOldEnough) {
    Metti(9, Gioco(3));
    Metti(2, Gioco(5));
    AggiornaCacheSavegame(1000);
    ASSERT_EQ(CacheSavegame.Count, 2);
    EXPECT_EQ(CacheSavegame.Entries[0].Path, Slot(2));
    EXPECT_EQ(CacheSavegame.Entries[1].Path, Slot(9));
    // Differenza gives -1 when the two byte strings match, so slot 9's entry holds exactly the
    // image written there.
    EXPECT_EQ(mano::Differenza(CacheSavegame.Entries[1].Bytes, Gioco(3)), -1);
    // The refresh stamps LastUpdateTick with the clock, 100000 here; a later test sees 100050
    // after ClockAdvance(50).
    EXPECT_EQ(CacheSavegame.LastUpdateTick, 100000u);
    EXPECT_FALSE(AggiornaCacheRichiesto);
    EXPECT_TRUE(CacheAggiornata);
    EXPECT_EQ(Righe(), std::vector<std::string>{"Update savegame cache"});

    // Younger than the limit: the new file waits; a limit of 0 reads it.
    Metti(4, Gioco(8));
    // The cache is now 999 ticks old, one short of the 1000 limit, so the refresh at the next line
    // skips slot 4 and the count stays 2.
    ClockAdvance(999);
    AggiornaCacheSavegame(1000);
    EXPECT_EQ(CacheSavegame.Count, 2);
    // A limit of 0 reads at any age, and slot 4 sorts between slots 2 and 9 at index 1.
    AggiornaCacheSavegame(0);
    EXPECT_EQ(CacheSavegame.Count, 3);
    EXPECT_EQ(CacheSavegame.Entries[1].Path, Slot(4));
}

// With SavegameNormalizzati set, even a limit of 0 reads nothing, and one warning is logged.
TEST_F(CacheTest, NormalisedSlotsAreNotRead) {
    Metti(1, Gioco(3));
    ImpostaBit(StatoSequenza, SavegameNormalizzati);
    AggiornaCacheSavegame(0);
    EXPECT_EQ(CacheSavegame.Count, 0);
    EXPECT_EQ(Righe(), std::vector<std::string>{
                           "WARNING: required to update savegame cache while savegames are normalized. Refused the "
                           "updating"});
}

// With the logger in use and the game started at this very tick, a refresh that is not requested
// reads nothing, even at a limit of 0.
TEST_F(CacheTest, WithTheLoggerOnlyARequestRefreshes) {
    Metti(1, Gioco(3));
    ImpostaBit(StatoGioco, FlagLoggerInUso);
    TickAvvioGioco = static_cast<int32_t>(ClockTick());
    AggiornaCacheRichiesto = false;
    AggiornaCacheSavegame(0);
    EXPECT_EQ(CacheSavegame.Count, 0);
    // A request ignores the age limit.
    AggiornaCacheRichiesto = true;
    // LastUpdateTick is set to the current clock value, so the cache is 0 ticks old against a
    // 60000 limit; the request alone makes the refresh read slot 1.
    CacheSavegame.LastUpdateTick = 100000;
    AggiornaCacheSavegame(60000);
    EXPECT_EQ(CacheSavegame.Count, 1);
}

// One case of the newest-savegame lookup, the expected number, slot and check line for a given
// folder.
struct CasoUltimo {
    std::vector<int> numeri;  // by slot; -1 no file
    int32_t numero;
    int slot;                 // -1 no path
    const char* descrizione;
};

class UltimoTest : public CartellaSavegame, public testing::WithParamInterface<CasoUltimo> {};

// numero and descrizione start as 99 and "x", so each case proves that UltimoSavegame overwrites
// both.
TEST_P(UltimoTest, NewestIsTheFirstHighestNumber) {
    const CasoUltimo& c = GetParam();
    for (size_t n = 0; n < c.numeri.size(); ++n)
        if (c.numeri[n] >= 0) Metti(static_cast<int>(n), Gioco(c.numeri[n]));
    int32_t numero = 99;
    std::string descrizione = "x";
    const std::string percorso = UltimoSavegame(numero, descrizione, true);
    EXPECT_EQ(numero, c.numero);
    EXPECT_EQ(percorso, c.slot < 0 ? std::string() : Slot(c.slot));
    EXPECT_EQ(descrizione, c.descrizione);
}

// The empty folder gives -1, no path and "<NO SAVEGAMES>". The second case's highest number is 0,
// which gives 0 with no path and an empty line. With {4,9,7} slot 1's 9 wins. Slots 1 and 3 tie at
// 6, and the first slot, 1, wins. The last case's 3 in slot 6 is the highest.
INSTANTIATE_TEST_SUITE_P(Slots, UltimoTest,
                         testing::Values(CasoUltimo{{}, -1, -1, "<NO SAVEGAMES>"},
                                         CasoUltimo{{0, -1, 0}, 0, -1, ""},
                                         CasoUltimo{{4, 9, 7}, 9, 1, "savegame.1 [9: Level 9]"},
                                         CasoUltimo{{-1, 6, -1, 6, 2}, 6, 1, "savegame.1 [6: Level 6]"},
                                         CasoUltimo{{-1, -1, -1, -1, 2, 0, 3}, 3, 6, "savegame.6 [3: Level 3]"}));

// The slot path is looked up in upper case. The image, TrovaCdForSavegame's 104 and index 0 still
// match the lower-case entry, and no error is logged.
TEST_F(CacheTest, LookupsIgnoreTheLetterCase) {
    Metti(3, Gioco(4, 2));
    AggiornaCacheSavegame(0);
    std::string maiuscolo = Slot(3);
    for (char& ch : maiuscolo) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    SavegameBin immagine;
    ASSERT_TRUE(LeggiSavegameCache(maiuscolo, immagine));
    EXPECT_EQ(mano::Differenza(immagine, Gioco(4, 2)), -1);
    EXPECT_EQ(TrovaCdForSavegame(maiuscolo), 104);
    EXPECT_EQ(IndiceSavegameCache(CacheSavegame, maiuscolo), 0);
    EXPECT_EQ(NumErroriLog, 0);
}

// Slot 0 holds level 4 and slot 1 level 5 with NumLivelli at 5.
TEST_F(CacheTest, LevelsOfSavegames) {
    Metti(0, Gioco(2, 4));
    Metti(1, Gioco(3, 5));  // NumLivelli is 5
    EXPECT_EQ(LivelloSavegame(Slot(0)), 4);
    // Level 5 reads as 255 here. LivelloUltimoSavegame follows slot 1, whose number 3 is the
    // newest.
    EXPECT_EQ(LivelloSavegame(Slot(1)), 255);
    EXPECT_EQ(LivelloUltimoSavegame(), 255);
    EXPECT_EQ(TrovaCdForSavegame(Slot(7)), -1);
    // The three failing reads above log two errors in all.
    EXPECT_EQ(NumErroriLog, 2);
}

// The insert adds slot 6 and replaces slot 0. Both entries are flagged as changed by the program,
// and the tick moves to the clock 50 ticks on, 100050.
TEST_F(CacheTest, InsertMarksTheEntryAsChangedByTheProgram) {
    Metti(0, Gioco(2));
    AggiornaCacheSavegame(0);
    ClockAdvance(50);
    ASSERT_TRUE(InserisciSavegameCache(Slot(6), Gioco(20)));
    ASSERT_TRUE(InserisciSavegameCache(Slot(0), Gioco(21)));
    EXPECT_EQ(CacheSavegame.Count, 2);
    EXPECT_TRUE(CacheSavegame.Entries[0].ModificataDaSistema);
    EXPECT_TRUE(CacheSavegame.Entries[1].ModificataDaSistema);
    EXPECT_EQ(CacheSavegame.LastUpdateTick, 100050u);
    EXPECT_TRUE(Contiene(Righe(), "Add new savegame " + Slot(6) + " in savegame cache"));
    EXPECT_TRUE(Contiene(Righe(), "Update savegame " + Slot(0) + " in savegame cache"));
}

// Only the entry the program changed goes back to disk. Slot 0 keeps its 0x42 edit and its
// checksum sums to 0. Slots 1 and 5 keep what the game saved after the refresh, and the change
// flag clears.
TEST_F(CacheTest, TheEndOfTheRunKeepsWhatTheGameSavedSince) {
    Metti(0, Gioco(2));
    Metti(1, Gioco(3));
    AggiornaCacheSavegame(0);
    // The program edits slot 0; the game then saves into slot 1 and a new slot 5.
    SavegameBin modificato = Gioco(2);
    modificato[600] = 0x42;
    ASSERT_TRUE(InserisciSavegameCache(Slot(0), modificato));
    Metti(1, Gioco(4));
    Metti(5, Gioco(5));
    ASSERT_TRUE(ScriviCacheSavegame());
    EXPECT_EQ(Leggi(0)[600], 0x42);
    EXPECT_EQ(mano::SommaChecksum(Leggi(0)), 0u);
    EXPECT_EQ(mano::Differenza(Leggi(1), Gioco(4)), -1);
    EXPECT_EQ(mano::Differenza(Leggi(5), Gioco(5)), -1);
    EXPECT_FALSE(CacheSavegame.Entries[0].ModificataDaSistema);
    EXPECT_TRUE(Contiene(Righe(), "Write savegames from cache to trle folder"));
}

// The whole write makes the folder equal the cache. Slot 1 goes back to the cached Gioco(3), slot
// 5, which the cache never read, is removed, and slot 0 stays.
TEST_F(CacheTest, AWholeWriteMakesTheFolderHoldTheCache) {
    Metti(0, Gioco(2));
    Metti(1, Gioco(3));
    AggiornaCacheSavegame(0);
    Metti(1, Gioco(4));
    Metti(5, Gioco(5));
    ASSERT_TRUE(ScriviCacheSavegame(true));
    EXPECT_EQ(mano::Differenza(Leggi(1), Gioco(3)), -1);
    EXPECT_FALSE(EsisteFileProva(Slot(5)));
    EXPECT_TRUE(EsisteFileProva(Slot(0)));
}

// One entry edited in memory is written with its checksum made to sum to 0. A path with no cache
// entry returns false and logs one error.
TEST_F(CacheTest, WritesOneEntryBack) {
    Metti(0, Gioco(2));
    AggiornaCacheSavegame(0);
    CacheSavegame.Entries[0].Bytes[700] = 0x33;
    ASSERT_TRUE(SalvaSavegameDaCache(Slot(0)));
    EXPECT_EQ(Leggi(0)[700], 0x33);
    EXPECT_EQ(mano::SommaChecksum(Leggi(0)), 0u);
    EXPECT_FALSE(SalvaSavegameDaCache(Slot(3)));
    EXPECT_EQ(NumErroriLog, 1);
}

// Sets a run with the logger in use, format VER1.5, known variable values and a current alert of
// 44 and 55. These are the values a stamp writes.
class VariabiliTest : public CartellaSavegame {
protected:
    void SetUp() override {
        CartellaSavegame::SetUp();
        ImpostaBit(StatoGioco, FlagLoggerInUso);
        // A game just started: the logger is not given up for a missing window.
        TickAvvioGioco = static_cast<int32_t>(ClockTick());
        // The VER1.5 version matters: with VER1.4, SenzaStampaTest sees nothing stamped or loaded.
        HeaderMcf = MediaConfigHeader{};
        HeaderMcf.Version = "VER1.5";
        VarA = "7";
        // An empty VarB is stamped as 0 and is itself set to "0" by the stamp.
        VarB = "";
        VarC = "-3";
        VarD = "12";
        CodeAlertCorrente = 44;
        TimeAlertCorrente = 55;
        UltimoSavegameCaricato.clear();
    }
    // Resets every global these tests change, so no variable, loaded path or alert bit reaches a
    // later test.
    void TearDown() override {
        VarA = VarB = VarC = VarD = VarLastInput = "";
        UltimoSavegameCaricato.clear();
        ModificheAvvio = 0;
        HeaderMcf = MediaConfigHeader{};
        CartellaSavegame::TearDown();
    }
};

// Slot 1's number 6 is the newest, so only it is stamped. The six 4-byte fields from 15928 hold
// code alert 44, time alert 55 while AlertInCorso is set, then VarA to VarD, with the empty VarB
// as 0.
TEST_F(VariabiliTest, ANewSavegameIsStampedOnce) {
    Metti(0, Gioco(2));
    Metti(1, Gioco(6));
    ImpostaBit(ModificheAvvio, AlertInCorso);
    AggiornaCacheSavegame(0);
    const std::string scritto = Leggi(1);
    EXPECT_EQ(mano::SommaChecksum(scritto), 0u);
    const std::vector<std::pair<size_t, int32_t>> attesi = {
        {15928, 44}, {15932, 55}, {15936, 7}, {15940, 0}, {15944, -3}, {15948, 12}};
    for (const auto& [offset, valore] : attesi) EXPECT_EQ(LeggiValore(scritto, offset, 4), valore) << offset;
    EXPECT_EQ(VarB, "0");
    EXPECT_EQ(CacheSavegame.LastMaxInternalNumber, 6);
    EXPECT_EQ(mano::Differenza(Leggi(0), Gioco(2)), -1);
    EXPECT_TRUE(Contiene(Righe(), "Saved private variables in savegame: savegame.1"));
    EXPECT_TRUE(Contiene(Righe(), "Var_C = -3"));
    EXPECT_TRUE(Contiene(Righe(), "Time Alert = 55"));

    // No newer savegame: nothing is written again.
    Metti(1, Gioco(6));
    AggiornaCacheRichiesto = true;
    AggiornaCacheSavegame(0);
    EXPECT_EQ(mano::Differenza(Leggi(1), Gioco(6)), -1);
    EXPECT_TRUE(Contiene(Righe(), "Same max internal number: don't update private variables in savegame"));
}

// The newest savegame goes (a guardian removes it for its traces, a
// no-saving zone undoes it): the one that is the newest then is an older
// save of the player's, which keeps the variables of its own save; the
// next save, whatever its number, is stamped.
TEST_F(VariabiliTest, AnOlderSavegameThatBecomesTheNewestIsNotStamped) {
    // Slot 0's older savegame 6 carries its own VarA, 77, in the field at 15936.
    std::string vecchio = Gioco(6);
    mano::Byte(vecchio, 15936, {77, 0, 0, 0});
    mano::Chiudi(vecchio);
    Metti(0, vecchio);
    Metti(1, Gioco(7));
    AggiornaCacheSavegame(0);
    // After the refresh stamps slot 1's 7, the slot is deleted. The requested refresh lowers the
    // max to 6 but leaves slot 0 with its 77.
    ASSERT_EQ(CacheSavegame.LastMaxInternalNumber, 7);
    ASSERT_TRUE(CancellaFile(Slot(1)));
    AggiornaCacheRichiesto = true;
    AggiornaCacheSavegame(0);
    EXPECT_EQ(mano::Differenza(Leggi(0), vecchio), -1);
    EXPECT_FALSE(Contiene(Righe(), "Saved private variables in savegame: savegame.0"));
    EXPECT_EQ(CacheSavegame.LastMaxInternalNumber, 6);

    // A new save numbered 7 is stamped with this run's VarA, 7, while slot 0 still holds 77.
    Metti(1, Gioco(7));
    AggiornaCacheRichiesto = true;
    AggiornaCacheSavegame(0);
    EXPECT_EQ(LeggiValore(Leggi(1), 15936, 4), 7);
    EXPECT_EQ(mano::Differenza(Leggi(0), vecchio), -1);
}

// The game saves into the slot, or the slot goes, after the refresh read it
// and before the stamp: the stamp goes into what the slot holds then, and
// never brings the older image back.
struct CasoSlotCambiato {
    const char* nome;
    // A nonzero value writes Gioco(dopo) into slot 1; 0 deletes it.
    int dopo;  // the number the game saved into the slot, 0 the slot deleted
};

class SlotCambiatoTest : public VariabiliTest, public testing::WithParamInterface<CasoSlotCambiato> {};

// The refresh runs with the logger off, so the cache holds slot 1 unstamped. SetVariablesSaved
// then finds the slot changed.
TEST_P(SlotCambiatoTest, TheStampNeverWritesAnOlderImageOverTheSlot) {
    const CasoSlotCambiato& c = GetParam();
    Metti(0, Gioco(2));
    Metti(1, Gioco(6));
    TogliBit(StatoGioco, FlagLoggerInUso);
    AggiornaCacheSavegame(0);
    ImpostaBit(StatoGioco, FlagLoggerInUso);
    ASSERT_EQ(mano::Differenza(CacheSavegame.Entries[1].Bytes, Gioco(6)), -1);
    if (c.dopo)
        Metti(1, Gioco(c.dopo));
    else
        ASSERT_TRUE(CancellaFile(Slot(1)));
    // The deleted case is not written back. No file appears and an error naming slot 1 is logged.
    SetVariablesSaved();
    if (!c.dopo) {
        EXPECT_FALSE(EsisteFileProva(Slot(1)));
        EXPECT_TRUE(Contiene(Righe(), "ERROR: saving savegame from cache to disk: " + Slot(1)));
        return;
    }
    const std::string scritto = Leggi(1);
    std::string atteso = Gioco(c.dopo);
    for (const auto& [offset, valore] : std::vector<std::pair<size_t, int32_t>>{
             {15928, -1}, {15932, 0}, {15936, 7}, {15940, 0}, {15944, -3}, {15948, 12}})
        ScriviValore(atteso, offset, 4, valore);
    atteso[488] = static_cast<char>(ChecksumSavegame(atteso));
    EXPECT_EQ(mano::Differenza(scritto, atteso), -1);
    EXPECT_EQ(mano::SommaChecksum(scritto), 0u);
    // The cache entry and the max number follow the bytes actually written, savegame 7, and no
    // backup_savegame.1 is left beside the slot.
    EXPECT_EQ(CacheSavegame.Entries[1].Bytes, scritto);
    EXPECT_EQ(CacheSavegame.LastMaxInternalNumber, c.dopo);
    EXPECT_FALSE(EsisteFileProva(trle / "backup_savegame.1"));
    EXPECT_EQ(NumErroriLog, 0);
}

INSTANTIATE_TEST_SUITE_P(Casi, SlotCambiatoTest,
                         testing::Values(CasoSlotCambiato{"NewerSave", 7}, CasoSlotCambiato{"Deleted", 0}),
                         [](const testing::TestParamInfo<CasoSlotCambiato>& i) { return std::string(i.param.nome); });

// The savegames a run finds at its start hold the variables of their own
// saves; only a save made during the run is stamped with this run's.
TEST_F(VariabiliTest, TheSavegamesFoundAtTheStartAreNotStamped) {
    // Slot 1's savegame 6 carries VarA 77, as written by an earlier run.
    std::string trovato = Gioco(6);
    mano::Byte(trovato, 15936, {77, 0, 0, 0});
    mano::Chiudi(trovato);
    Metti(0, Gioco(2));
    Metti(1, trovato);
    // The start reads the folder before the logger runs.
    TogliBit(StatoGioco, FlagLoggerInUso);
    AggiornaCacheSavegame(0);
    // SegnaSavegameIniziali records 6, the newest number found, so the refresh with the logger on
    // leaves slot 1 as found.
    SegnaSavegameIniziali();
    EXPECT_EQ(CacheSavegame.LastMaxInternalNumber, 6);
    ImpostaBit(StatoGioco, FlagLoggerInUso);
    AggiornaCacheRichiesto = true;
    AggiornaCacheSavegame(0);
    EXPECT_EQ(Leggi(1), trovato);
    EXPECT_FALSE(Contiene(Righe(), "Saved private variables in savegame: savegame.1"));

    // Savegame 7 in slot 4 is newer than anything found at the start and is stamped with VarA 7.
    Metti(4, Gioco(7));
    AggiornaCacheRichiesto = true;
    AggiornaCacheSavegame(0);
    EXPECT_EQ(LeggiValore(Leggi(4), 15936, 4), 7);
    EXPECT_EQ(Leggi(1), trovato);

    // A folder without savegames: the first save is new.
    CacheSavegame = SavegameCache{};
    SegnaSavegameIniziali();
    EXPECT_EQ(CacheSavegame.LastMaxInternalNumber, 0);
}

// With no alert running, the stamp writes -1 as the code and 0 as the time.
TEST_F(VariabiliTest, WithoutAnAlertTheAlertFieldsAreCleared) {
    Metti(0, Gioco(2));
    AggiornaCacheSavegame(0);
    EXPECT_EQ(LeggiValore(Leggi(0), 15928, 4), -1);
    EXPECT_EQ(LeggiValore(Leggi(0), 15932, 4), 0);
}

// One run where the stamp is off: the logger unused, the old format, or a savegame backup being
// restored.
struct CasoSenza {
    const char* nome;
    bool logger;
    const char* versione;
    bool backup;
};

class SenzaStampaTest : public VariabiliTest, public testing::WithParamInterface<CasoSenza> {};

// In each case two refreshes leave slot 0 plain, and a load leaves VarA at the fixture's "7".
TEST_P(SenzaStampaTest, NothingIsStampedOrLoaded) {
    if (!GetParam().logger) TogliBit(StatoGioco, FlagLoggerInUso);
    HeaderMcf.Version = GetParam().versione;
    if (GetParam().backup) ImpostaBit(StatoSequenza, RipristinaBackupSavegame);
    Metti(0, Gioco(2));
    AggiornaCacheSavegame(0);
    AggiornaCacheSavegame(0);
    EXPECT_EQ(mano::Differenza(Leggi(0), Gioco(2)), -1);
    UltimoSavegameCaricato = Slot(0);
    GetVariablesLoading(true);
    EXPECT_EQ(VarA, "7");
}

INSTANTIATE_TEST_SUITE_P(Runs, SenzaStampaTest,
                         testing::Values(CasoSenza{"NoLogger", false, "VER1.5", false},
                                         CasoSenza{"OldFormat", true, "VER1.4", false},
                                         CasoSenza{"BackupHeld", true, "VER1.5", true}),
                         [](const testing::TestParamInfo<CasoSenza>& info) { return std::string(info.param.nome); });

TEST_F(VariabiliTest, ALoadReadsTheVariablesBack) {
    std::string salvato = Gioco(4);
    // These bytes fill the six 4-byte fields from 15928, read back below as code alert, time alert
    // and VarA to VarD.
    mano::Byte(salvato, 15928, {9, 0, 0, 0, 0x10, 0x27, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 5, 1, 0, 0});
    mano::Chiudi(salvato);
    // Stamped already, so the refresh leaves it as it is.
    CacheSavegame.LastMaxInternalNumber = 4;
    Metti(2, salvato);
    AggiornaCacheSavegame(0);
    UltimoSavegameCaricato = Slot(2);
    GetVariablesLoading(true);
    EXPECT_EQ(VarA, "1");
    EXPECT_EQ(VarB, "-2");
    EXPECT_EQ(VarC, "0");
    EXPECT_EQ(VarD, "261");
    EXPECT_EQ(CodeAlertCaricato, 9);
    EXPECT_EQ(TimeAlertCaricato, 10000);
    EXPECT_TRUE(Contiene(Righe(), "Loaded private variables from savegame: savegame.2"));

    // Only taken to be the loaded one: the variables, never its alert time.
    VarA = VarD = "";
    CodeAlertCaricato = -1;
    TimeAlertCaricato = 0;
    // Loading with false restores the variables but leaves the alert code and time at the -1 and 0
    // set just before.
    GetVariablesLoading(false);
    EXPECT_EQ(VarA, "1");
    EXPECT_EQ(VarD, "261");
    EXPECT_EQ(CodeAlertCaricato, -1);
    EXPECT_EQ(TimeAlertCaricato, 0);
    EXPECT_TRUE(Contiene(Righe(), "Loaded private variables from the newest savegame, without its alert time: savegame.2"));

    // A loaded path missing from the cache logs a warning and leaves the variables as they were.
    UltimoSavegameCaricato = Slot(8);
    GetVariablesLoading(true);
    EXPECT_TRUE(Contiene(Righe(), "WARNING: not found in savegame cache the last loaded savegame: " + Slot(8)));
    EXPECT_EQ(VarA, "1");

    // A new game: the player's last typed text is no part of it.
    VarLastInput = "typed";
    UltimoSavegameCaricato.clear();
    GetVariablesLoading(true);
    EXPECT_EQ(VarA + VarB + VarC + VarD, "0000");
    EXPECT_EQ(VarLastInput, "typed");
    EXPECT_EQ(CodeAlertCaricato, -1);
    EXPECT_EQ(TimeAlertCaricato, 0);
    EXPECT_TRUE(Contiene(Righe(), "Detected new game: clear all private variables"));
}

}  // namespace
