// Scrivane between the game stand-in and the test in the main program's role.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/process/LoggerFixture.h"

namespace {

using namespace loggertest;

using enum LoggerFase;

// The values a test expects of one record, in the order ConfrontaRecord checks them. The tick is
// left out because a test can only require it to be nonzero and not earlier than the tick before
// it.
struct Atteso {
    LoggerFase fasi;
    uint8_t cd, livello, codice;
    int16_t x, y;
};

// Checks the count first with an ASSERT, so the loop never indexes past the shorter vector. Then
// it compares each field, naming the record's index in any failure.
void ConfrontaRecord(const std::vector<LoggerStructure>& record, const std::vector<Atteso>& attesi) {
    ASSERT_EQ(record.size(), attesi.size());
    // Starts at 0, so the first record's tick is only checked against zero.
    uint32_t tickPrima = 0;
    for (size_t i = 0; i < attesi.size(); ++i) {
        const LoggerStructure& r = record[i];
        const Atteso& a = attesi[i];
        EXPECT_EQ(r.Fasi, a.fasi) << "record " << i;
        EXPECT_EQ(r.CdTrack, a.cd) << "record " << i;
        EXPECT_EQ(r.Livello, a.livello) << "record " << i;
        EXPECT_EQ(r.Codice, a.codice) << "record " << i;
        EXPECT_EQ(r.ValoreX, a.x) << "record " << i;
        EXPECT_EQ(r.ValoreY, a.y) << "record " << i;
        EXPECT_NE(r.TickEvento, 0u) << "record " << i;
        // The difference is taken unsigned and then read as signed, so a tick counter that wraps
        // still counts as forward. For example, 0xFFFFFFF0 followed by 0x10 gives 0x20, which is
        // +32 and passes; a real step back of 5 gives -5 and fails.
        EXPECT_GE(static_cast<int32_t>(r.TickEvento - tickPrima), 0) << "record " << i;
        tickPrima = r.TickEvento;
    }
}

// Short aliases that keep each row of the expected tables on one line.
constexpr uint8_t N = NessunValore;
constexpr LoggerFase CW = CreatedWindow;

const char* const ScriptPartita =
    "waitlogger 10000\n"
    "log do_boot_screen\n"
    "log TIME_Init\n"
    "log SetDisplayMode - 640x480x16\n"
    "open data\\title.tr4\n"
    "log S_LoadLevelFile\n"
    "log DXCreateSurface\n"
    "log FileOpen - DATA\\TITLE.TR4\n"
    "log CreateD3DLights\n"
    "close data\\title.tr4\n"
    "play 97\n"
    "log Playing audio\\   097.wav  \n"
    "log Playing audio\\097.wav\n"
    "log some text the logger does not know\n"
    "open data\\level1.tr4\n"
    "log S_LoadLevelFile\n"
    "log FileOpen - DATA\\unknown.tr4\n"
    "log FileOpen - DATA\\level1.tr4\n"
    "log CreateD3DLights\n"
    "close data\\level1.tr4\n"
    "play 3\n"
    "log Playing audio\\003.wav\n"
    "log DXCreateSurface\n"
    "log Released Mono Screen\n"
    "log HangGameThread\n"
    "log WM_ACTIVE\n"
    "log HangGameThread\n"
    "log Game Thread Resumed\n"
    "log KA_ALTENTER\n"
    "log HangGameThread\n"
    "log DXCreate: Windowed Mode\n"
    "log w 800 h 600\n"
    "log DXMove : x 10 y 20\n"
    "log CreateD3DLights\n"
    "log DXCreate: Windowed Mode\n"
    "log Playing audio\\005.wav\n"
    "log SetDisplayMode - 640x480x16\n"
    "log Already In Scene\n"
    "log Already In Scene\n"
    "log Playing audio\\250.wav\n"
    "log Playing audio\\004.wav\n"
    "stop\n"
    "log WinClose\n"
    "log never sent\n";

// Level bytes follow the order of the list SetUp writes: title.tr4 is 0 and level1.tr4 is 1.
// FileOpen of unknown.tr4 identifies no level, so level1 is only identified after the FileOpen
// that names it. N marks a field with no value yet, and CW stays in every phase until the logger
// aborts.
const std::vector<Atteso> RecordPartita = {
    {CW, N, N, BootScreen, 0, 0},
    {CW, N, N, Time_Init, 0, 0},
    {CW, N, N, GetVideoExclusive, 640, 480},
    {CW | LoadingLevel, N, N, PreLoading, 640, 480},
    {CW | LoadingLevel, N, 0, LoadingLevelIdentified, 640, 480},
    {CW, N, 0, EndLoading, 640, 480},
    {CW, 97, 0, StartCDSound, 640, 480},
    {CW | LoadingLevel, N, N, PreLoading, 640, 480},
    {CW | LoadingLevel, N, 1, LoadingLevelIdentified, 640, 480},
    {CW, N, 1, EndLoading, 640, 480},
    {CW, 3, 1, StartCDSound, 640, 480},
    {CW | Inventory, 3, 1, StartInventory, 640, 480},
    {CW, 3, 1, EndInventory, 640, 480},
    {CW | HangGame, 3, 1, HangGameEvent, 640, 480},
    {CW, 3, 1, ResumeGame, 640, 480},
    {CW | HangGame, 3, 1, HangGameEvent, 640, 480},
    {CW, 3, 1, ResumeGame, 640, 480},
    {CW | ChangingMode, 3, 1, StartChangeMode, 640, 480},
    {CW | ChangingMode | SharedMode, 3, 1, GetVideoShared, 800, 600},
    {CW | ChangingMode | SharedMode, 3, 1, MovedWindow, 10, 20},
    {CW | SharedMode, 3, 1, EndChangeMode, 10, 20},
    // The text after a pending windowed mode is not searched for fragments.
    {CW, 3, 1, GetVideoExclusive, 640, 480},
    {CW, 3, 1, AlreadyInScene, 640, 480},
    // Track 250 is beyond what a record may carry: ignored.
    {CW, 4, 1, StartCDSound, 640, 480},
    {ABORT_LOG, N, N, EndGame, 640, 480},
    // The logger's own last record.
    {ABORT_LOG, N, N, EventoNullo, 640, 480},
};

class LoggerChain : public testing::Test {
protected:
    // Writes the level list with the current tick as its base time. It also writes the data and
    // audio files that ScriptPartita opens and plays.
    void SetUp() override {
        c.ScriviLivelli({"title.tr4", "level1.tr4", "level2.tr4"}, GetTickCount());
        ScriviFileProva(c.trle / "data\\title.tr4", "t");
        ScriviFileProva(c.trle / "data\\level1.tr4", "1");
        ScriviFileProva(c.trle / "audio\\097.wav", "a");
        ScriviFileProva(c.trle / "audio\\003.wav", "a");
    }
    CatenaLogger c;
};

TEST_F(LoggerChain, AGameIsFollowedRecordByRecordAndTheLoggerEndsAfterWinClose) {
    // The handshake must be answered before the game starts. ReceivedCount moves from 0 to 1 only
    // after CmdSendReceived.
    ASSERT_TRUE(c.AvviaLogger());
    // Handshake.
    EXPECT_EQ(c.vista->ReceivedCount, 0u);
    c.Comando(CmdSendReceived);
    EXPECT_EQ(c.vista->ReceivedCount, 1u);
    ASSERT_TRUE(c.AvviaGioco(ScriptPartita));
    // The game must end by itself first; the logger is then expected to end once WinClose has
    // passed.
    EXPECT_EQ(c.gioco.Attendi(30000), 0);
    EXPECT_EQ(c.logger.Attendi(15000), 0);
    ConfrontaRecord(c.Record(), RecordPartita);

    const std::string gioco = c.LogGioco();
    EXPECT_EQ(gioco.find("never sent"), std::string::npos);
    EXPECT_NE(gioco.find("open data\\level1.tr4\n"), std::string::npos);
    EXPECT_NE(gioco.find("play audio\\097.wav\n"), std::string::npos);

    // The log stops once the first real level has loaded.
    const std::string log = c.LogLogger();
    EXPECT_TRUE(HaRiga(log, "do_boot_screen"));
    EXPECT_TRUE(HaRiga(log, "LOGGER: Sent 1 structures"));
    EXPECT_TRUE(HaRiga(log, "LOGGER: Reached end loading of first level different than title. Suspend logging "
                            "operations"));
    // After the suspension no later game line reaches the plain log, including the closing
    // WinClose.
    EXPECT_FALSE(HaRiga(log, "Released Mono Screen"));
    EXPECT_FALSE(HaRiga(log, "WinClose"));
}

TEST_F(LoggerChain, TheExtendedLogKeepsEveryLineWithItsStamp) {
    // Rewrites Logger.bin with a base time 5000 ms in the past, so the first stamp must be at
    // least 5000. The 60000 bound only allows for a slow machine.
    c.ScriviLivelli({"title.tr4", "level1.tr4"}, GetTickCount() - 5000);
    ASSERT_TRUE(c.AvviaLogger("-L"));
    ASSERT_TRUE(c.AvviaGioco(ScriptPartita));
    EXPECT_EQ(c.gioco.Attendi(30000), 0);
    EXPECT_EQ(c.logger.Attendi(15000), 0);
    const std::string log = c.LogLogger();
    for (const char* riga :
         {"LOGGER: Found command line option: -L. Enable extended log", "LOGGER: Load sound effects",
          "WinClose", "LOGGER: Detected WinClose with empty cache: PostQuimessage() for logger",
          "LOGGER: Logger quits: send ABORT_LOG structure to media module", "LOGGER: Released 1 views of tomb map file",
          "LOGGER: WARNING: CD track out of range ignored: 250", "some text the logger does not know"})
        EXPECT_TRUE(HaRiga(log, riga)) << riga;
    EXPECT_FALSE(HaRiga(log, "LOGGER: Reached end loading of first level different than title. Suspend logging "
                             "operations"));
    // Stamps count from the base time of Logger.bin, in 7 characters.
    const size_t boot = log.find(": do_boot_screen\r\n");
    ASSERT_NE(boot, std::string::npos);
    ASSERT_GE(boot, 7u);
    const long ms = std::strtol(log.substr(boot - 7, 7).c_str(), nullptr, 10);
    EXPECT_GE(ms, 5000);
    EXPECT_LT(ms, 60000);
    // The line starts right at the stamp. With boot at 100, the stamp fills 93–99 and the previous
    // "\r\n" sits at 91–92, which is boot - 9.
    EXPECT_EQ(log.rfind("\r\n", boot), boot - 9);
    // The extended log opens at offset 0 with the tab-led header of its buffer write.
    EXPECT_EQ(log.find("\tLOGGER: ---------------- Write buffer log on disk -----------------\r\n"), 0u);
}

TEST_F(LoggerChain, AFullMapKeepsRecordsInTheCacheUntilTheMapIsCleared) {
    ASSERT_TRUE(c.AvviaLogger());
    // Every message toggles the hang, so every message is a record.
    constexpr int Messaggi = static_cast<int>(MaxStrutture) + 100 + 3;
    std::string script = "waitlogger 10000\n";
    // Odd messages send HangGameThread and even ones WM_ACTIVE. Each one toggles the hang, so
    // record 0 is a hang, record 1 a resume, and so on.
    for (int i = 1; i <= Messaggi; ++i) script += (i % 2) ? "log HangGameThread\n" : "log WM_ACTIVE\n";
    script += "title done\nstay\nwait 30000\n";
    ASSERT_TRUE(c.AvviaGioco(script));
    // "title done" marks that every message has been sent. The long bound allows for thousands of
    // messages.
    ASSERT_TRUE(c.GiocoHaScritto("title done", 120000));

    ASSERT_EQ(c.Conteggio(), MaxStrutture);
    const auto pieni = c.Record();
    for (uint32_t i = 0; i < MaxStrutture; ++i) {
        const bool appeso = i % 2 == 0;
        ASSERT_EQ(pieni[i].Codice, appeso ? HangGameEvent : ResumeGame) << i;
        // No display mode or window line came before, so the phase holds HangGame or nothing at
        // all.
        ASSERT_EQ(pieni[i].Fasi, appeso ? HangGame : LoggerFase{}) << i;
    }

    // 100 records waited in the cache, the 101st reset it with code 18.
    PostMessageA(c.finestra, MessaggioComando, CmdClearMapping, 0);
    // The clear hands the cached records over; the test waits until the count has moved off the
    // full value.
    ASSERT_TRUE(AttendiStato([&] { return c.Conteggio() != MaxStrutture; }));
    ConfrontaRecord(c.Record(), {{LoggerFase{}, N, N, OverflowBuffer, 0, 0},
                                 {HangGame, N, N, HangGameEvent, 0, 0},
                                 {LoggerFase{}, N, N, ResumeGame, 0, 0}});

    // WM_CLOSE ends the logger with code 21.
    PostMessageA(c.finestra, WM_CLOSE, 0, 0);
    EXPECT_EQ(c.logger.Attendi(10000), 0);
    // The three cached records plus the WM_CLOSE record, which sits at index 3 with ABORT_LOG.
    ASSERT_EQ(c.Conteggio(), 4u);
    EXPECT_EQ(c.vista->Structures[3].Codice, ReceivedWMClose);
    EXPECT_EQ(c.vista->Structures[3].Fasi, ABORT_LOG);
    const std::string log = c.LogLogger();
    for (const char* riga : {"LOGGER: WARNING: Swap map file is full, cann't send any structure",
                             "LOGGER: WARNING, overflow in cache Buffer: reset cache",
                             "LOGGER: Received message WM_USER:7 Clear media mapping file and write cached structures",
                             "LOGGER: Sent 3 structures", "LOGGER: Received message WM_CLOSE: destroywindow"})
        EXPECT_TRUE(HaRiga(log, riga)) << riga;
}

TEST_F(LoggerChain, TheDeathOfTheMainProgramEndsTheGameAndTheLogger) {
    // A stand-in main program: a second game stand-in that only waits.
    CartellaProva principale("main");
    CopyFileA((CartellaProgrammi() + "\\GameSim.exe").c_str(), (principale / "main.exe").c_str(), FALSE);
    ScriviFileProva(principale / "gamesim.txt", "stay\nwait 60000\n");
    ProcessoProva modulo;
    ASSERT_TRUE(AvviaProva(modulo, principale / "main.exe", "", principale.Percorso()));

    ASSERT_TRUE(c.AvviaLogger());
    // The handle is duplicated into the logger's process, because a handle from this test means
    // nothing there.
    c.Comando(CmdMediaModuleHandle, reinterpret_cast<LPARAM>(c.DuplicaNelLogger(modulo.handle)));
    // The game's next message comes once the main program is gone; the
    // long wait after it is only a bound, which the logger's kill ends.
    const std::string morto = "LoggerChainPrincipaleMorto" + std::to_string(GetCurrentProcessId());
    // The name carries this process's id, so concurrent test runs never share the event.
    HANDLE principaleMorto = CreateEventA(nullptr, FALSE, FALSE, morto.c_str());
    ASSERT_NE(principaleMorto, nullptr);
    ASSERT_TRUE(c.AvviaGioco("waitlogger 10000\nlog do_boot_screen\ntitle booted\nwaitevent " + morto +
                             " 60000\nlog Playing audio\\003.wav\nwait 20000\nlog WinClose\n"));
    ASSERT_TRUE(c.GiocoHaScritto("title booted"));
    // Without the game's handle the logger could not end it, and "Terminate tomb raider process"
    // would not appear.
    c.Comando(CmdTombProcessHandle, reinterpret_cast<LPARAM>(c.DuplicaNelLogger(c.gioco.handle)));
    // The main program is ended before the game is released. This ensures the game's next message,
    // the 003.wav line, arrives only after it is gone.
    modulo.Termina();
    SetEvent(principaleMorto);

    // The game's next message finds the main program gone.
    EXPECT_EQ(c.gioco.Attendi(20000), 0);
    CloseHandle(principaleMorto);
    EXPECT_EQ(c.logger.Attendi(10000), 0);
    EXPECT_EQ(c.LogGioco().find("exit "), std::string::npos) << "the game was ended from outside";
    // Only the boot screen came before the death. The logger then closes with its own EventoNullo,
    // and no display mode was ever set, so x and y stay 0.
    ConfrontaRecord(c.Record(), {{CW, N, N, BootScreen, 0, 0}, {ABORT_LOG, N, N, EventoNullo, 0, 0}});
    const std::string log = c.LogLogger();
    EXPECT_NE(log.find("\t:LOGGER: WARNING: media module had abnormal termination: restore windows settings\r\n"),
              std::string::npos);
    EXPECT_TRUE(HaRiga(log, "LOGGER: Terminate tomb raider process"));
    EXPECT_TRUE(HaRiga(log, "LOGGER: Received process handle of tomb raider"));
}

TEST_F(LoggerChain, WithoutLoggerBinTheLoggerEndsAtOnceWithoutWindow) {
    DeleteFileA((c.trle / "Logger.bin").c_str());
    ASSERT_TRUE(AvviaProva(c.logger, c.trle / "Scrivane.exe", "", c.trle.Percorso()));
    EXPECT_EQ(c.logger.Attendi(15000), 0);
    // A logger that refuses to start never creates its window class and title.
    EXPECT_EQ(FindWindowA(ClasseLogger, TitoloLogger), nullptr);
    const std::string log = c.LogLogger();
    EXPECT_TRUE(HaRiga(log, "LOGGER: ERROR: not found logger file in: " + (c.trle / "Logger.bin")));
    EXPECT_TRUE(HaRiga(log, "LOGGER: Error in logger: send ABORT_LOG structure to media module"));
}

TEST_F(LoggerChain, ADamagedLoggerBinIsRefused) {
    // Keeps only the first 82 bytes of a valid two-level Logger.bin.
    ScriviFileProva(c.trle / "Logger.bin", LoggerBinAMano({"a.tr4", "b.tr4"}, 0).substr(0, 8 + 64 + 10));
    ASSERT_TRUE(AvviaProva(c.logger, c.trle / "Scrivane.exe", "", c.trle.Percorso()));
    EXPECT_EQ(c.logger.Attendi(15000), 0);
    EXPECT_NE(c.LogLogger().find("LOGGER: ERROR: damaged logger file "), std::string::npos);
}

// The test writes the game's messages itself, to reach the edges.
class LoggerMessages : public LoggerChain {
protected:
    // Starts the logger with -L so every line is logged, then maps the game's message area by
    // name. This lets the test write messages straight into it.
    void SetUp() override {
        LoggerChain::SetUp();
        ASSERT_TRUE(c.AvviaLogger("-L"));
        tomb = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, NomeMappaTomb);
        ASSERT_NE(tomb, nullptr);
        testo = static_cast<char*>(MapViewOfFile(tomb, FILE_MAP_ALL_ACCESS, 0, 0, DimensioneMappaTomb));
        ASSERT_NE(testo, nullptr);
    }
    // Either handle may still be null if an ASSERT in SetUp stopped early.
    void TearDown() override {
        if (testo) UnmapViewOfFile(testo);
        if (tomb) CloseHandle(tomb);
    }
    // Writes a record at <pos>; the offset past it.
    uint32_t Scrivi(uint32_t pos, const std::string& messaggio) {
        // The message layout is a 7 byte, the text, then its NUL. For example, "do_boot_screen"
        // (14 characters) at 0 fills bytes 0–15 and the call returns 16.
        testo[pos] = 7;
        std::memcpy(testo + pos + 1, messaggio.c_str(), messaggio.size() + 1);
        return pos + static_cast<uint32_t>(messaggio.size()) + 2;
    }
    void Segnala(uint32_t fine) {
        DWORD_PTR r;
        // The end offset travels in lParam of WM_NULL. SendMessageTimeout returns only once the
        // window procedure has handled it, so the records are already written when a test reads
        // them.
        ASSERT_TRUE(SendMessageTimeoutA(c.finestra, WM_NULL, 0, fine, SMTO_NORMAL, 60000, &r));
    }
    HANDLE tomb = nullptr;
    char* testo = nullptr;
};

TEST_F(LoggerMessages, OffsetsOutsideTheMapAndZeroAreIgnored) {
    uint32_t fine = Scrivi(0, "do_boot_screen");
    Segnala(fine);
    ASSERT_EQ(c.Conteggio(), 1u);
    // 0 is no wrap, and nothing past the map is ever read.
    Segnala(0);
    Segnala(DimensioneMappaTomb + 1);
    Segnala(0xFFFFFFFF);
    // A message without its NUL at the very end of the map stops there.
    std::memset(testo + DimensioneMappaTomb - 20, 'x', 20);
    testo[DimensioneMappaTomb - 21] = 0;
    Segnala(DimensioneMappaTomb);
    // Goes on from 16; "TIME_Init" ends at 16 + 9 + 2 = 27.
    fine = Scrivi(fine, "TIME_Init");
    Segnala(fine);
    // An offset below the last one reads again from 0.
    Scrivi(0, "KA_ALTENTER");
    // 13 ends "KA_ALTENTER" (11 + 2) and is below 27, so the logger reads again from 0.
    // KA_ALTENTER gives StartChangeMode, as in RecordPartita.
    Segnala(13);
    c.Comando(CmdSendReceived);
    EXPECT_EQ(c.vista->ReceivedCount, 1u) << "the logger still answers";
    const auto r = c.Record();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].Codice, BootScreen);
    EXPECT_EQ(r[1].Codice, Time_Init);
    EXPECT_EQ(r[2].Codice, StartChangeMode);
    c.Comando(CmdWriteLog);
    const std::string log = c.LogLogger();
    EXPECT_NE(log.find("game message offset out of the map file ignored"), std::string::npos);
}

TEST_F(LoggerMessages, ALongJumpResynchronisesOnTheLastMessages) {
    uint32_t pos = 0;
    // Each "HangGameThread" takes 16 bytes, so the last message ends at 1616. That is far past the
    // logger's last offset of 0.
    for (int i = 0; i < 100; ++i) pos = Scrivi(pos, "HangGameThread");
    pos = Scrivi(pos, "do_boot_screen");
    Segnala(pos);
    // Only the messages in the last 200 bytes were read: the hang before them is lost.
    const auto r = c.Record();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].Codice, HangGameEvent);
    EXPECT_EQ(r[1].Codice, BootScreen);
    c.Comando(CmdWriteLog);
    EXPECT_TRUE(HaRiga(c.LogLogger(), "LOGGER: WARNING: too long tomb mexage. probably logger lost many previous "
                                      "mexages: reset starting by last tomb4 message"));
}

TEST_F(LoggerMessages, CommandsOfTheMainProgram) {
    uint32_t pos = Scrivi(0, "do_boot_screen");
    Segnala(pos);
    // Command 2 changes the phase without a record; the next record carries it.
    c.Comando(CmdSetPhase, static_cast<LPARAM>(CreatedWindow | Inventory));
    EXPECT_EQ(c.Conteggio(), 1u);
    pos = Scrivi(pos, "Released Mono Screen");
    Segnala(pos);
    ASSERT_EQ(c.Conteggio(), 2u);
    EXPECT_EQ(c.vista->Structures[1].Codice, EndInventory);
    EXPECT_EQ(c.vista->Structures[1].Fasi, CreatedWindow);

    c.Comando(CmdExtendedLog);
    // 12 and -1 must be refused as out of range. 3 is in range, but effect3.wav does not exist
    // here.
    c.Comando(CmdPlayEffect, 12);
    c.Comando(CmdPlayEffect, -1);
    c.Comando(CmdPlayEffect, 3);
    c.Comando(CmdStopSounds);
    std::string percorso = c.trle / "missing.wav";
    // Spaces fill the field after the path's NUL, so only the text before the NUL may count.
    std::memset(c.vista->SpecialSoundPath, ' ', 255);
    std::memcpy(c.vista->SpecialSoundPath, percorso.c_str(), percorso.size() + 1);
    c.Comando(CmdPlaySpecialSound, 1);
    c.Comando(CmdPlaySpecialSound, 0);
    // A path without its NUL is read only inside its field.
    std::memset(c.vista->SpecialSoundPath, 'z', 256);
    c.Comando(CmdPlaySpecialSound, 0);
    // Nothing is cached at this point, which gives the "No structure in chache to send" line.
    c.Comando(CmdSendCache);
    c.Comando(CmdWriteLog);
    const std::string log = c.LogLogger();
    for (const std::string& riga : std::vector<std::string>{
             "LOGGER: Received message WM_USER:2 Set new phase value with 0x 9 value",
          "LOGGER: Received message WM_USER:3 Enable extended log [L+G]",
          "LOGGER: ERROR: sound effect number to play out of range: 12",
          "LOGGER: ERROR: sound effect number to play out of range: -1", "LOGGER: Play special sound:" + percorso,
          "LOGGER: Already loaded!", "LOGGER: Error trying to load special sound",
          "LOGGER: Play special sound:" + std::string(256, 'z'), "LOGGER: No structure in chache to send",
          "LOGGER: Received message WM_USER:4 write buffer log on disk"})
        EXPECT_TRUE(HaRiga(log, riga)) << riga;
    // Without an audio device the logger says so and runs on; with one, effect 3 is missing here.
    EXPECT_TRUE(HaRiga(log, "LOGGER: ERROR truing to create DirectSound object") ||
                HaRiga(log, "LOGGER: Error loading sound: " + c.trle.Percorso() + "\\effect3.wav"));

    c.Comando(CmdCloseLogger);
    EXPECT_EQ(c.logger.Attendi(10000), 0);
    // Closing leaves the logger's own EventoNullo as the last record, with ABORT_LOG.
    EXPECT_EQ(c.vista->Structures[c.Conteggio() - 1].Codice, EventoNullo);
    EXPECT_EQ(c.vista->Structures[c.Conteggio() - 1].Fasi, ABORT_LOG);
}

}  // namespace

namespace {

std::string WavAMano() {
    // Little-endian 32-bit field, as WAV headers store it.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    std::string campioni(2205, '\x80');  // 0.2 s of silence, 8 bit mono 11025 Hz
    campioni += '\0';                    // pad to even
    // RIFF size 2242 covers "WAVE", the 24-byte fmt chunk, the 8-byte data header and the 2206
    // padded sample bytes. The format is PCM, mono, 11025 Hz, 11025 bytes a second, block 1, 8
    // bits. The data size 2205 excludes the pad byte.
    return "RIFF" + u32(4 + 24 + 8 + 2206) + "WAVE" + "fmt " + u32(16) + std::string("\x01\x00\x01\x00", 4) +
           u32(11025) + u32(11025) + std::string("\x01\x00\x08\x00", 4) + "data" + u32(2205) + campioni;
}

TEST_F(LoggerChain, SoundEffectsLoadOrTheLoggerRunsOnWithoutThem) {
    ScriviFileProva(c.trle / "effect0.wav", WavAMano());
    // Cut at 60 bytes: the 44-byte header survives, but the data chunk holds 16 of its 2205
    // claimed bytes.
    ScriviFileProva(c.trle / "effect1.wav", WavAMano().substr(0, 60));
    ScriviFileProva(c.trle / "special.wav", WavAMano());
    ASSERT_TRUE(c.AvviaLogger("-L"));
    c.Comando(CmdPlayEffect, 0);
    // Effect 0 is played twice, so a second request for the same sound is also exercised.
    c.Comando(CmdPlayEffect, 0);
    c.Comando(CmdPlayEffect, 1);
    const std::string speciale = c.trle / "special.wav";
    std::memset(c.vista->SpecialSoundPath, ' ', 255);
    std::memcpy(c.vista->SpecialSoundPath, speciale.c_str(), speciale.size() + 1);
    c.Comando(CmdPlaySpecialSound, 1);
    // The second request for the same special sound gives "Already loaded!".
    c.Comando(CmdPlaySpecialSound, 1);
    c.Comando(CmdStopSounds);
    c.Comando(CmdSendReceived);
    EXPECT_EQ(c.vista->ReceivedCount, 1u);
    c.Comando(CmdWriteLog);
    const std::string log = c.LogLogger();
    EXPECT_TRUE(HaRiga(log, "LOGGER: Play special sound:" + speciale));
    EXPECT_TRUE(HaRiga(log, "LOGGER: Already loaded!"));
    // Without an audio device the logger says so and runs on; with one, the files decide.
    if (HaRiga(log, "LOGGER: ERROR truing to create DirectSound object")) {
        // No audio device: every sound request ends quietly.
        EXPECT_TRUE(HaRiga(log, "LOGGER: Error trying to load special sound"));
    } else {
        EXPECT_FALSE(HaRiga(log, "LOGGER: Error loading sound: " + (c.trle / "effect0.wav")));
        EXPECT_TRUE(HaRiga(log, "LOGGER: ERROR parsing chunks of wav sound file: " + (c.trle / "effect1.wav")));
        EXPECT_TRUE(HaRiga(log, "LOGGER: Error loading sound: " + (c.trle / "effect1.wav")));
        // No effect11.wav is written, so its open must fail.
        EXPECT_TRUE(HaRiga(log, "LOGGER: ERROR opening wav sound file: " + (c.trle / "effect11.wav")));
        EXPECT_FALSE(HaRiga(log, "LOGGER: Error trying to load special sound"));
    }
    c.Comando(CmdCloseLogger);
    EXPECT_EQ(c.logger.Attendi(10000), 0);
}

// The logger with a device that opens only when the test lets it: the
// handshake is answered while the device has not even been asked for, and
// once the main program has handed over its process handle the sounds load
// and play, each with its error line.
TEST_F(LoggerChain, TheHandshakeWaitsOnNoSoundDeviceAndTheSoundsStillPlay) {
    // Replaces the logger with a build whose sound device opens only when the event named from the
    // logger's process id is set.
    ASSERT_TRUE(CopyFileA((CartellaProgrammi() + "\\ScrivaneSuono.exe").c_str(), (c.trle / "Scrivane.exe").c_str(),
                          FALSE));
    ScriviFileProva(c.trle / "effect0.wav", WavAMano());
    ASSERT_TRUE(c.AvviaLogger("-L"));
    const std::string nome = "ScrivaneSuono_" + std::to_string(GetProcessId(c.logger.handle));
    // The event is manual-reset, so once set it stays set for every later open.
    HANDLE sblocca = CreateEventA(nullptr, TRUE, FALSE, nome.c_str());
    ASSERT_NE(sblocca, nullptr);

    DWORD_PTR risultato = 0;
    // The handshake must come back within 10 s while the event is still unset. The empty sound log
    // shows the device was never opened by then.
    EXPECT_NE(SendMessageTimeoutA(c.finestra, MessaggioComando, CmdSendReceived, 0, SMTO_NORMAL, 10000, &risultato),
              0)
        << "the handshake waited on the sound device";
    EXPECT_EQ(c.vista->ReceivedCount, 1u);
    EXPECT_EQ(LeggiFileProva(c.trle / "suono_log.txt"), "");

    SetEvent(sblocca);
    // Unblocking first, then handing over this process as the main program, is what lets the
    // sounds load.
    c.Comando(CmdMediaModuleHandle, reinterpret_cast<LPARAM>(c.DuplicaNelLogger(GetCurrentProcess())));
    c.Comando(CmdPlayEffect, 0);
    c.Comando(CmdPlayEffect, 1);
    c.Comando(CmdWriteLog);
    // One open, and one play of effect0's 2205 bytes. Effect 1 has no file here, so it only adds
    // error lines.
    EXPECT_EQ(LeggiFileProva(c.trle / "suono_log.txt"), "open\nplay 2205\n");
    const std::string log = c.LogLogger();
    const size_t handshake = log.find("LOGGER: Received message WM_USER:1 Send 'received' code");
    const size_t suoni = log.find("LOGGER: Load sound effects");
    ASSERT_NE(handshake, std::string::npos);
    ASSERT_NE(suoni, std::string::npos);
    // The handshake's line must come before the load of the sound effects.
    EXPECT_LT(handshake, suoni);
    EXPECT_TRUE(HaRiga(log, "LOGGER: ERROR opening wav sound file: " + (c.trle / "effect1.wav")));
    EXPECT_TRUE(HaRiga(log, "LOGGER: Error loading sound: " + (c.trle / "effect1.wav")));
    c.Comando(CmdCloseLogger);
    EXPECT_EQ(c.logger.Attendi(10000), 0);
    CloseHandle(sblocca);
}

}  // namespace

namespace {

TEST_F(LoggerMessages, TheHiddenWindowItsResourcesAndItsExitCommand) {
    EXPECT_FALSE(IsWindowVisible(c.finestra));
    HMODULE immagine = LoadLibraryExA((c.trle / "Scrivane.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(immagine, nullptr);
    char testo[101] = {};
    // Reads the logger's string, icon and menu resources straight from its image without running
    // it.
    LoadStringA(immagine, 103, testo, sizeof testo);
    EXPECT_STREQ(testo, "DBLog Server");
    LoadStringA(immagine, 109, testo, sizeof testo);
    EXPECT_STREQ(testo, "DBLogWindowClass");
    EXPECT_NE(FindResourceA(immagine, MAKEINTRESOURCEA(107), reinterpret_cast<LPCSTR>(RT_GROUP_ICON)), nullptr);
    EXPECT_NE(FindResourceA(immagine, MAKEINTRESOURCEA(108), reinterpret_cast<LPCSTR>(RT_GROUP_ICON)), nullptr);
    HMENU menu = LoadMenuA(immagine, MAKEINTRESOURCEA(109));
    ASSERT_NE(menu, nullptr);
    GetMenuStringA(menu, 0, testo, sizeof testo, MF_BYPOSITION);
    EXPECT_STREQ(testo, "&File");
    GetMenuStringA(GetSubMenu(menu, 0), 105, testo, sizeof testo, MF_BYCOMMAND);
    EXPECT_STREQ(testo, "E&xit");
    DestroyMenu(menu);
    FreeLibrary(immagine);
    // Menu command 105 is the "E&xit" item checked above. The exit leaves exactly one record, the
    // logger's own EventoNullo with ABORT_LOG.
    PostMessageA(c.finestra, WM_COMMAND, 105, 0);
    EXPECT_EQ(c.logger.Attendi(10000), 0);
    ASSERT_EQ(c.Conteggio(), 1u);
    EXPECT_EQ(c.vista->Structures[0].Codice, EventoNullo);
    EXPECT_EQ(c.vista->Structures[0].Fasi, ABORT_LOG);
    EXPECT_TRUE(HaRiga(c.LogLogger(), "LOGGER: Logger quits: send ABORT_LOG structure to media module"));
}

}  // namespace
