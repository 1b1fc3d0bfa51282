// The shared tables built at start-up, the language index and the numbered
// copy of the log.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/MediaLog.h"
#include "core/ModuleInit.h"
#include "core/SharedState.h"
#include "platform/Clock.h"
#include "tests/support/TestFolders.h"

namespace {

class ModuleInitTest : public testing::Test {
protected:
    void SetUp() override {
        ClockUseManual(true, 1000);
        // A running game keeps error lines, such as an unknown language, from raising a box.
        ProcessoGioco.hProcess = reinterpret_cast<void*>(1);
        CartellaTrle = trle.Percorso();
        ASSERT_TRUE(CreateDirectoryA((trle / "store").c_str(), nullptr));
        // A stale capture file, which the initialiser has to delete.
        ASSERT_TRUE(ScriviFileProva(trle / "store\\tr_capture_screen.bmp", "old capture"));
        // LinguaForzata and FuoriGioco are set against what InitModMedia leaves, so the test sees
        // them changed.
        LinguaForzata = "GERMAN";
        FuoriGioco = false;
        ConservaCatture = false;
        // The game run's display-mode routine stands behind the hook; here
        // a screen of our own shows what the initialiser keeps of it.
        ScanSchermoIniziale = [] {
            SchermoX = 800;
            SchermoY = 600;
        };
        // A failure here stops each test before its body runs.
        ASSERT_TRUE(InitModMedia());
    }
    void TearDown() override {
        ScanSchermoIniziale = nullptr;
        ProcessoGioco.hProcess = nullptr;
        LogAbilitato = false;
        ClockUseManual(false);
        // Cleared so later suites do not build paths inside this test folder.
        CartellaTrle.clear();
        PercorsoStore.clear();
    }
    std::string Log() {
        // Forced first, since lines can wait up to two seconds in the buffer.
        ScriviBufferLog(true);
        return LeggiFileProva(PercorsoFileLog);
    }

    CartellaProva trle{"trle"};
};

// The numbers the media texts and the savegames give languages, and the
// text formats give fonts, find their names; a number past the tables none.
// (The priority levels are tried on a real process with the game window's
// routines.)
TEST_F(ModuleInitTest, LanguagesAndFontsAreFoundByTheirNumbers) {
    const char* const lingue[] = {"english", "French", "JAPAN",      "Italian", "DUTCH",   "russian",
                                  "SPANISH", "german", "GREEK",      "Portuguese", "TURKISH", "chinese"};
    // The index follows the table order whatever the case of the name.
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(IndiceLingua(lingue[i]), i) << lingue[i];
    EXPECT_EQ(NumLingue, 12);
    EXPECT_EQ(NomeFontDaIndice(0), "Courier New");
    EXPECT_EQ(NomeFontDaIndice(1), "Arial");
    // Past the end or below zero gives an empty name.
    EXPECT_EQ(NomeFontDaIndice(2), "");
    EXPECT_EQ(NomeFontDaIndice(-1), "");
    EXPECT_EQ(NumFont, 2);
}

TEST_F(ModuleInitTest, SavegameFieldTable) {
    ASSERT_EQ(TotCampiSavegame, 136);
    ASSERT_EQ(TabellaCampiSavegame.size(), 136u);
    const std::pair<int, const char*> righe[] = {
        {0, "004B:D:Savegame Number"},
        {36, "018A:B:Pickup items 1 - 8 "},
        {51, "01E7:B:Level Number"},
        {61, "0196:W:Pistol Ammo"},
        {82, "01E9:D:Game-Time Absolute"},
        {83, "02FF:D:Variable Last Input Value"},
        {87, "02FB:D:Variable D"},
        {88, "0300:w:Lara.Mark"},
        {92, "0304:b:Lara.Room"},
        {111, "0317:w:Lara.ew_1000"},
        {112, "0400:w:Enemy.Mark"},
        {115, "0403:w:Enemy.PosZ"},
        {135, "0417:w:Enemy.ew_1000"},
    };
    // Rows are spot-checked by index; their offsets are not in ascending order, and row 36 keeps
    // its trailing blank.
    for (const auto& [indice, riga] : righe) EXPECT_EQ(TabellaCampiSavegame[indice], riga) << indice;
    // Every row is OFFS:T:Name with four upper-case hexadecimal digits.
    for (const std::string& r : TabellaCampiSavegame) {
        ASSERT_GE(r.size(), 8u) << r;
        EXPECT_EQ(r[4], ':') << r;
        EXPECT_EQ(r[6], ':') << r;
        EXPECT_NE(std::string("DWBwb").find(r[5]), std::string::npos) << r;
        // The first character that is not an upper-case hexadecimal digit must sit at 4, so the
        // offset has exactly four such digits.
        EXPECT_EQ(r.find_first_not_of("0123456789ABCDEF"), 4u) << r;
    }
}

TEST_F(ModuleInitTest, StoreFolderScreenAndIdleGlobals) {
    EXPECT_EQ(PercorsoStore, trle / "store");
    EXPECT_EQ(FileCatturaSchermo, trle / "store\\tr_capture_screen.bmp");
    EXPECT_FALSE(EsisteFileProva(FileCatturaSchermo));
    EXPECT_EQ(PercorsoFileLog, trle / "store\\media_log.txt");
    EXPECT_EQ(SchermoX, 800);
    EXPECT_EQ(SchermoY, 600);
    // The Orig pair keeps the screen size found at start-up.
    EXPECT_EQ(SchermoOrigX, 800);
    EXPECT_EQ(SchermoOrigY, 600);
    EXPECT_TRUE(FuoriGioco);
    EXPECT_EQ(IndiceEmailFinale, -1);
    EXPECT_EQ(LinguaForzata, "");
}

TEST_F(ModuleInitTest, StoreFolderIsCreatedWhenMissing) {
    CartellaProva altro{"trle"};
    // Trailing blanks on CartellaTrle are trimmed before the store path is built, and a missing
    // store folder is created.
    CartellaTrle = altro.Percorso() + "  ";
    ASSERT_TRUE(InitModMedia());
    EXPECT_EQ(PercorsoStore, altro / "store");
    const DWORD attributi = GetFileAttributesA((altro / "store").c_str());
    EXPECT_TRUE(attributi != INVALID_FILE_ATTRIBUTES && (attributi & FILE_ATTRIBUTE_DIRECTORY));
}

TEST_F(ModuleInitTest, LanguageIndexIgnoresCaseAndReportsUnknownNames) {
    LogAbilitato = true;
    EXPECT_EQ(IndiceLingua("italian"), 3);
    EXPECT_EQ(IndiceLingua("CHINESE"), 11);
    const int32_t errori = NumErroriLog;
    EXPECT_EQ(IndiceLingua("Klingon"), -1);
    EXPECT_EQ(NumErroriLog, errori + 1);
    const std::string log = Log();
    // A known name logs the current language in upper case.
    EXPECT_NE(log.find("Current language=ITALIAN\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("ERROR: unknown language: Klingon\r\n"), std::string::npos) << log;

    // With the log off only the error is written.
    LogAbilitato = false;
    // Restarted with the log off, so the buffer and file begin empty and a known name writes
    // nothing.
    InitMediaLog();
    EXPECT_EQ(IndiceLingua("Dutch"), 4);
    EXPECT_EQ(Log(), "");
}

TEST_F(ModuleInitTest, NumberedLogCopyTakesTheFirstFreeNumber) {
    LogAbilitato = true;
    ASSERT_TRUE(ScriviFileProva(trle / "store\\media_log1.txt", "run 1"));
    ASSERT_TRUE(ScriviFileProva(trle / "store\\media_log3.txt", "run 3"));
    StampaLog("End of run");
    // The lowest number with no file is taken: 1 and 3 exist, so the copy is media_log2.txt, and
    // the buffered line goes to the log before it is copied.
    CopiaLogNumerato();
    EXPECT_EQ(NumeroCopiaLog, 2);
    EXPECT_EQ(PercorsoCopiaLog, trle / "store\\media_log2.txt");
    // The buffered line is in the copy.
    const std::string copia = LeggiFileProva(PercorsoCopiaLog);
    EXPECT_NE(copia.find("End of run\r\n"), std::string::npos);
    EXPECT_EQ(copia, LeggiFileProva(PercorsoFileLog));
    EXPECT_EQ(LeggiFileProva(trle / "store\\media_log1.txt"), "run 1");

    // Now 1, 2 and 3 are taken, so the next copy is 4.
    CopiaLogNumerato();
    EXPECT_EQ(NumeroCopiaLog, 4);
    EXPECT_EQ(PercorsoCopiaLog, trle / "store\\media_log4.txt");
}

}  // namespace
