// The trigger loop in whole runs with the game stand-in: a trigger fires
// once when its track starts in its level, with and without the logger;
// the loop outlives a dead logger or a vanished game window, and keeps the
// player's screenshots.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/process/GameRunFolder.h"
#include "tests/support/TestWaits.h"

namespace {

// The title, then level 1 starting with its track 3. The logger hands the
// run every track and load in order, however late it looks. Without it the
// run sees a track only while its file is open: the game goes on from the
// title track once the run has said it took the title phase from it, and
// from the level's first track once a whole tick of the run has followed it
// (AvvioSeguito).
std::string EventoTitoli() { return "TriggerLoopTitoli" + std::to_string(GetCurrentProcessId()); }
std::string EventoLivello() { return "TriggerLoopLivello" + std::to_string(GetCurrentProcessId()); }
std::string AvvioLivello(bool logger) {
    return logger ? "boot 1024 768\nload title.tr4 300\ncd 97\nload level1.tr4 300\ncd 3\n"
                  : "boot 1024 768\nload title.tr4 300\ncd 97\nwaitevent " + EventoTitoli() +
                        " 60000\nload level1.tr4 300\ncd 3\ncheckpoint " + EventoLivello() + " 60000\n";
}
// The witnesses of AvvioLivello(false), for the run's whole length.
struct AvvioSeguito {
    explicit AvvioSeguito(const CartellaProva& trle)
        : titoli(EventoTitoli(), trle / "store\\media_log.txt", RigaTitoli),
          livello(EventoLivello(), trle / "gamesim_log.txt") {}
    static constexpr const char* RigaTitoli = "Detected Title phase. Wait for start loading next level";
    void Ferma() {
        titoli.Ferma();
        livello.Ferma();
    }
    TestimoneRiga titoli;
    TestimoneTick livello;
};
constexpr int32_t LogForzato = 0x8;

// An action media performs nothing but its own log line: a clean witness.
// A second one, of a level never played, makes track 4 one the level uses,
// which the run follows without the logger.
std::string TriggerAzione(const std::string& campi) {
    return "[Trigger]\r\nTypeFlags=0x1000\r\nMediaCode=10\r\n" + campi +
           "[Trigger]\r\nTypeFlags=0x1000\r\nMediaCode=11\r\nTriggerCd=4\r\nLevel=2\r\n";
}

class TriggerLoop : public CartellaRun {
protected:
    void Prepara(bool logger, const std::string& trigger, const std::string& script, bool condiviso = true) {
        RimuoviAlbero(trle.Percorso());
        CreateDirectoryA(trle.Percorso().c_str(), nullptr);
        OpzioniCartellaGioco o;
        o.logger = logger;
        o.condiviso = condiviso;
        o.altreOpzioni = LogForzato;
        o.trigger = trigger;
        o.tracce = {4, 5, 6};
        o.scriptGioco = script;
        ASSERT_TRUE(Costruisci(o));
    }

    int Conta(const std::string& riga) const {
        int n = 0;
        for (const std::string& r : Righe())
            if (r == riga) ++n;
        return n;
    }
};

TEST_F(TriggerLoop, ATriggerFiresOnceWhenItsTrackStartsInItsLevel) {
    struct Caso {
        const char* nome;
        bool logger;
        std::string campi;
        std::string gioco;
        int attese;
    };
    // The game plays on from each track once the test has seen its witness,
    // a picture in any level on track 5 or 4 (TriggerTestimone).
    const std::string evento = "TriggerLoopTestimone" + std::to_string(GetCurrentProcessId());
    const std::string visto = "waitevent " + evento + " 60000\n";
    // The action key is held until the run, having seen it with the track,
    // waits for the player to let the keyboard go. A media shown on a track
    // holds the others of that track back: a whole tick of the run after each
    // of the level's tracks (TestimoneTick) shows instead that the run took
    // track 5 without the key.
    const std::string tasto = "TriggerLoopTastoAzione" + std::to_string(GetCurrentProcessId());
    const std::string tick = "TriggerLoopTick" + std::to_string(GetCurrentProcessId());
    const std::string seguito = "checkpoint " + tick + " 60000\n";
    const std::string cinque = "cd 5\n" + visto, quattro = "cd 4\n" + visto;
    const std::vector<Caso> casi = {
        {"its track and level, logger", true, "TriggerCd=5\r\nLevel=1\r\n", cinque, 1},
        {"its track and level, no logger", false, "TriggerCd=5\r\nLevel=1\r\n", cinque, 1},
        {"any level", true, "TriggerCd=5\r\nLevel=-1\r\n", cinque, 1},
        {"another level", true, "TriggerCd=5\r\nLevel=2\r\n", cinque, 0},
        {"another track", false, "TriggerCd=6\r\nLevel=1\r\n", cinque, 0},
        {"disabled", true, "TriggerCd=5\r\nLevel=1\r\nOptions=0x1000\r\n", cinque, 0},
        {"enabled by its anti-trigger", true, "TriggerCd=5\r\nLevel=1\r\nOptions=0x1008\r\nAntiTriggerCd=4\r\n",
         quattro + cinque, 1},
        {"the title track", false, "TriggerCd=97\r\nLevel=-1\r\n", cinque, 0},
        {"the track the level starts with", true, "TriggerCd=3\r\nLevel=1\r\n", cinque, 0},
        {"its track again after another", false, "TriggerCd=5\r\nLevel=1\r\n", cinque + quattro + cinque, 2},
        // The key's media comes before the next track's witness.
        {"waits for the action key", true, "TriggerCd=5\r\nLevel=1\r\nOptions=0x80000\r\n",
         seguito + "cd 5\n" + seguito + "hold ctrl " + tasto + " 60000\n" + quattro, 1},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const bool azione = std::string(caso.nome) == "waits for the action key";
        Prepara(caso.logger, TriggerAzione(caso.campi) + (azione ? "" : TriggerTestimone(12, 5)) + TriggerTestimone(13, 4),
                AvvioLivello(caso.logger) + caso.gioco + "quit\n");
        ASSERT_TRUE(ScriviFileProva(trle / "store\\quadro.bmp", QuadroTestimone()));
        TestimoneMedia testimone(evento);
        TestimoneTick seguiti(tick, trle / "gamesim_log.txt");
        TestimoneRiga silenzio(tasto, trle / "store\\media_log.txt", "Detected player input activity");
        AvvioSeguito avvio(trle);
        EXPECT_EQ(Run(), 0);
        testimone.Ferma();
        silenzio.Ferma();
        seguiti.Ferma();
        avvio.Ferma();
        EXPECT_EQ(LogGioco().find("event-missing"), std::string::npos) << "a witness never came\n" << LogGioco() << Log();
        // Without the logger the run took the title phase from the title
        // track: a negative case on that track holds only then.
        if (!caso.logger) {
            EXPECT_TRUE(GiocoHaScritto("event " + EventoTitoli())) << LogGioco() << Log();
        }
        EXPECT_EQ(Conta("ShowMedia() for media code = 10"), caso.attese) << Log();
        EXPECT_EQ(Conta("Perform Action media: nothing to do"), caso.attese);
        if (azione) {
            // Not before the key: the track alone fired nothing, the key
            // seen with it did.
            const std::vector<std::string> righe = Righe();
            size_t tasto = righe.size(), media = righe.size();
            for (size_t i = 0; i < righe.size(); ++i) {
                if (tasto == righe.size() && righe[i].find("Current_Action=True") != std::string::npos) tasto = i;
                if (media == righe.size() && righe[i] == "ShowMedia() for media code = 10") media = i;
            }
            EXPECT_LT(tasto, righe.size()) << "the key was never seen";
            EXPECT_GT(media, tasto) << "the media fired before the key";
        }
        VerificaRipristino(caso.nome);
    }
}

TEST_F(TriggerLoop, AFailedMediaThatAbortsOnFailureClosesTheGame) {
    // A media of no known kind (a background sound alone) fails, and asks to
    // end the game when it does: the game's long wait is only a bound, which
    // the close ends at once.
    Prepara(true, "[Trigger]\r\nTypeFlags=0x100\r\nMediaCode=20\r\nTriggerCd=5\r\nLevel=1\r\nOptions=0x400000\r\n",
            AvvioLivello(true) + "cd 5\nwait 60000\ntitle still running\nwait 500\nquit\n");
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(HaRiga("ShowMedia() for media code = 20")) << Log();
    EXPECT_TRUE(HaRiga("WARNING, current media requires 'abort on failure'"));
    EXPECT_TRUE(HaRiga("Tomb Raider program is terminated"));
    EXPECT_FALSE(GiocoHaScritto("title still running")) << LogGioco();
    VerificaRipristino("abort on failure");
}

TEST_F(TriggerLoop, TheRunOutlivesADeadLoggerAndAVanishedGameWindow) {
    {
        SCOPED_TRACE("the logger dies");
        // The game plays the trigger's track only once the logger is gone.
        const std::string morto = "TriggerLoopLoggerMorto" + std::to_string(GetCurrentProcessId());
        HANDLE loggerMorto = CreateEventA(nullptr, FALSE, FALSE, morto.c_str());
        ASSERT_NE(loggerMorto, nullptr);
        // The run, left to the files, still fires the track's witness.
        const std::string visto = "TriggerLoopDopoLogger" + std::to_string(GetCurrentProcessId());
        Prepara(true, TriggerAzione("TriggerCd=5\r\nLevel=1\r\n") + TriggerTestimone(12, 5),
                AvvioLivello(true) + "title kill logger\nwaitevent " + morto + " 60000\ncd 5\nwaitevent " + visto +
                    " 60000\nquit\n");
        ASSERT_TRUE(ScriviFileProva(trle / "store\\quadro.bmp", QuadroTestimone()));
        TestimoneMedia testimone(visto);
        bool ucciso = false;
        std::thread uccisore([this, &ucciso, loggerMorto] {
            if (!AttendiStato([this] { return GiocoHaScritto("title kill logger"); })) return;
            HWND logger = FindWindowA("DBLogWindowClass", "DBLog Server");
            DWORD pid = 0;
            if (logger) GetWindowThreadProcessId(logger, &pid);
            if (HANDLE h = pid ? OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid) : nullptr) {
                ucciso = TerminateProcess(h, 9) && WaitForSingleObject(h, 30000) == WAIT_OBJECT_0;
                CloseHandle(h);
            }
            SetEvent(loggerMorto);
        });
        EXPECT_EQ(Run(), 0);
        uccisore.join();
        testimone.Ferma();
        CloseHandle(loggerMorto);
        EXPECT_TRUE(ucciso) << "the logger was not found running";
        EXPECT_TRUE(GiocoHaScritto("event " + morto)) << LogGioco();
        EXPECT_TRUE(GiocoHaScritto("event " + visto)) << "the run did not outlive the logger\n" << LogGioco() << Log();
        EXPECT_EQ(Conta("ShowMedia() for media code = 10"), 1) << Log();
        EXPECT_TRUE(GiocoHaScritto("exit 0")) << LogGioco();
        VerificaRipristino("the logger dies");
    }
    {
        SCOPED_TRACE("the game window vanishes");
        // The track's trigger and its witness fire with the window gone. The
        // run notices the vanished window only at its next look at the
        // window, which may come after the media: the game ends only once
        // the run has said it noticed.
        const std::string visto = "TriggerLoopSenzaFinestra" + std::to_string(GetCurrentProcessId());
        const std::string notato = "TriggerLoopFinestraNotata" + std::to_string(GetCurrentProcessId());
        const std::string sparita = "WARNING: tomb raider window no longer exists: try to get newly window handle";
        Prepara(false, TriggerAzione("TriggerCd=5\r\nLevel=1\r\n") + TriggerTestimone(12, 5),
                AvvioLivello(false) + "destroy\ncd 5\nwaitevent " + visto + " 60000\nwaitevent " + notato +
                    " 60000\nquit\n");
        ASSERT_TRUE(ScriviFileProva(trle / "store\\quadro.bmp", QuadroTestimone()));
        TestimoneMedia testimone(visto);
        TestimoneRiga finestra(notato, trle / "store\\media_log.txt", sparita);
        AvvioSeguito avvio(trle);
        EXPECT_EQ(Run(), 0);
        testimone.Ferma();
        finestra.Ferma();
        avvio.Ferma();
        EXPECT_EQ(LogGioco().find("event-missing"), std::string::npos) << LogGioco() << Log();
        EXPECT_TRUE(GiocoHaScritto("event " + visto)) << LogGioco() << Log();
        EXPECT_TRUE(GiocoHaScritto("exit 0")) << LogGioco();
        EXPECT_EQ(Conta("ShowMedia() for media code = 10"), 1) << Log();
        // A window the game destroyed is no fault of the run: no error line.
        for (const std::string& r : Righe()) EXPECT_NE(r.rfind("ERROR", 0), 0u) << r;
        EXPECT_TRUE(HaRiga(sparita)) << Log();
        VerificaRipristino("the game window vanishes");
    }
}

// Width and height of a .bmp from its header; 0 when it is none.
std::pair<int32_t, int32_t> MisureBmp(const std::string& dati) {
    if (dati.size() < 26 || dati.compare(0, 2, "BM") != 0) return {0, 0};
    const auto le32 = [&](size_t i) {
        return static_cast<int32_t>(static_cast<uint8_t>(dati[i]) | static_cast<uint8_t>(dati[i + 1]) << 8 |
                                    static_cast<uint8_t>(dati[i + 2]) << 16 | static_cast<uint8_t>(dati[i + 3]) << 24);
    };
    const int32_t altezza = le32(22);
    return {le32(18), altezza < 0 ? -altezza : altezza};
}

// Each screenshot of the game that the run has taken off the clipboard, kept
// or not: the game's n-th "screenshot" line with the clipboard empty again.
class TestimoneClipboard : public Testimone {
public:
    TestimoneClipboard(const std::string& evento, std::string logGioco)
        : Testimone(
              evento,
              [log = std::move(logGioco), n = 0]() mutable {
                  const std::string testo = "\n" + LeggiFileProva(log);
                  int fatti = 0;
                  for (size_t da = testo.find("\nscreenshot "); da != std::string::npos;
                       da = testo.find("\nscreenshot ", da + 1))
                      ++fatti;
                  if (fatti > n && !IsClipboardFormatAvailable(CF_BITMAP)) n = fatti;
                  return n;
              },
              20) {}
};

TEST_F(TriggerLoop, ThePlayersScreenshotsAreKeptNumbered) {
    // The second comes at once after the run took the first, so it is too
    // near; the third comes more than the run's 2 s after the second was
    // taken, so after the first too: that pause is what the case tests.
    const std::string presa = "TriggerLoopScreenshot" + std::to_string(GetCurrentProcessId());
    const std::string attesa = "waitevent " + presa + " 60000\n";
    Prepara(true, TriggerAzione("TriggerCd=5\r\nLevel=1\r\n"),
            AvvioLivello(true) + "screenshot\n" + attesa + "screenshot\n" + attesa + "wait 2300\nscreenshot 200 100\n" +
                attesa + "quit\n",
            false);
    TestimoneClipboard testimone(presa, trle / "gamesim_log.txt");
    EXPECT_EQ(Run(), 0);
    testimone.Ferma();
    EXPECT_EQ(LogGioco().find("event-missing"), std::string::npos) << LogGioco() << Log();
    const std::string cartella = trle / "Captured_Images";
    EXPECT_EQ(MisureBmp(LeggiFileProva(cartella + "\\ScreenShot_0000.bmp")), std::make_pair(1024, 768)) << Log();
    EXPECT_EQ(MisureBmp(LeggiFileProva(cartella + "\\ScreenShot_0001.bmp")), std::make_pair(200, 100));
    EXPECT_FALSE(EsisteFileProva(cartella + "\\ScreenShot_0002.bmp"));
    EXPECT_EQ(Conta("This capturing phase is too near to previous capturing: ignore this image"), 1);
    VerificaRipristino("screenshots");
}

// Working media from the tick, with and without the logger: the hot key
// held in the game performs a sensory media that no track triggers, which
// watches no track and fires once the player lets Duck (its default key
// '.') go.
TEST_F(TriggerLoop, AHotKeyStartsASensoryMediaThatFiresWhenLaraStandsUp) {
    const std::string trigger =
        "[Trigger]\r\nTypeFlags=0x2000000\r\nMediaCode=20\r\nTriggerCd=5\r\nLevel=1\r\n"
        "Syntax=<KEYBOARD>\\r\\n#CODE#=21\\r\\n#FLAGS#=0\\r\\n#HOTKEY#=f7\\r\\n<END_KEYBOARD>\\r\\n\r\n"
        "[Trigger]\r\nTypeFlags=0x4000000\r\nMediaCode=21\r\nTriggerCd=999\r\nLevel=-1\r\n"
        "Syntax=<SENSORY>\\r\\n#CODE#=10\\r\\n#FLAGS#=18\\r\\n<END_SENSORY>\\r\\n\r\n"
        "[Trigger]\r\nTypeFlags=0x1000\r\nMediaCode=10\r\nTriggerCd=999\r\nLevel=-1\r\n";
    for (const bool logger : {true, false}) {
        SCOPED_TRACE(logger ? "logger" : "no logger");
        // Duck and the hot key are held until the media polls Duck; the game
        // ends once a whole tick of the run, whose working media poll Duck
        // again, has come after the release (TestimoneTick).
        const std::string chino = "TriggerLoopChino" + std::to_string(GetCurrentProcessId());
        const std::string tick = "TriggerLoopInPiedi" + std::to_string(GetCurrentProcessId());
        Prepara(logger, trigger,
                AvvioLivello(logger) + "cd 5\nhold vk190+f7 " + chino + " 60000\ncheckpoint " + tick +
                    " 60000\nquit\n");
        TestimoneRiga polling(chino, trle / "store\\media_log.txt", "Check for Lara stands up");
        TestimoneTick inPiedi(tick, trle / "gamesim_log.txt");
        AvvioSeguito avvio(trle);
        EXPECT_EQ(Run(), 0);
        polling.Ferma();
        inPiedi.Ferma();
        avvio.Ferma();
        EXPECT_EQ(LogGioco().find("event-missing"), std::string::npos) << LogGioco() << Log();
        EXPECT_GE(Conta("Hot-key is hit"), 1) << Log();
        EXPECT_GE(Conta("Perform Sensory: enabled working flag for media code = 21"), 1);
        // Polled while Duck was held, without firing; then fired once.
        EXPECT_GT(Conta("Check for Lara stands up"), Conta("PonyTail key not hit!"));
        EXPECT_EQ(Conta("PonyTail key not hit!"), 1);
        EXPECT_EQ(Conta("Perform Action media: nothing to do"), 1);
        EXPECT_EQ(Conta("Remove working flag for media code = 21"), 1);
        for (const std::string& r : Righe()) EXPECT_EQ(r.rfind("Cd sound ", 0), std::string::npos) << r;
        VerificaRipristino(logger ? "working media, logger" : "working media, no logger");
    }
}

}  // namespace
