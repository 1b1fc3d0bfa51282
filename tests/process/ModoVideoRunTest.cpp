// A windowed level on a desktop of another size: the run switches the
// display to the level's size, at 32 bits or else at 16, and gives the
// desktop's mode back at its end, also after the game crashed; when the
// program itself dies, the logger gives it back. Wine's
// virtual display offers one mode, so the run gets a desktop of the test's
// own that offers others and records every change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/process/GameRunFolder.h"
#include "tests/support/TestProcesses.h"
#include "tests/support/TestWaits.h"

namespace {

class ModoVideoRun : public CartellaRun {};

// The game ends, or crashes, once the run's timer follows it.
std::string EventoTick() { return "ModoVideoTick" + std::to_string(GetCurrentProcessId()); }
std::string ScriptFinestra() {
    return "boot 1024 768\nload title.tr4 300\ncd 97\nload level1.tr4 300\ncd 3\ncheckpoint " + EventoTick() +
           " 60000\nquit\n";
}

TEST_F(ModoVideoRun, TheLevelsSizeForTheRunAndTheDesktopsModeBack) {
    struct Caso {
        const char* nome;
        std::string modi;    // the desktop's 1280 x 1024 x 32 besides the modes of schermo.txt
        std::string script;  // the game's
        std::vector<std::string> cambi;   // the mode changes, in order
        std::vector<std::string> righe;   // lines the log must hold
        bool cambiato;                    // the run changed the mode and gives it back
    };
    const char* const Serve = "Shared mode: it's necessary change windows resolution to: 1024 x 768";
    const char* const Avviso32 = "WARNING: error switching Windows resolution to 1024x76832 bits";
    const char* const Avviso16 = "WARNING: error switching Windows resolution to 1024x76816 bits";
    // A change the driver refuses (DISP_CHANGE_FAILED), and one that asks
    // for a restart (DISP_CHANGE_RESTART): neither is a full success.
    const std::vector<Caso> casi = {
        {"32 bits", "mode 1024 768 16\nmode 1024 768 32\n", ScriptFinestra(), {"mode 1024x768x32"},
         {Serve, "Set Windows screen resolution to 1024x768x32 bits "}, true},
        {"32 bits refused, 16 bits, the game crashes", "mode 1024 768 32 -1\nmode 1024 768 16\n",
         "boot 1024 768\nload title.tr4 300\ncd 97\ncheckpoint " + EventoTick() + " 60000\ncrash\n", {"mode 1024x768x32", "mode 1024x768x16"},
         {Serve, Avviso32, "Set Windows screen resolution to 1024x768x16 bits ",
          "WARNING: Tomb raider aborted (abnormal termination)"},
         true},
        {"only 16 bits offered", "mode 1024 768 16\n", ScriptFinestra(), {"mode 1024x768x16"},
         {Serve, Avviso32, "Set Windows screen resolution to 1024x768x16 bits "}, true},
        {"no mode of the level's size", "mode 1024 768 16 1\n", ScriptFinestra(), {"mode 1024x768x16"},
         {Serve, Avviso32, Avviso16, "ERROR: it's not possible set windows resolution to 1024 x 768"}, false},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        RimuoviAlbero(trle.Percorso());
        CreateDirectoryA(trle.Percorso().c_str(), nullptr);
        OpzioniCartellaGioco opzioni;
        opzioni.condiviso = true;
        opzioni.scriptGioco = caso.script;
        UsaSchermo("registry 1280 1024 32\nmode 640 480 32\n" + caso.modi + "mode 1280 1024 32\nanimations 1\n");
        ASSERT_TRUE(Costruisci(opzioni));

        TestimoneTick tick(EventoTick(), trle / "gamesim_log.txt");
        EXPECT_EQ(Run(), 0);
        tick.Ferma();
        EXPECT_TRUE(GiocoHaScritto("event " + EventoTick())) << LogGioco();
        EXPECT_TRUE(HaRiga("Current screen resolution: 1280x1024 Color_Bits=32")) << Log();
        for (const std::string& riga : caso.righe) EXPECT_TRUE(HaRiga(riga)) << riga << "\n" << Log();
        EXPECT_TRUE(GiocoHaScritto("registry Window 1 VMode 4")) << LogGioco();
        EXPECT_EQ(HaRiga("Restore previous screen resolution"), caso.cambiato) << Log();

        // The animations go off first, the mode changes, and each comes
        // back at the end: the mode first.
        std::vector<std::string> attese = {RigaLetturaAnimazioni, RigaAnimazioni(0)};
        attese.insert(attese.end(), caso.cambi.begin(), caso.cambi.end());
        if (caso.cambiato) attese.push_back(RigaModoRegistro);
        attese.push_back(RigaAnimazioni(1));
        EXPECT_EQ(ChiamateSchermo(), attese);
        if (!caso.cambiato) {
            // Its error line raised a box before the game; the end counts it.
            EXPECT_TRUE(HaBoxCheInizia("ERROR: it's not possible set windows resolution to 1024 x 768")) << boxes.size();
            EXPECT_TRUE(HaBoxCheInizia("WARNING: There are ")) << boxes.size();
        } else {
            EXPECT_FALSE(HaRigaCheInizia("ERROR")) << Log();
            for (const BoxRegistrato& b : boxes) ADD_FAILURE() << b.titolo << ": " << b.testo;
        }
        VerificaRipristino(caso.nome);
    }
}

// The program dies while the game plays in the level's mode: the logger,
// at the game's next message, ends the game and gives back the desktop's
// mode and the task bar the program hid.
TEST_F(ModoVideoRun, WhenTheProgramDiesTheLoggerGivesTheModeBack) {
    const std::string morto = "ModoVideoMorto" + std::to_string(GetCurrentProcessId());
    HANDLE programmaMorto = CreateEventA(nullptr, FALSE, FALSE, morto.c_str());
    ASSERT_NE(programmaMorto, nullptr);
    OpzioniCartellaGioco opzioni;
    opzioni.condiviso = true;
    // The long wait is only a bound, which the logger's end of the game ends.
    opzioni.scriptGioco = "boot 1024 768\nload title.tr4 300\ncd 97\ncheckpoint " + morto +
                          " 60000\nlog Playing audio\\097.wav\nwait 60000\nquit\n";
    UsaSchermo("registry 1280 1024 32\nmode 640 480 32\nmode 1024 768 32\nmode 1280 1024 32\nanimations 1\n");
    ASSERT_TRUE(Costruisci(opzioni));

    ProcessoProva p;
    ASSERT_TRUE(AvviaProva(p, Exe(), "/v", trle.Percorso()));
    Osservatore osservatore(trle.Percorso(), "OK", 20, p.pid, 60000);
    ASSERT_TRUE(AttendiStato([&] { return GiocoHaScritto("checkpoint " + morto) || p.Attendi(0) != -1; }));
    ASSERT_EQ(p.Attendi(0), -1) << "the program ended before the game's checkpoint\n" << Log();
    ASSERT_EQ(ChiamateSchermo(), (std::vector<std::string>{RigaLetturaAnimazioni, RigaAnimazioni(0), "mode 1024x768x32"}));
    DWORD pidLogger = 0;
    GetWindowThreadProcessId(FindWindowA("DBLogWindowClass", "DBLog Server"), &pidLogger);
    HANDLE logger = pidLogger ? OpenProcess(SYNCHRONIZE, FALSE, pidLogger) : nullptr;
    ASSERT_NE(logger, nullptr) << "no logger in the run";
    p.Termina();
    osservatore.Interrompi();
    SetEvent(programmaMorto);

    const bool loggerFinito = WaitForSingleObject(logger, 60000) == WAIT_OBJECT_0;
    CloseHandle(logger);
    CloseHandle(programmaMorto);
    ASSERT_TRUE(loggerFinito);
    const std::string logLogger = LeggiFileProva(trle / "store\\tomb4_log.txt");
    for (const char* riga : {"LOGGER: Terminate tomb raider process", "LOGGER: Restore windows resolution",
                             "LOGGER: Restore task bar"})
        EXPECT_NE(logLogger.find(riga), std::string::npos) << riga << "\n" << logLogger;
    EXPECT_EQ(ChiamateSchermo(), (std::vector<std::string>{RigaLetturaAnimazioni, RigaAnimazioni(0),
                                                           "mode 1024x768x32", RigaModoRegistro}));
    const Scrivania dopo = LeggiScrivania();
    EXPECT_EQ(ModoFinto(dopo.larghezza, dopo.altezza, dopo.bits), (ModoFinto{1280, 1024, 32}));
    EXPECT_TRUE(dopo.taskBarVisibile);
    EXPECT_TRUE(NessunProcessoRimasto());
    EXPECT_EQ(LogGioco().find("exit "), std::string::npos) << "the game was not ended by the logger";
}

}  // namespace
