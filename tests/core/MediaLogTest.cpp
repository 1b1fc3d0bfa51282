/*
 * Tests the media log: the stamp formatter, how a line is laid out with indentation tabs and
 * continuation dots, the buffer that goes to the file at least two seconds after the last write,
 * error counting, and error lines carried into a restarted log. LogTest starts every test from a
 * fresh InitMediaLog with the clock under manual control, the store in a new test folder, a game
 * process marked as running and the log switched on; TearDown puts those globals back. LogSeamTest
 * also swaps AccodaFileLog for fakes that write into the string Disco, so partial or failed writes
 * can be staged and the file's bytes checked exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/MediaLog.h"
#include "core/SharedState.h"
#include "platform/Clock.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcesses.h"

namespace {

class LogTest : public testing::Test {
protected:
    void SetUp() override {
        // The manual clock starts at 50000, yet after ClockAdvance(2500) lines read " 2.500", so
        // stamps count from InitMediaLog and not from the clock's raw value.
        ClockUseManual(true, 50000);
        // PercorsoStore has to be set before InitMediaLog, which builds PercorsoFileLog as
        // media_log.txt inside it.
        PercorsoStore = store.Percorso();
        // A running game keeps error lines from raising a box.
        ProcessoGioco.hProcess = reinterpret_cast<void*>(1);
        // Switched on before InitMediaLog because the init records LogAbilitato into
        // LogFileRichiesto.
        LogAbilitato = true;
        InitMediaLog();
    }
    void TearDown() override {
        // The fake handle is cleared so later suites do not see a running game.
        ProcessoGioco.hProcess = nullptr;
        LogAbilitato = false;
        ClockUseManual(false);
    }
    std::string File() const { return LeggiFileProva(PercorsoFileLog); }

    CartellaProva store;
};

// One stamp case: elapsed milliseconds, decimal separator, expected text.
struct CasoStampa {
    int32_t ms;
    char separatore;
    const char* atteso;
};

class StampaTest : public testing::TestWithParam<CasoStampa> {};

// Seconds, separator, three digits of milliseconds, with the seconds padded to two characters:
// 1234 gives " 1.234", and 123456 widens to "123.456"; -1 keeps its sign as "-0.001", and
// INT32_MIN does not overflow.
TEST_P(StampaTest, FormatsElapsedSeconds) {
    const CasoStampa& c = GetParam();
    EXPECT_EQ(StampaTempoLog(c.ms, c.separatore), c.atteso);
}

INSTANTIATE_TEST_SUITE_P(Stamps, StampaTest,
                         testing::Values(CasoStampa{0, '.', " 0.000"}, CasoStampa{1234, '.', " 1.234"},
                                         CasoStampa{65432, '.', "65.432"}, CasoStampa{123456, '.', "123.456"},
                                         CasoStampa{5, ',', " 0,005"}, CasoStampa{99999, ',', "99,999"},
                                         CasoStampa{-1, '.', "-0.001"},
                                         CasoStampa{INT32_MIN, '.', "-2147483.648"}));

// Prefix is stamp, colon and two blanks, then one tab per indentation level, the text and CR LF.
TEST_F(LogTest, LineCarriesStampSeparatorTabsAndText) {
    ClockAdvance(2500);
    CambiaTabulatoreLog(1);
    StampaLog("Start Tomb Raider program");
    EXPECT_EQ(File(), " 2.500:  \tStart Tomb Raider program\r\n");
}

// Each CR LF in the text starts a new line whose stamp is replaced by dots of the same width: six
// for " 2.500".
TEST_F(LogTest, ContinuationLinesGetDotsAndTabs) {
    ClockAdvance(2500);
    CambiaTabulatoreLog(1);
    StampaLog("A\r\nB");
    EXPECT_EQ(File(), " 2.500:  \tA\r\n......:  \tB\r\n");
}

// A trailing CR LF still opens a continuation line, which is left with only its prefix.
TEST_F(LogTest, TextEndingInLineBreakLeavesPrefixOnlyLine) {
    ClockAdvance(2000);
    StampaLog("A\r\n");
    EXPECT_EQ(File(), " 2.000:  A\r\n......:  \r\n");
}

// Only the CR LF pair splits a line; a lone CR or LF stays inside the text.
TEST_F(LogTest, LoneCarriageReturnOrLineFeedIsKept) {
    ClockAdvance(2000);
    StampaLog("A\rB\nC");
    EXPECT_EQ(File(), " 2.000:  A\rB\nC\r\n");
}

// A seven-character stamp, "123.456", gives seven dots.
TEST_F(LogTest, LongStampGivesAsManyDots) {
    ClockAdvance(123456);
    StampaLog("A\r\nB");
    EXPECT_EQ(File(), "123.456:  A\r\n.......:  B\r\n");
}

// A negative level is reset to zero, and an error line with the same stamp is added after the text
// and counted.
TEST_F(LogTest, NegativeIndentationIsRepairedAndReported) {
    ClockAdvance(2000);
    CambiaTabulatoreLog(-1);
    StampaLog("text");
    EXPECT_EQ(LivelloTab, 0);
    EXPECT_EQ(NumErroriLog, 1);
    EXPECT_EQ(File(), " 2.000:  text\r\n 2.000:  ERROR: in StampaLog() function tabultator was negative\r\n");
}

// With the log off an ordinary line leaves no trace: nothing buffered, nothing counted, no file
// created.
TEST_F(LogTest, OrdinaryLineWhileOffLeavesEverythingUntouched) {
    LogAbilitato = false;
    ClockAdvance(3000);
    StampaLog("ignored");
    EXPECT_TRUE(BufferLog.empty());
    EXPECT_EQ(NumErroriLog, 0);
    EXPECT_FALSE(ErroreLoggato);
    EXPECT_FALSE(EsisteFileProva(PercorsoFileLog));
}

// An error line gets past the off switch: it is counted, flags ErroreLoggato and is buffered, but
// it reaches the file only through a forced ScriviBufferLog, which then empties the buffer and
// returns true.
TEST_F(LogTest, ErrorLineWhileOffIsCountedKeptAndWrittenOnlyWhenForced) {
    LogAbilitato = false;
    ClockAdvance(3000);
    StampaLog("ERROR x", true);
    EXPECT_EQ(NumErroriLog, 1);
    EXPECT_TRUE(ErroreLoggato);
    EXPECT_FALSE(EsisteFileProva(PercorsoFileLog));
    EXPECT_TRUE(ScriviBufferLog(true));
    EXPECT_EQ(File(), " 3.000:  ERROR x\r\n");
    EXPECT_TRUE(BufferLog.empty());
}

// A routine first asked for while the log is off is said once the log is on,
// and then never again.
TEST_F(LogTest, ARoutineNotBuiltIsSaidOnceTheLogIsOn) {
    ClockAdvance(3000);
    LogAbilitato = false;
    StampaNonCostruito("RoutineDiProvaSpenta");
    EXPECT_TRUE(BufferLog.empty());
    LogAbilitato = true;
    StampaNonCostruito("RoutineDiProvaSpenta");
    StampaNonCostruito("RoutineDiProvaSpenta");
    EXPECT_TRUE(ScriviBufferLog(true));
    EXPECT_EQ(File(), " 3.000:  RoutineDiProvaSpenta: not performed yet\r\n");
}

// A line is written when it arrives at least 2000 ms after the last write, here counted from
// InitMediaLog at 0: lines at 100, 200 and 1999 wait, the one at 2000 takes all four out, and
// "five" at 2010 waits again because the last write was at 2000.
TEST_F(LogTest, LinesWaitForTwoSecondsSinceTheLastWrite) {
    ClockAdvance(100);
    StampaLog("one");
    ClockAdvance(100);
    StampaLog("two");
    EXPECT_FALSE(EsisteFileProva(PercorsoFileLog));
    ClockAdvance(1799);
    StampaLog("three");
    EXPECT_FALSE(EsisteFileProva(PercorsoFileLog));
    ClockAdvance(1);
    StampaLog("four");
    EXPECT_EQ(File(), " 0.100:  one\r\n 0.200:  two\r\n 1.999:  three\r\n 2.000:  four\r\n");
    ClockAdvance(10);
    StampaLog("five");
    EXPECT_EQ(BufferLog, " 2.010:  five\r\n");
    EXPECT_TRUE(ScriviBufferLog(true));
    EXPECT_EQ(File(), " 0.100:  one\r\n 0.200:  two\r\n 1.999:  three\r\n 2.000:  four\r\n 2.010:  five\r\n");
}

// The second argument marks an error line; InitMediaLog resets both the count and ErroreLoggato.
TEST_F(LogTest, ErrorLinesAreCounted) {
    StampaLog("a", true);
    StampaLog("b");
    StampaLog("c", true);
    EXPECT_EQ(NumErroriLog, 2);
    InitMediaLog();
    EXPECT_EQ(NumErroriLog, 0);
    EXPECT_FALSE(ErroreLoggato);
}

TEST_F(LogTest, ErrorLinesCarriedIntoARestartedLogCountAgainWithoutABox) {
    StampaLog("a", true);
    StampaLog("b");
    StampaLog("c", true);
    // RigheErroreLog holds the texts of error lines, without stamps and in order.
    EXPECT_EQ(RigheErroreLog, (std::vector<std::string>{"a", "c"}));
    const std::vector<std::string> prima = RigheErroreLog;
    InitMediaLog();
    EXPECT_TRUE(RigheErroreLog.empty());
    // No game runs: a line written as an ordinary error would raise a box.
    ProcessoGioco.hProcess = nullptr;
    ClockAdvance(5);
    RiportaRigheErrore(prima);
    ProcessoGioco.hProcess = reinterpret_cast<void*>(1);
    // RiportaRigheErrore writes each kept text again as a stamped line, counts it as an error and
    // stores it again in RigheErroreLog.
    EXPECT_EQ(BufferLog, " 0.005:  a\r\n 0.005:  c\r\n");
    EXPECT_EQ(NumErroriLog, 2);
    EXPECT_TRUE(ErroreLoggato);
    // Carried again by a further restart.
    EXPECT_EQ(RigheErroreLog, prima);
}

// Error lines past MassimoRigheErroreLog are not kept, so the list ends at the earliest entries,
// e0 to e(Max-1).
TEST_F(LogTest, OnlyTheFirstErrorLinesAreKeptForARestart) {
    for (size_t i = 0; i < MassimoRigheErroreLog + 5; ++i) StampaLog("e" + std::to_string(i), true);
    ASSERT_EQ(RigheErroreLog.size(), MassimoRigheErroreLog);
    EXPECT_EQ(RigheErroreLog.back(), "e" + std::to_string(MassimoRigheErroreLog - 1));
}

// A path inside a missing folder makes the forced write fail with false and the buffer stays as it
// was; once the path is good, the next line at 2000 ms takes both lines out.
TEST_F(LogTest, UnwritableFileKeepsTheBufferForTheNextWrite) {
    const std::string buono = PercorsoFileLog;
    PercorsoFileLog = store / "missing\\media_log.txt";
    ClockAdvance(2000);
    StampaLog("kept");
    EXPECT_FALSE(ScriviBufferLog(true));
    EXPECT_EQ(BufferLog, " 2.000:  kept\r\n");
    PercorsoFileLog = buono;
    StampaLog("next");
    EXPECT_EQ(File(), " 2.000:  kept\r\n 2.000:  next\r\n");
}

// InitMediaLog deletes a log left by an earlier run and resets the path to media_log.txt in the
// store.
TEST_F(LogTest, StartingTheLogDeletesThePreviousFile) {
    ASSERT_TRUE(ScriviFileProva(PercorsoFileLog, "old"));
    InitMediaLog();
    EXPECT_FALSE(EsisteFileProva(PercorsoFileLog));
    EXPECT_EQ(PercorsoFileLog, store / "media_log.txt");
}

TEST_F(LogTest, StartingTheLogRemembersWhatTheUserAskedFor) {
    LogAbilitato = false;
    InitMediaLog();
    EXPECT_FALSE(LogFileRichiesto);
    LogAbilitato = true;
    InitMediaLog();
    EXPECT_TRUE(LogFileRichiesto);
}

// A file of memory behind the writer's seam: the first write takes only
// <primaParte> bytes (-1: it cannot be opened), later writes take all.
std::string Disco;
// Bytes the first call may write; -1 makes that call fail as if the file could not be opened.
int64_t PrimaParte = 0;
// Counts calls, so the first one alone is cut short.
int Scritture = 0;

// Returns the number of bytes appended, or -1; the log has to drop exactly that many bytes from
// the front of its buffer.
int64_t AccodaInParte(const std::string&, const std::string& dati) {
    if (Scritture++ == 0) {
        if (PrimaParte < 0) return -1;
        const size_t n = std::min(dati.size(), static_cast<size_t>(PrimaParte));
        Disco.append(dati, 0, n);
        return static_cast<int64_t>(n);
    }
    Disco += dati;
    return static_cast<int64_t>(dati.size());
}

int64_t MaiScritto(const std::string&, const std::string&) { return -1; }

class LogSeamTest : public LogTest {
protected:
    void TearDown() override {
        AccodaFileLog = originale;
        AvvisoLogNonScrivibile = false;
        LogTest::TearDown();
    }
    // Captured when the fixture is built, before a test body replaces the writer, so TearDown can
    // put the real one back.
    int64_t (*const originale)(const std::string&, const std::string&) = AccodaFileLog;
};

// With each cut the flush at 2000 ms writes only part of " 2.000:  first line\r\n" (21 bytes), and
// the forced flush must write just the rest, so every byte reaches Disco exactly once.
TEST_F(LogSeamTest, APartialWriteNeverWritesALineTwice) {
    // Cut nowhere, inside the stamp, inside the text, before and after the
    // line's end; -1: the file could not be opened at all.
    for (int64_t parte : {-1, 0, 1, 9, 19, 20, 21}) {
        InitMediaLog();
        Disco.clear();
        PrimaParte = parte;
        Scritture = 0;
        AccodaFileLog = AccodaInParte;
        ClockAdvance(2000);
        StampaLog("first line");
        // -1 writes nothing, counted here as zero bytes.
        EXPECT_EQ(Disco.size(), static_cast<size_t>(std::max<int64_t>(parte, 0))) << parte;
        StampaLog("second");
        EXPECT_TRUE(ScriviBufferLog(true)) << parte;
        EXPECT_EQ(Disco, " 2.000:  first line\r\n 2.000:  second\r\n") << parte;
        // Puts the manual clock back at its start for the next pass.
        ClockUseManual(true, 50000);
    }
}

TEST_F(LogSeamTest, WhileTheFileCannotBeWrittenTheBufferKeepsItsNewestLines) {
    AccodaFileLog = MaiScritto;
    // Set beforehand so the warning counts as already given.
    AvvisoLogNonScrivibile = true;
    ClockAdvance(2000);
    StampaLog("first");
    EXPECT_EQ(BufferLog, " 2.000:  first\r\n");
    const std::string testo(500, 'x');
    // 3000 lines of over 500 bytes each, which no write ever takes, so the buffer is trimmed to
    // stay within MassimoBufferLog.
    for (int i = 0; i < 3000; ++i) {
        ClockAdvance(1);
        StampaLog(testo + std::to_string(i));
        ASSERT_LE(BufferLog.size(), MassimoBufferLog) << i;
    }
    // Trimming drops whole oldest lines but keeps more than half the limit.
    EXPECT_GT(BufferLog.size(), MassimoBufferLog / 2);
    // Whole lines only: the first starts with its stamp.
    EXPECT_EQ(BufferLog.substr(6, 4), ":  x");
    EXPECT_EQ(BufferLog.substr(BufferLog.size() - 6), "2999\r\n");

    // Once the file can be written it gets them all at once.
    Disco.clear();
    PrimaParte = 0;
    // Starting at 1 sends AccodaInParte straight to its full-write path.
    Scritture = 1;
    AccodaFileLog = AccodaInParte;
    const std::string attesi = BufferLog;
    StampaLog("last");
    EXPECT_TRUE(BufferLog.empty());
    // "last" is at 5.000 (2000 plus 3000 ms), and its write carries everything held in the buffer.
    EXPECT_EQ(Disco, attesi + " 5.000:  last\r\n");
}

// With no game running, a failed write raises a message box that Osservatore records; writes at
// 2000, 4000 and 6000 ms plus a forced one all fail, yet one box is shown and
// AvvisoLogNonScrivibile stays set.
TEST_F(LogTest, AnUnwritableStoreFolderIsToldOnce) {
    ProcessoGioco.hProcess = nullptr;
    AvvisoLogNonScrivibile = false;
    PercorsoFileLog = store / "missing\\media_log.txt";
    Osservatore osservatore(store.Percorso(), "OK", 2, GetCurrentProcessId());
    for (int i = 0; i < 3; ++i) {
        ClockAdvance(2000);
        StampaLog("line " + std::to_string(i));
    }
    EXPECT_FALSE(ScriviBufferLog(true));
    const std::vector<BoxRegistrato> boxes = osservatore.Boxes();
    ProcessoGioco.hProcess = reinterpret_cast<void*>(1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].testo, "The log file cannot be written: " + PercorsoFileLog);
    EXPECT_TRUE(AvvisoLogNonScrivibile);
    AvvisoLogNonScrivibile = false;
    EXPECT_EQ(BufferLog, " 2.000:  line 0\r\n 4.000:  line 1\r\n 6.000:  line 2\r\n");
}

}  // namespace
