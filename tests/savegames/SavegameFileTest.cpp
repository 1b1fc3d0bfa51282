// Savegame files: loading and writing with the checksum, the slot list and
// copies of a folder, the check lines, the slot paths and the moveable field
// names.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <windows.h>

#include "core/MediaLog.h"
#include "core/MoveableFields.h"
#include "core/SharedState.h"
#include "platform/Clock.h"
#include "savegames/SavegameFile.h"
#include "tests/savegames/SavegameFolder.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestWaits.h"

namespace {

struct CasoSlot {
    const char* percorso;
    bool saltaCartella;
    bool atteso;
};

class SlotTest : public testing::TestWithParam<CasoSlot> {
protected:
    void SetUp() override {
        ClockUseManual(true, 1000);
        ProcessoGioco.hProcess = reinterpret_cast<void*>(1);
        PercorsoStore = store.Percorso();
        LogAbilitato = true;
        InitMediaLog();
        CartellaTrle = " C:\\Games\\Trle  ";
        FuoriGioco = false;
    }
    void TearDown() override {
        ProcessoGioco.hProcess = nullptr;
        LogAbilitato = false;
        FuoriGioco = true;
        CartellaTrle.clear();
        ClockUseManual(false);
    }
    std::string Log() {
        ScriviBufferLog(true);
        return LeggiFileProva(PercorsoFileLog);
    }
    CartellaProva store;
};

TEST_P(SlotTest, NamesASlotFile) {
    const CasoSlot& c = GetParam();
    EXPECT_EQ(IsPathSavegame(c.percorso, c.saltaCartella), c.atteso) << c.percorso;
    const std::string avviso = std::string("WARNING: file path \"") + c.percorso + "\" is not a valid path for savegame";
    const bool loggato = Log().find(avviso) != std::string::npos;
    EXPECT_EQ(loggato, !c.atteso && !c.saltaCartella) << c.percorso;
}

INSTANTIATE_TEST_SUITE_P(
    Slots, SlotTest,
    testing::Values(CasoSlot{"C:\\Games\\Trle\\savegame.0", false, true},
                    CasoSlot{"C:\\Games\\Trle\\savegame.14", false, true},
                    CasoSlot{"c:\\games\\trle\\SAVEGAME.7", false, true},
                    CasoSlot{"C:\\Games\\Trle\\savegame.15", false, false},
                    CasoSlot{"C:\\Games\\Trle\\savegame.", false, false},
                    CasoSlot{"C:\\Games\\Trle\\savegame", false, false},
                    CasoSlot{"C:\\Games\\Trle\\savegame.x", false, false},
                    CasoSlot{"C:\\Games\\Trle\\savegame.-1", false, false},
                    CasoSlot{"C:\\Games\\Trle\\savegames.1", false, false},
                    CasoSlot{"C:\\Games\\Other\\savegame.1", false, false},
                    CasoSlot{"savegame.1", false, false},
                    // Bare names of packet entries skip the folder test.
                    CasoSlot{"savegame.3", true, true}, CasoSlot{"Savegame.99999999999", true, false},
                    CasoSlot{"savegame.03", true, true}, CasoSlot{"other.3", true, false},
                    CasoSlot{"savegame.00007", true, true}, CasoSlot{"savegame.000000000000000", true, true},
                    CasoSlot{"savegame.00015", true, false},
                    CasoSlot{"C:\\Games\\Trle\\savegame.000012", false, true}));

TEST_F(SlotTest, NoWarningOutsideARun) {
    FuoriGioco = true;
    EXPECT_FALSE(IsPathSavegame("C:\\x\\savegame.1", false));
    EXPECT_EQ(Log().find("WARNING"), std::string::npos);
}

TEST(SavegameFileTest, SlotPathInTheTrimmedGameFolder) {
    CartellaTrle = "  C:\\Trle ";
    EXPECT_EQ(PercorsoSavegame(0), "C:\\Trle\\savegame.0");
    EXPECT_EQ(PercorsoSavegame(14), "C:\\Trle\\savegame.14");
    CartellaTrle.clear();
}

TEST(SavegameFileTest, DeletesOnlyTheSlotFilesOfAFolder) {
    CartellaProva dir;
    for (const char* n : {"savegame.0", "savegame.9", "savegame.14", "savegame.15", "savegame.bak", "other.1"})
        ASSERT_TRUE(ScriviFileProva(dir / n, "x"));
    SetFileAttributesA((dir / "savegame.9").c_str(), FILE_ATTRIBUTE_READONLY);
    CancellaSavegameCartella(dir.Percorso());
    for (const char* n : {"savegame.0", "savegame.9", "savegame.14"}) EXPECT_FALSE(EsisteFileProva(dir / n)) << n;
    for (const char* n : {"savegame.15", "savegame.bak", "other.1"}) EXPECT_TRUE(EsisteFileProva(dir / n)) << n;
    CancellaSavegameCartella(dir / "missing");
}

struct CasoCampo {
    int32_t codice;
    const char* riga;
};

class CampoMoveableTest : public testing::TestWithParam<CasoCampo> {};

TEST_P(CampoMoveableTest, RowOfTheField) { EXPECT_EQ(NomeCampoMoveable(GetParam().codice), GetParam().riga); }

INSTANTIATE_TEST_SUITE_P(Fields, CampoMoveableTest,
                         testing::Values(CasoCampo{0x300, "0300:w:Lara.Mark"}, CasoCampo{0x403, "0403:w:Enemy.PosZ"},
                                         CasoCampo{0x304, "0304:b:Lara.Room"},
                                         CasoCampo{0x30A, "030A:b:Lara.CurrentAnimation"},
                                         CasoCampo{0x411, "0411:b:Enemy.Flags"},
                                         CasoCampo{0x317, "0317:w:Lara.ew_1000"},
                                         // Only bits 0x700 equal to 0x400 make an enemy.
                                         CasoCampo{0x501, "0501:w:Lara.PosX"},
                                         CasoCampo{0x318, ""}, CasoCampo{0x3FF, ""}));

class FileSavegameTest : public CartellaSavegame {};

TEST_F(FileSavegameTest, LoadsTheWholeFile) {
    const std::string dati = Gioco(7) + "tail";
    Metti(3, dati);
    SavegameBin immagine = "old";
    ASSERT_TRUE(CaricaSavegameBin(Slot(3), immagine));
    EXPECT_EQ(mano::Differenza(immagine, dati), -1);
    EXPECT_FALSE(CaricaSavegameBin(Slot(4), immagine));
    UnErrore("ERROR in CaricaSavegameBin(): not found savegame: " + Slot(4));
}

TEST_F(FileSavegameTest, WritesWithTheChecksumAndReplacesTheWholeFile) {
    // A longer file in the slot is replaced, not overwritten in place.
    Metti(2, std::string(20000, 'x'));
    SavegameBin immagine = Gioco(9);
    immagine[3000] = 0x11;  // the checksum no longer holds
    ASSERT_TRUE(SalvaSavegameBin(Slot(2), immagine, false));
    const std::string scritto = Leggi(2);
    ASSERT_EQ(scritto.size(), 15954u);
    EXPECT_EQ(mano::SommaChecksum(scritto), 0u);
    EXPECT_EQ(scritto[3000], 0x11);
    EXPECT_EQ(mano::Differenza(scritto, immagine), -1);
    // Nothing is left beside it.
    int32_t n = 0;
    EXPECT_EQ(ElencoFile(trle.Percorso(), "*", n).size(), 1u);
    NessunErrore();
}

TEST_F(FileSavegameTest, AValidImageIsWrittenUnchanged) {
    SavegameBin immagine = Gioco(9);
    const SavegameBin prima = immagine;
    ASSERT_TRUE(SalvaSavegameBin(Slot(1), immagine, false));
    EXPECT_EQ(mano::Differenza(Leggi(1), prima), -1);
}

TEST_F(FileSavegameTest, KeepsTheChecksumWhenAsked) {
    SavegameBin immagine = Gioco(9);
    immagine[488] = static_cast<char>(~immagine[488]);
    ASSERT_TRUE(SalvaSavegameBin(Slot(1), immagine, true));
    EXPECT_EQ(mano::Differenza(Leggi(1), immagine), -1);
    EXPECT_NE(mano::SommaChecksum(Leggi(1)), 0u);
}

TEST_F(FileSavegameTest, AShortImageIsNotWritten) {
    Metti(5, Gioco(4));
    SavegameBin corto = Gioco(9).substr(0, 15953);
    EXPECT_FALSE(SalvaSavegameBin(Slot(5), corto, false));
    EXPECT_EQ(mano::Differenza(Leggi(5), Gioco(4)), -1);
    EXPECT_EQ(NumErroriLog, 1);
}

// The copy a write leaves of what it replaced goes only once it was looked
// at: one that cannot be read (here far larger than any savegame) may be a
// save of the game, and stays.
TEST_F(FileSavegameTest, ACopyOfTheReplacedSlotThatCannotBeReadIsKept) {
    const std::string grande(17 * 1024 * 1024, 'x');
    Metti(2, grande);
    SavegameBin immagine = Gioco(9);
    bool guardato = false;
    ASSERT_TRUE(SalvaSavegameBin(Slot(2), immagine, false, [&](const SavegameBin&) { return guardato = true; }));
    EXPECT_FALSE(guardato);
    EXPECT_EQ(mano::Differenza(Leggi(2), Gioco(9)), -1);
    EXPECT_EQ(LeggiFileProva(trle / "backup_savegame.2").size(), grande.size());
    EXPECT_TRUE(Contiene(Righe(), "WARNING: cannot read " + trle / "backup_savegame.2" +
                                      ": it is kept, it may hold what savegame.2 held"));
}

// The game reads the slot it loads and lets it go a moment later: the write
// waits for it, whatever way the slot is held, since only the write's own
// refusal tells it (a holder that asks for no data refuses no look, yet no
// file it has open can be replaced). One held past the bound is left as it
// was.
TEST_F(FileSavegameTest, ASlotTheGameHoldsIsWrittenOnceItLetsItGo) {
    const auto Tieni = [this](DWORD accesso, DWORD condivisione) {
        return CreateFileA(Slot(2).c_str(), accesso, condivisione, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    };
    struct Caso {
        const char* nome;
        DWORD accesso, condivisione;
    };
    const DWORD tutti = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    for (const Caso& c : {Caso{"a reader, as the game loads", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE},
                          Caso{"a reader that shares everything", GENERIC_READ, tutti},
                          Caso{"a look at its attributes only", FILE_READ_ATTRIBUTES, tutti}}) {
        SCOPED_TRACE(c.nome);
        Metti(2, Gioco(4));
        SavegameBin immagine = Gioco(9);
        ClockUseManual(false);
        HANDLE h = Tieni(c.accesso, c.condivisione);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        // Let go once the write has been refused: its new file, written
        // beside the slot, goes again when the slot refuses it.
        CambiCartella cambi(trle.Percorso());
        ASSERT_TRUE(cambi.Pronta());
        bool rifiutata = false;
        std::thread gioco([&] {
            rifiutata = cambi.Attendi([](DWORD azione, const std::string& nome) {
                return azione == FILE_ACTION_REMOVED && nome == "_tem_savegame.2";
            });
            CloseHandle(h);
        });
        EXPECT_TRUE(SalvaSavegameBin(Slot(2), immagine, false));
        gioco.join();
        EXPECT_TRUE(rifiutata);
        EXPECT_EQ(mano::Differenza(Leggi(2), Gioco(9)), -1);
        NessunErrore();
    }
    Metti(2, Gioco(4));
    SavegameBin immagine;
    HANDLE h = Tieni(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ClockUseManual(true, 1000);
    immagine = Gioco(9);
    EXPECT_FALSE(SalvaSavegameBin(Slot(2), immagine, false));
    EXPECT_EQ(ClockTick() - 1000, AttesaSavegameInUso);
    CloseHandle(h);
    EXPECT_EQ(mano::Differenza(Leggi(2), Gioco(4)), -1);
    EXPECT_EQ(Righe(), std::vector<std::string>{"ERROR in SalvaSavegameBin(): cannot write " + Slot(2)});
    EXPECT_EQ(NumErroriLog, 1);
}

// The game saves into the slot between the edit's read and its replace, once
// or again in the rounds that follow: each round looks for the write of the
// round before in what it replaced, so the edit ends in the game's last save
// and nothing older is left in the slot or beside it.
TEST_F(FileSavegameTest, AnEditFollowsTheSavesTheGameMakesWhileItIsWritten) {
    for (int salvataggi : {1, 2, 3}) {
        SCOPED_TRACE(salvataggi);
        BufferLog.clear();
        NumErroriLog = 0;
        Metti(2, Gioco(4));
        int giri = 0;
        const auto modifica = [&](SavegameBin& immagine) {
            // The game's save lands before this round's replace.
            if (giri < salvataggi) Metti(2, Gioco(10 + giri));
            ++giri;
            immagine[3000] = 0x11;
        };
        SavegameBin scritto;
        ASSERT_TRUE(AggiornaSavegameSuDisco(Slot(2), modifica, scritto)) << testing::PrintToString(Righe());
        std::string atteso = Gioco(10 + salvataggi - 1);
        atteso[3000] = 0x11;
        mano::Chiudi(atteso);
        EXPECT_EQ(mano::Differenza(Leggi(2), atteso), -1);
        EXPECT_EQ(mano::Differenza(scritto, atteso), -1);
        EXPECT_EQ(giri, salvataggi + 1);
        EXPECT_FALSE(EsisteFileProva(trle / "backup_savegame.2"));
        NessunErrore();
    }
}

// The write time of a file, and one set on it.
uint64_t Scrittura(const std::string& file) {
    uint64_t t = 0;
    EXPECT_TRUE(UltimaScritturaFile(file, t)) << file;
    return t;
}
void DataScrittura(const std::string& file, uint64_t t) {
    HANDLE h = CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << file;
    const FILETIME ft{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
    CloseHandle(h);
}

// While the game folder's slots keep their time, each write of the program
// into one leaves it the time of the savegame it writes: the one it had in
// the slot it was read from, or else the slot's own, or that of a save the
// game made between an edit's read and its replace; a slot it creates takes
// the time given. Other folders' files, and every write once the slots are
// let go, take the time of the write.
TEST_F(FileSavegameTest, WhileTheSlotsKeepTheirTimeTheProgramsWritesLeaveIt) {
    // Whole hours of 2015 and 2016: far from any time a write takes now.
    const uint64_t slot = 130645440000000000ULL, nuovo = 130645476000000000ULL, gioco = 130961376000000000ULL;
    const auto segna = [](SavegameBin& immagine) { immagine[3000] = 0x11; };
    struct Caso {
        const char* nome;
        bool fermo;
        std::function<void()> scrivi;
        int n;
        uint64_t atteso;  // 0: a time of now
        int numero;       // the savegame the file holds then
    };
    SavegameBin scritto;
    const std::vector<Caso> casi = {
        {"a whole image", true, [&] { scritto = Gioco(9); EXPECT_TRUE(SalvaSavegameBin(Slot(2), scritto, false)); },
         2, slot, 9},
        {"a savegame read before the game saved over it, written back", true,
         [&] {
             EXPECT_TRUE(CaricaSavegameBin(Slot(2), scritto));
             Metti(2, Gioco(10));
             DataScrittura(Slot(2), gioco);
             EXPECT_TRUE(SalvaSavegameBin(Slot(2), scritto, false));
         },
         2, slot, 4},
        {"a new slot", true, [&] { scritto = Gioco(9); EXPECT_TRUE(SalvaSavegameBin(Slot(5), scritto, false)); },
         5, nuovo, 9},
        {"an edit", true, [&] { EXPECT_TRUE(AggiornaSavegameSuDisco(Slot(2), segna, scritto)); }, 2, slot, 4},
        {"an edit the game saved under", true,
         [&] {
             bool salvato = false;
             EXPECT_TRUE(AggiornaSavegameSuDisco(
                 Slot(2),
                 [&](SavegameBin& immagine) {
                     if (!salvato) {
                         Metti(2, Gioco(10));
                         DataScrittura(Slot(2), gioco);
                         salvato = true;
                     }
                     segna(immagine);
                 },
                 scritto));
             EXPECT_EQ(LeggiValore(Leggi(2), OffsetNumeroSavegame, 4), 10);
         },
         2, gioco, 10},
        {"the backup folder's copy", true,
         [&] {
             ASSERT_TRUE(CreateDirectoryA((trle / "Old_Savegames").c_str(), nullptr));
             ASSERT_TRUE(ScriviFileProva(Old(2), Gioco(4)));
             DataScrittura(Old(2), slot);
             scritto = Gioco(9);
             EXPECT_TRUE(SalvaSavegameBin(Old(2), scritto, true));
         },
         -2, 0, 9},
        {"a slot let go", false, [&] { scritto = Gioco(9); EXPECT_TRUE(SalvaSavegameBin(Slot(2), scritto, false)); },
         2, 0, 9},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        CancellaSavegameCartella(trle.Percorso());
        Metti(2, Gioco(4));
        DataScrittura(Slot(2), slot);
        TempoSlotComeSalvati(c.fermo ? trle.Percorso() : std::string(), nuovo);
        FILETIME ora{};
        GetSystemTimeAsFileTime(&ora);
        const uint64_t prima = (static_cast<uint64_t>(ora.dwHighDateTime) << 32) | ora.dwLowDateTime;
        c.scrivi();
        TempoSlotComeSalvati(std::string(), 0);
        const std::string file = c.n < 0 ? Old(-c.n) : Slot(c.n);
        if (c.atteso)
            EXPECT_EQ(Scrittura(file), c.atteso);
        else
            // A file system may keep times to 2 s only.
            EXPECT_GE(Scrittura(file) + 20000000ULL, prima);
        EXPECT_EQ(LeggiValore(LeggiFileProva(file), OffsetNumeroSavegame, 4), c.numero);
        EXPECT_FALSE(EsisteFileProva(trle / "backup_savegame.2"));
    }
    NessunErrore();
}

TEST_F(FileSavegameTest, ListsAndCopiesTheSlotFilesInOrder) {
    for (int n : {14, 0, 7}) Metti(n, Gioco(n + 1));
    ASSERT_TRUE(ScriviFileProva(trle / "savegame.15", "x"));
    ASSERT_TRUE(ScriviFileProva(trle / "savegame.x", "x"));
    int32_t conteggio = 0;
    EXPECT_EQ(ElencoSavegameCartella(trle.Percorso(), conteggio),
              (std::vector<std::string>{Slot(0), Slot(7), Slot(14)}));
    EXPECT_EQ(conteggio, 3);
    CartellaProva altra;
    ASSERT_TRUE(ScriviFileProva(altra / "savegame.7", "older"));
    ASSERT_TRUE(ScriviFileProva(altra / "savegame.3", "kept"));
    CopiaSavegameCartella(trle.Percorso(), altra.Percorso());
    EXPECT_EQ(mano::Differenza(LeggiFileProva(altra / "savegame.7"), Gioco(8)), -1);
    EXPECT_EQ(LeggiFileProva(altra / "savegame.3"), "kept");
    EXPECT_FALSE(EsisteFileProva(altra / "savegame.15"));
    ElencoSavegameCartella(altra.Percorso(), conteggio);
    EXPECT_EQ(conteggio, 4);
}

TEST_F(FileSavegameTest, CheckLines) {
    Metti(1, mano::SavegameGioco("  Cave  ", 12, 1, 100));
    Metti(2, Gioco(0));
    Metti(3, "short");
    EXPECT_EQ(VerificaFileSavegame(Slot(1)), "savegame.1 [12: Cave]");
    NessunErrore();
    // The file's number is read from its low 16 bits.
    Metti(1, mano::SavegameGioco("Cave", 0x10005, 1, 100));
    std::string titolo;
    EXPECT_EQ(LeggiTitoloSavegame(Slot(1), titolo), 5);
    EXPECT_EQ(VerificaFileSavegame(Slot(2)), "savegame.2 [0: Level 0]");
    EXPECT_EQ(VerificaFileSavegame(Slot(3)), "savegame.3 [-1: <NOT READABLE>]");
    EXPECT_EQ(VerificaFileSavegame(Slot(4)), "MISSING savegame.4");
    // Each error line opens with a line break.
    EXPECT_EQ(Righe(), (std::vector<std::string>{"", "ERROR: savegame file savegame.2 is corrupted", "",
                                                 "ERROR: savegame file savegame.3 is corrupted", "",
                                                 "ERROR not found savegame: \"" + Slot(4) + "\""}));
    EXPECT_EQ(NumErroriLog, 3);
}

}  // namespace

// A backup_ beside a slot that an earlier write left on purpose holds a save
// found nowhere else: the slot's next write, by any writer, first keeps it
// in the backup folder under a numbered name, and is refused when it cannot
// (here Old_Savegames is a file) or cannot read it. One the same as the slot,
// or no savegame (a file of another size), goes with the write as before.
TEST_F(FileSavegameTest, TheNextWriteOfASlotKeepsWhatItsBackupAloneHolds) {
    const std::string backup = trle / "backup_savegame.2", old = trle / "Old_Savegames",
                      numerata = trle / "Old_Savegames\\savegame.2.1";
    const std::string grande(17 * 1024 * 1024, 'x');
    struct Disposizione {
        const char* nome;
        // Lays out slot 2 and its backup_: the bytes it leaves there.
        std::function<std::string()> metti;
        bool daTenere, illeggibile;
    };
    const std::vector<Disposizione> disposizioni = {
        {"another savegame, laid out by hand",
         [&] {
             Metti(2, Gioco(4));
             EXPECT_TRUE(ScriviFileProva(backup, Gioco(7)));
             return Gioco(7);
         },
         true, false},
        {"the replaced save a write could not keep",
         [&] {
             Metti(2, Gioco(4));
             SavegameBin immagine = Gioco(7);
             EXPECT_TRUE(SalvaSavegameBin(Slot(2), immagine, false, [](const SavegameBin&) { return false; }));
             return Gioco(4);
         },
         true, false},
        {"the last save of a game that kept saving during an edit",
         [&] {
             Metti(2, Gioco(4));
             int giri = 0;
             SavegameBin scritto;
             EXPECT_FALSE(AggiornaSavegameSuDisco(
                 Slot(2),
                 [&](SavegameBin& immagine) {
                     Metti(2, Gioco(20 + giri++));
                     immagine[3000] = 0x11;
                 },
                 scritto));
             EXPECT_EQ(giri, 8);
             return Gioco(27);
         },
         true, false},
        {"a savegame another process holds",
         [&] {
             Metti(2, Gioco(4));
             EXPECT_TRUE(ScriviFileProva(backup, Gioco(7)));
             return Gioco(7);
         },
         true, true},
        {"a file too large for a savegame",
         [&] {
             Metti(2, Gioco(4));
             EXPECT_TRUE(ScriviFileProva(backup, grande));
             return grande;
         },
         false, false},
        {"the slot's own bytes",
         [&] {
             Metti(2, Gioco(4));
             EXPECT_TRUE(ScriviFileProva(backup, Gioco(4)));
             return Gioco(4);
         },
         false, false},
        {"no savegame",
         [&] {
             Metti(2, Gioco(4));
             EXPECT_TRUE(ScriviFileProva(backup, "short"));
             return std::string("short");
         },
         false, false},
    };
    struct Scrittore {
        const char *nome, *funzione;
        std::function<bool()> scrivi;
        // What the slot holds afterwards, from what it held.
        std::function<std::string(const std::string&)> atteso;
    };
    const std::vector<Scrittore> scrittori = {
        {"a whole image", "SalvaSavegameBin",
         [&] {
             SavegameBin immagine = Gioco(9);
             return SalvaSavegameBin(Slot(2), immagine, false);
         },
         [](std::string) { return Gioco(9); }},
        {"an edit", "AggiornaSavegameSuDisco",
         [&] {
             SavegameBin scritto;
             return AggiornaSavegameSuDisco(
                 Slot(2), [](SavegameBin& immagine) { immagine[3000] = 0x11; }, scritto);
         },
         [](const std::string& prima) {
             std::string atteso = prima;
             atteso.replace(3000, 1, 1, '\x11');
             mano::Chiudi(atteso);
             return atteso;
         }},
        {"the cache written whole", "SalvaSavegameBin",
         [&] {
             // The cache made the folder, holding the slot as it is.
             CacheSavegame = SavegameCache{};
             CacheSavegame.Count = 1;
             CacheSavegame.Entries[0].Path = Slot(2);
             CacheSavegame.Entries[0].Bytes = Leggi(2);
             return ScriviCacheSavegame(true);
         },
         [](const std::string& prima) { return prima; }},
    };
    const auto righe = [] {
        std::vector<std::string> r;
        for (const std::string& riga : Righe())
            if (riga != "Write savegames from cache to trle folder") r.push_back(riga);
        return r;
    };
    for (const Disposizione& d : disposizioni)
        for (const Scrittore& s : scrittori)
            for (bool bloccata : {false, true}) {
                SCOPED_TRACE(std::string(d.nome) + ", " + s.nome + (bloccata ? ", Old_Savegames a file" : ""));
                RimuoviAlbero(old);
                DeleteFileA(old.c_str());
                DeleteFileA(backup.c_str());
                const std::string lasciato = d.metti();
                const std::string nelloSlot = Leggi(2);
                ASSERT_EQ(LeggiFileProva(backup).size(), lasciato.size());
                if (bloccata) {
                    ASSERT_TRUE(ScriviFileProva(old, "a file"));
                }
                HANDLE tenuto = INVALID_HANDLE_VALUE;
                if (d.illeggibile) {
                    tenuto = CreateFileA(backup.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
                    ASSERT_NE(tenuto, INVALID_HANDLE_VALUE);
                }
                BufferLog.clear();
                NumErroriLog = 0;
                const bool rifiutata = d.illeggibile || (d.daTenere && bloccata);
                EXPECT_EQ(s.scrivi(), !rifiutata);
                if (tenuto != INVALID_HANDLE_VALUE) CloseHandle(tenuto);
                if (rifiutata) {
                    EXPECT_EQ(mano::Differenza(Leggi(2), nelloSlot), -1);
                    EXPECT_TRUE(LeggiFileProva(backup) == lasciato);
                    EXPECT_EQ(NumErroriLog, 1);
                    EXPECT_EQ(righe(), std::vector<std::string>{
                                           "ERROR in " + std::string(s.funzione) + "(): " +
                                           (d.illeggibile ? "cannot read " + backup + ", which may hold a savegame: "
                                                          : "cannot keep " + backup + " in " + old + ": ") +
                                           Slot(2) + " is not written"});
                    continue;
                }
                EXPECT_EQ(mano::Differenza(Leggi(2), s.atteso(nelloSlot)), -1);
                EXPECT_FALSE(EsisteFileProva(backup));
                if (d.daTenere) {
                    EXPECT_EQ(mano::Differenza(LeggiFileProva(numerata), lasciato), -1);
                    EXPECT_EQ(righe(), std::vector<std::string>{"Kept " + backup + " as " + numerata});
                } else {
                    EXPECT_EQ(GetFileAttributesA(numerata.c_str()), INVALID_FILE_ATTRIBUTES);
                    EXPECT_TRUE(righe().empty()) << testing::PrintToString(Righe());
                }
                EXPECT_EQ(NumErroriLog, 0);
            }
}
