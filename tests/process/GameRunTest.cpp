// Whole game runs of Ludovane.exe with the game stand-in: what a run
// changes is given back at its end, after a crash of the game or of
// Ludovane itself, and a level that cannot start ends cleanly.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/core/HandBytes.h"
#include "tests/core/OldMcfBytes.h"
#include "tests/process/GameRunFolder.h"

namespace {

// The game ends once the run's timer follows it (TestimoneTick).
std::string EventoTick() { return "GameRunTick" + std::to_string(GetCurrentProcessId()); }
std::string ScriptNormale() {
    return "boot 1024 768\nload title.tr4 300\ncd 97\nload level1.tr4 300\ncd 3\ncheckpoint " + EventoTick() +
           " 60000\nquit\n";
}

class GameRun : public CartellaRun {
protected:
    // media.mcf as the end of a run must write it back, from the file's
    // byte layout: the level GameFolder describes (an alert on CD 3 in
    // level 1, disabled) without the working flag.
    std::string McfAtteso() const {
        mano::Record alert{0x8000000, 0x1000, "", "", {}, "<TEXT>Hi<END_TEXT>", "", {3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}};
        const int32_t parola = (opzioni.condiviso ? 0x1000 : 0) | 0x800;
        return "VER1.5" + mano::I32(1) + std::string(16, '\0') + mano::I32(parola) + mano::I32(3) + mano::I32(0) +
               mano::I32(0) + mano::Stringa("Run level") + mano::I32(0) + mano::Bytes(alert);
    }

    int RunSeguito() { return CartellaRun::RunSeguito(EventoTick()); }

    // Once the game of a run started at <pid> hangs: the run's main window,
    // which still answers, and the game's process.
    void AttendiGiocoAppeso(DWORD pid, HWND& principale, HANDLE& gioco) {
        bool appeso = false;
        for (DWORD inizio = GetTickCount(); !appeso && GetTickCount() - inizio < 120000; Sleep(50))
            appeso = GiocoHaScritto("hang for ever");
        ASSERT_TRUE(appeso) << LogGioco() << Log();
        gioco = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, PidGioco());
        ASSERT_TRUE(gioco);
        while ((principale = FindWindowExA(nullptr, principale, "LudovaneMain", "Ludovane"))) {
            DWORD suo = 0;
            GetWindowThreadProcessId(principale, &suo);
            if (suo == pid) break;
        }
        ASSERT_TRUE(principale);
        // Not "abort if hung": a main thread that read nothing for 5 s on a
        // loaded machine is still no program that hangs with its game.
        DWORD_PTR risposta = 0;
        EXPECT_TRUE(SendMessageTimeoutA(principale, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &risposta))
            << "the program hangs with its game";
    }
    // Ends the game where the run left it, so that it holds no folder
    // against the next case.
    void FinisciGiocoRimasto(HANDLE gioco) {
        if (WaitForSingleObject(gioco, 0) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "the game is not ended with the run";
            TerminateProcess(gioco, 99);
            WaitForSingleObject(gioco, 5000);
        }
        CloseHandle(gioco);
    }

    OpzioniCartellaGioco opzioni;
};

TEST_F(GameRun, AWholeRunGivesBackRegistryDesktopAndConfiguration) {
    struct Caso {
        const char* nome;
        bool logger;
        bool condiviso;
        std::string script;
        bool anormale;
    };
    const std::vector<Caso> casi = {
        {"logger, windowed", true, true, ScriptNormale(), false},
        {"no logger, full screen", false, false, ScriptNormale(), false},
        {"logger, the game crashes", true, false,
         "boot 1024 768\nload title.tr4 300\ncd 97\ncheckpoint " + EventoTick() + " 60000\ncrash\n", true},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        RimuoviAlbero(trle.Percorso());
        CreateDirectoryA(trle.Percorso().c_str(), nullptr);
        opzioni = OpzioniCartellaGioco{};
        opzioni.logger = caso.logger;
        opzioni.condiviso = caso.condiviso;
        opzioni.flagWorking = true;
        opzioni.scriptGioco = caso.script;
        UsaSchermo(SchermoComeWine());
        ASSERT_TRUE(Costruisci(opzioni));
        const std::string mcfAtteso = McfAtteso();
        ASSERT_NE(LeggiFileProva(trle / "media.mcf"), mcfAtteso) << "the stored level must hold its working flag";

        EXPECT_EQ(RunSeguito(), 0);

        // The game ran with the settings of the run, in the level's mode.
        const std::string gioco = LogGioco();
        // Started as every program is: its short path quoted, a blank, no
        // arguments.
        char corto[MAX_PATH] = {};
        GetShortPathNameA((trle / "tomb4.exe").c_str(), corto, MAX_PATH);
        EXPECT_NE(gioco.find("\ncommandline \"" + std::string(corto) + "\" \n"), std::string::npos) << gioco;
        EXPECT_NE(gioco.find("\nfolder " + trle.Percorso() + "\n"), std::string::npos);
        // The run's settings: its mode and the video list's index of 1024 x 768 x 32.
        EXPECT_TRUE(GiocoHaScritto(std::string("registry Window ") + (caso.condiviso ? "1" : "0") + " VMode 4"))
            << gioco;
        EXPECT_TRUE(GiocoHaScritto(caso.condiviso ? "start windowed" : "start full screen")) << gioco;
        EXPECT_TRUE(GiocoHaScritto("loaded data\\title.tr4")) << gioco;

        for (const char* riga : {"InitGameConfig()", "Call InitMediaMcf()", "Start Tomb Raider program", "Enable timer",
                                 "Save variable values"})
            EXPECT_TRUE(HaRiga(riga)) << riga;
        EXPECT_TRUE(HaRigaCheInizia("Start log file (")) << Log();
        EXPECT_TRUE(HaRiga("Save media configuration file in: " + (trle / "media.mcf")));
        EXPECT_EQ(HaRiga("Send tomb raider process to Scrivane"), caso.logger);
        EXPECT_EQ(HaRiga("Send message to get flush of log buffer of Scrivane"), caso.logger);
        EXPECT_EQ(HaRiga("WARNING: Tomb raider aborted (abnormal termination)"), caso.anormale) << Log();
        EXPECT_FALSE(HaRigaCheInizia("ERROR")) << Log();

        // A run without error lines shows no box; the numbered copy is made
        // because the log was asked for.
        for (const BoxRegistrato& b : boxes) ADD_FAILURE() << b.titolo << ": " << b.testo;
        const std::string copia = LeggiFileProva(trle / "store\\media_log1.txt");
        EXPECT_NE(copia.find("Start Tomb Raider program"), std::string::npos);
        EXPECT_EQ(LeggiFileProva(trle / "media.mcf"), mcfAtteso);
        // Animations off for the run and back as they were; the desktop
        // already has the level's size: its mode is never touched.
        EXPECT_EQ(ChiamateSchermo(),
                  (std::vector<std::string>{RigaLetturaAnimazioni, RigaAnimazioni(0), RigaAnimazioni(1)}));
        VerificaRipristino(caso.nome);
    }
}

TEST_F(GameRun, LudovaneKilledDuringTheGameIsRecoveredByTheNextRun) {
    opzioni.scriptGioco = "boot 1024 768\nload title.tr4 100\ncd 97\nwait 60000\nquit\n";
    ASSERT_TRUE(Costruisci(opzioni));
    {
        ProcessoProva p;
        ASSERT_TRUE(AvviaProva(p, Exe(), "/v", trle.Percorso()));
        Osservatore osservatore(trle.Percorso(), "OK", 20, p.pid, 60000);
        bool inGioco = false;
        for (DWORD inizio = GetTickCount(); !inGioco && GetTickCount() - inizio < 60000; Sleep(50))
            inGioco = GiocoHaScritto("play audio\\097.wav");
        ASSERT_TRUE(inGioco) << Log();
        EXPECT_TRUE(GiocoHaScritto("registry Window 0 VMode 4")) << LogGioco();
        p.Termina();
        osservatore.Interrompi();
    }
    // The logger ends a game whose launcher died; the test does it otherwise.
    if (HANDLE gioco = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, PidGioco())) {
        if (WaitForSingleObject(gioco, 10000) != WAIT_OBJECT_0) TerminateProcess(gioco, 99);
        CloseHandle(gioco);
    }
    EXPECT_EQ(LeggiFileProva(trle / "store\\Old_Settings.trg"), OldSettingsDelRegistroDelGioco());
    EXPECT_NE(FotografiaRegistro(ChiaveGiocoRegistro), registroPrima) << "the run's own settings are still there";

    ASSERT_TRUE(ScriviFileProva(trle / "gamesim.txt", ScriptNormale()));
    DeleteFileA((trle / "gamesim_log.txt").c_str());
    EXPECT_EQ(RunSeguito(), 0);
    EXPECT_TRUE(HaRiga("WARNING: Previous crash: using old tomb settings from file 'Old_Settings.trg'")) << Log();
    EXPECT_TRUE(GiocoHaScritto("loaded data\\level1.tr4"));
    VerificaRipristino("the run after the crash");
}

TEST_F(GameRun, AWindowClosedDuringTheStartGivesBackWhatTheStartChanged) {
    // A logger that never opens its window keeps the start waiting for it,
    // pumping events, for about two seconds.
    opzioni.scriptGioco = ScriptNormale();
    ASSERT_TRUE(Costruisci(opzioni));
    ASSERT_TRUE(CopyFileA((CartellaProgrammi() + "\\TestChild.exe").c_str(), (trle / "store\\Scrivane.exe").c_str(),
                          FALSE));
    HWND barraVera = FindWindowA("Shell_traywnd", "");
    ASSERT_TRUE(barraVera && IsWindowVisible(barraVera));

    ProcessoProva p;
    ASSERT_TRUE(AvviaProva(p, Exe(), "/v", trle.Percorso()));
    Osservatore osservatore(trle.Percorso(), "OK", 20, p.pid, 60000);
    // The task bar hidden: the start is changing the desktop.
    bool nascosta = false;
    for (DWORD inizio = GetTickCount(); !nascosta && GetTickCount() - inizio < 30000; Sleep(10))
        nascosta = !IsWindowVisible(barraVera);
    ASSERT_TRUE(nascosta) << Log();
    HWND principale = nullptr;
    while ((principale = FindWindowExA(nullptr, principale, "LudovaneMain", "Ludovane"))) {
        DWORD pid = 0;
        GetWindowThreadProcessId(principale, &pid);
        if (pid == p.pid) break;
    }
    ASSERT_TRUE(principale);
    PostMessageA(principale, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Attendi(30000), 0);
    osservatore.Interrompi();

    EXPECT_TRUE(HaRiga("WARNING: abnormal termination")) << Log();
    EXPECT_FALSE(EsisteFileProva(trle / "gamesim_log.txt")) << "the game must not be launched";
    VerificaRipristino("closed during the start");
}

// The game's settings key as a first run must leave it on a machine where
// the game never ran: every value of the game's defaults, from its table of
// settings, each a REG_DWORD.
std::map<std::string, ValoreGrezzo> RegistroPredefinito() {
    const auto dword = [](int32_t v) {
        std::string d(4, '\0');
        for (int k = 0; k < 4; ++k) d[k] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
        return ValoreGrezzo{REG_DWORD, d};
    };
    std::map<std::string, ValoreGrezzo> r;
    const int tasti[18] = {200, 208, 203, 205, 52, 53, 54, 184, 157, 57, 51, 82, 207, 1, 211, 209, 25, 28};
    for (int k = 0; k < 18; ++k) r["Game\\Key" + std::to_string(k)] = dword(tasti[k]);
    const std::pair<const char*, int32_t> valori[] = {
        {"Game\\AutoTarget", 1},   {"Game\\ControlMethod", 0}, {"Game\\MusicVolume", 80},
        {"Game\\SFXVolume", 90},   {"Game\\SoundQuality", 1},  {"Game\\WindowX", 0},
        {"Game\\WindowY", 0},      {"System\\BumpLow", 0},     {"System\\BumpMap", 0},
        {"System\\D3D", 1},        {"System\\DD", 0},          {"System\\DisableSound", 0},
        {"System\\DS", 0},         {"System\\Filter", 1},      {"System\\HardWare", 1},
        {"System\\NoFMV", 0},      {"System\\Setup", 1},       {"System\\TextLow", 0},
        {"System\\TFormat", 0},    {"System\\VMode", 10},      {"System\\Volumetric", 0},
        {"System\\Window", 0},
    };
    for (const auto& [nome, valore] : valori) r[nome] = dword(valore);
    return r;
}

// The first run of a level on a machine where the game never ran: the run
// writes the game's defaults, plays with its own mode, and leaves the
// defaults, not its own settings.
TEST_F(GameRun, AFirstRunWithoutTheGamesKeyLeavesTheGamesDefaults) {
    CancellaAlberoRegistro(HKEY_CURRENT_USER, ChiaveGiocoRegistro);
    registroPrima = RegistroPredefinito();
    opzioni.scriptGioco = ScriptNormale();
    UsaSchermo(SchermoComeWine());
    ASSERT_TRUE(Costruisci(opzioni));

    EXPECT_EQ(RunSeguito(), 0);
    EXPECT_TRUE(HaRiga("Missing Level Editor settings in windows registry (first execution)")) << Log();
    EXPECT_TRUE(HaRiga("Write default settings in windows registry"));
    EXPECT_TRUE(GiocoHaScritto("registry Window 0 VMode 4")) << LogGioco();
    EXPECT_TRUE(GiocoHaScritto("loaded data\\level1.tr4")) << LogGioco();
    EXPECT_FALSE(HaRigaCheInizia("ERROR")) << Log();
    for (const BoxRegistrato& b : boxes) ADD_FAILURE() << b.titolo << ": " << b.testo;
    EXPECT_EQ(ChiamateSchermo(),
              (std::vector<std::string>{RigaLetturaAnimazioni, RigaAnimazioni(0), RigaAnimazioni(1)}));
    VerificaRipristino("first run");
}

// A game that stops answering keeps the run waiting until the player closes
// the program, or a quit is posted to its thread (by another program, or by
// a part of the run): the end of the run then ends the game and gives back
// every setting, in either mode.
TEST_F(GameRun, AHungGameIsEndedWithTheRunAndEverySettingComesBack) {
    struct Caso {
        const char* nome;
        bool condiviso;
        bool quit;
    };
    const Caso casi[] = {
        {"closed, full screen", false, false},
        {"closed, windowed", true, false},
        {"quit posted, full screen", false, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        RimuoviAlbero(trle.Percorso());
        CreateDirectoryA(trle.Percorso().c_str(), nullptr);
        opzioni = OpzioniCartellaGioco{};
        opzioni.condiviso = c.condiviso;
        opzioni.scriptGioco = "boot 1024 768\nload title.tr4 300\ncd 97\nload level1.tr4 300\ncd 3\nhang\nquit\n";
        UsaSchermo(SchermoComeWine());
        ASSERT_TRUE(Costruisci(opzioni));

        ProcessoProva p;
        ASSERT_TRUE(AvviaProva(p, Exe(), "/v", trle.Percorso()));
        Osservatore osservatore(trle.Percorso(), "OK", 20, p.pid, 180000);
        HWND principale = nullptr;
        HANDLE gioco = nullptr;
        ASSERT_NO_FATAL_FAILURE(AttendiGiocoAppeso(p.pid, principale, gioco));
        if (c.quit)
            PostThreadMessageA(GetWindowThreadProcessId(principale, nullptr), WM_QUIT, 0, 0);
        else
            PostMessageA(principale, WM_CLOSE, 0, 0);
        EXPECT_EQ(p.Attendi(60000), 0);
        osservatore.Interrompi();
        boxes = osservatore.Boxes(0);

        FinisciGiocoRimasto(gioco);
        EXPECT_FALSE(GiocoHaScritto("resume"));
        // Closed while the game loads or plays: either way the end of the
        // run reports an abnormal end.
        EXPECT_TRUE(HaRiga("WARNING: Tomb raider aborted (abnormal termination)")) << Log();
        EXPECT_TRUE(HaRiga("Close tomb raider program")) << Log();
        EXPECT_TRUE(HaRiga("Restore previous tomb raider level editor settings")) << Log();
        EXPECT_EQ(ChiamateSchermo(),
                  (std::vector<std::string>{RigaLetturaAnimazioni, RigaAnimazioni(0), RigaAnimazioni(1)}));
        VerificaRipristino(c.nome);
    }
}

std::string ScriptDatTroncato() { return ScriptDatAMano({"data\\title", "data\\level1"}, 97).substr(0, 30); }

std::string ScriptDatConConti(int livelli, int percorsi, int blocco) {
    std::string s = ScriptDatAMano({"data\\title", "data\\level1"}, 97);
    if (livelli >= 0) s[9] = static_cast<char>(livelli);
    if (percorsi >= 0) s[10] = static_cast<char>(percorsi & 0xFF), s[11] = static_cast<char>(percorsi >> 8);
    if (blocco >= 0) s[12] = static_cast<char>(blocco & 0xFF), s[13] = static_cast<char>(blocco >> 8);
    return s;
}

// The settings a crashed run left in Old_Settings.trg go back to the
// registry even when the next start stops before it takes its own copy
// (here at the title CD, which a damaged script.dat hides), and the file
// stays for the run that starts.
TEST_F(GameRun, ACrashCopyOfTheSettingsOutlivesAStartThatStops) {
    opzioni.scriptGioco = ScriptNormale();
    ASSERT_TRUE(Costruisci(opzioni));
    ASSERT_TRUE(ScriviFileProva(trle / "script.dat", ScriptDatTroncato()));
    ASSERT_TRUE(ScriviFileProva(trle / "store\\Old_Settings.trg", OldSettingsDelRegistroDelGioco()));
    // What the crashed run had changed for itself.
    ASSERT_TRUE(MettiValoreRegistro(ChiaveGiocoRegistro, "System", "Window", 1));
    ASSERT_TRUE(MettiValoreRegistro(ChiaveGiocoRegistro, "System", "VMode", 4));
    ASSERT_TRUE(MettiValoreRegistro(ChiaveGiocoRegistro, "Game", "MusicVolume", 80));

    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(HaRigaCheInizia("ERROR: missing CD for title: ")) << Log();
    EXPECT_FALSE(EsisteFileProva(trle / "gamesim_log.txt")) << "the game must not start";
    EXPECT_EQ(FotografiaRegistro(ChiaveGiocoRegistro), registroPrima) << Log();
    EXPECT_EQ(LeggiFileProva(trle / "store\\Old_Settings.trg"), OldSettingsDelRegistroDelGioco());
    EXPECT_EQ(LeggiScrivania(), scrivaniaPrima);
    EXPECT_TRUE(NessunProcessoRimasto());
}

// A level of the old version 1.4: its configuration is converted for the
// run and never written back, so the old file stays byte for byte.
TEST_F(GameRun, AnOldConfigurationRunsAndStaysAsItWas) {
    opzioni.scriptGioco = ScriptNormale();
    opzioni.tracce = {99};
    ASSERT_TRUE(Costruisci(opzioni));
    // The old file asks for the game's own mode: the desktop's 1024 x 768,
    // which the virtual display keeps.
    ASSERT_TRUE(MettiValoreRegistro(ChiaveGiocoRegistro, "System", "VMode", 4));
    registroPrima = FotografiaRegistro(ChiaveGiocoRegistro);
    ScriviFileProva(trle / "intro.bmp", "picture");
    ScriviFileProva(trle / "story.txt", "A story");
    // A text over a picture on a track the game never plays.
    vecchio::RecordAMano r;
    r.I32(vecchio::CdTrigger, 99).I32(vecchio::Flag, 0x10 | 0x80).I32(vecchio::Durata, 5);
    r.Testo(vecchio::Immagine, "intro.bmp").Testo(vecchio::Testo, "story.txt");
    const std::string mcf = vecchio::Intestazione(1) + r.Bytes();
    ScriviFileProva(trle / "media.mcf", mcf);

    EXPECT_EQ(RunSeguito(), 0);
    EXPECT_TRUE(GiocoHaScritto("loaded data\\title.tr4")) << LogGioco();
    EXPECT_TRUE(GiocoHaScritto("registry Window 1 VMode 4")) << LogGioco();
    EXPECT_TRUE(HaRiga("Start Tomb Raider program")) << Log();
    EXPECT_FALSE(HaRigaCheInizia("ERROR")) << Log();
    EXPECT_FALSE(HaRigaCheInizia("Save media configuration file in: ")) << Log();
    for (const BoxRegistrato& b : boxes) ADD_FAILURE() << b.titolo << ": " << b.testo;
    EXPECT_EQ(LeggiFileProva(trle / "media.mcf"), mcf);
    VerificaRipristino("old configuration");
}

TEST_F(GameRun, ALevelThatCannotStartEndsCleanly) {
    struct Caso {
        const char* nome;
        std::function<void(const CartellaProva&)> guasto;
        std::function<std::string(const CartellaProva&)> riga;  // the start of the line the log must hold
    };
    const auto scriviScript = [](const std::string& byte) {
        return [byte](const CartellaProva& t) { ScriviFileProva(t / "script.dat", byte); };
    };
    const auto titoloMancante = [](const CartellaProva&) { return std::string("ERROR: missing CD for title: "); };
    const std::vector<Caso> casi = {
        {"no script.dat", [](const CartellaProva& t) { DeleteFileA((t / "script.dat").c_str()); },
         [](const CartellaProva&) { return std::string("ERROR missing Script.dat in trle folder"); }},
        {"truncated script.dat", scriviScript(ScriptDatTroncato()), titoloMancante},
        {"absurd counts", scriviScript(ScriptDatConConti(255, 32767, -1)), titoloMancante},
        {"negative count", scriviScript(ScriptDatConConti(-1, 0xFFFF, -1)), titoloMancante},
        {"path block past the file", scriviScript(ScriptDatConConti(-1, -1, 30000)), titoloMancante},
        {"no language file", [](const CartellaProva& t) { DeleteFileA((t / "english.dat").c_str()); },
         [](const CartellaProva&) { return std::string("ERROR missing any 'language'.dat file in trle folder"); }},
        {"missing trigger wav", [](const CartellaProva& t) { DeleteFileA((t / "audio\\003.wav").c_str()); },
         [](const CartellaProva& t) { return "ERROR: missing file: " + (t / "audio\\003.wav"); }},
        {"damaged configuration",
         [](const CartellaProva& t) { ScriviFileProva(t / "media.mcf", LeggiFileProva(t / "media.mcf").substr(0, 20)); },
         [](const CartellaProva& t) { return "ERROR: loading media file from: " + (t / "media.mcf"); }},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        RimuoviAlbero(trle.Percorso());
        CreateDirectoryA(trle.Percorso().c_str(), nullptr);
        opzioni.scriptGioco = ScriptNormale();
        ASSERT_TRUE(Costruisci(opzioni));
        caso.guasto(trle);
        const std::string mcfGuasto = LeggiFileProva(trle / "media.mcf");

        EXPECT_EQ(Run(), 0);
        EXPECT_TRUE(HaRigaCheInizia(caso.riga(trle))) << Log();
        EXPECT_TRUE(HaRiga("ERROR in InitGameConfig: abort game"));
        EXPECT_FALSE(EsisteFileProva(trle / "gamesim_log.txt")) << "the game must not start";
        // The log was asked for and holds errors: their count in a box.
        EXPECT_TRUE(HaBoxCheInizia("WARNING: There are ")) << boxes.size();
        // A configuration is never rewritten by a run that did not start.
        EXPECT_EQ(LeggiFileProva(trle / "media.mcf"), mcfGuasto);
        VerificaRipristino(caso.nome);
    }
}

}  // namespace
