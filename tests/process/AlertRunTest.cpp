// Alerts in whole runs with the game stand-in: the cover window over a
// windowed game ended by a break CD, alerts that the player's save and later
// load carry across on either road, and the text drawn over a full-screen
// game.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ImageLoading.h"
#include "core/MediaConfig.h"
#include "core/MediaTrigger.h"
#include "tests/process/GameRunFolder.h"
#include "tests/process/GameStops.h"
#include "tests/support/LogText.h"

namespace {

constexpr int32_t LogForzato = 0x8;
constexpr COLORREF Blu = RGB(0, 0, 255);

// Where the alert draws: per mille of the game's window, which covers the screen.
constexpr int32_t Sinistra = 100, Alto = 100, Destra = 900, Basso = 500;

const std::string AvvioLivello =
    "levels title.tr4 level1.tr4\nboot 1024 768\nload title.tr4 300\ncd 97\nwait 600\nload level1.tr4 300\n"
    "level 1\ncd 3\nwait 1000\n";

// An alert on track 5 with a blue background, white text, and an action
// media (which only logs) for each of its ends.
std::string TriggerAlert(int32_t flag, int32_t durata, const std::string& altro = "", int32_t opzioni = 0) {
    return "[Trigger]\r\nTypeFlags=0x8000000\r\nMediaCode=30\r\nTriggerCd=5\r\nLevel=1\r\nOptions=" +
           std::to_string(opzioni) + "\r\nDuration=" +
           std::to_string(durata) + "\r\nColor=16777215\r\nCharRow=29\r\nBoundRect=" + std::to_string(Sinistra) + ":" +
           std::to_string(Alto) + ":" + std::to_string(Destra) + ":" + std::to_string(Basso) + "\r\n" +
           "Text=<TEXT>ALERT<END_TEXT>\r\nSyntax=<ALERT>\\r\\n#REFRESH#=20\\r\\n#FLAGS#=" + std::to_string(flag) +
           "\\r\\n" + altro + "#BACK_COLOR#=16711680\\r\\n#STOP_PERFORM#=41\\r\\n#END_PERFORM#=42\\r\\n<END_ALERT>\\r\\n\r\n"
           "[Trigger]\r\nTypeFlags=0x1000\r\nMediaCode=41\r\n"
           "[Trigger]\r\nTypeFlags=0x1000\r\nMediaCode=42\r\n";
}

// Reads, while a run goes on, the start of the alert's first line on the
// screen, and tells how many reads in a row found the alert's blue there, or
// found it missing. Each read that finds it asks the game to paint its
// window again: a live alert draws it back at its next refresh, one that has
// ended leaves it gone, so that the end shows in full screen too, where
// nothing else takes away the text it drew. An alert's own refresh never
// misses two reads in a row, since a read that missed it asks for no paint.
class OsservatoreBlu {
public:
    OsservatoreBlu()
        : filo_([this] {
              CopiaSchermo copia;
              const int32_t w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
              // Only the start of the alert's first line, which its text
              // covers: a read of the whole screen is slow enough, emulated
              // on a busy machine, to miss a short alert, and it takes the
              // time the game and the logger need to start.
              const int32_t x0 = w * Sinistra / 1000, y0 = h * Alto / 1000;
              const int32_t larghezza = w * 15 / 100, altezza = h * 5 / 100;
              while (!finito_) {
                  if (LeggiSchermo(copia, x0, y0, larghezza, altezza)) {
                      int32_t blu = 0;
                      for (int32_t y = 0; y < altezza; y += 8)
                          for (int32_t x = 0; x < larghezza; x += 8)
                              if (PixelCopia(copia, x, y) == Blu) ++blu;
                      ++letture_;
                      if (blu > 20) {
                          ++conBlu_;
                          ++diFila_;
                          assenti_ = 0;
                          if (HWND gioco = FindWindowA("TombSimWindow", nullptr)) InvalidateRect(gioco, nullptr, FALSE);
                      } else {
                          diFila_ = 0;
                          ++assenti_;
                      }
                  }
                  Sleep(50);
              }
              LiberaDibMemoria(copia.dib);
          }) {}
    ~OsservatoreBlu() { Ferma(); }
    void Ferma() {
        finito_ = true;
        if (filo_.joinable()) filo_.join();
    }
    int32_t ConBlu() const { return conBlu_; }
    // States for the game's stops: the alert shown for <letture> reads in a
    // row; gone, after it was seen from the stop on.
    std::function<bool()> Visto(int32_t letture) const {
        return [this, letture] { return diFila_ >= letture; };
    }
    // Gone for good: three reads in a row without it, all made after
    // <finito> (the run's own sign that the alert has ended) came true, so
    // that a starved program never looks done while its alert runs.
    std::function<bool()> FinitoDopo(std::function<bool()> finito) const {
        return [this, finito = std::move(finito), da = -1]() mutable {
            if (da < 0 && finito()) da = letture_;
            return da >= 0 && letture_ - da >= 3 && assenti_ >= 3;
        };
    }

private:
    std::atomic<bool> finito_{false};
    std::atomic<int32_t> conBlu_{0}, diFila_{0}, assenti_{0}, letture_{0};
    std::thread filo_;
};

class AlertRun : public CartellaRun {
protected:
    std::string LogGiocoPercorso() const { return trle / "gamesim_log.txt"; }
    // The resumed alert runs out what was left of its 12 s on the program's
    // clock, from the line that resumes it (<ripresa>) to its end; the test
    // saw it back on the screen before that end (the stops "ritorno" and
    // "finito"). The time kept in the trigger also counts the time since
    // the load ended; the one kept in the savegame is taken as it stands.
    void VerificaResto(int32_t salvato, const std::string& ripresa, bool dalTrigger = true) const {
        int32_t dallaFine = 0;
        if (dalTrigger) {
            dallaFine = NumeroDopo("Add time from end loading to now: ");
            if (dallaFine < 0) dallaFine = NumeroDopo("Add time from loading end to now: ");
            EXPECT_GE(dallaFine, 0) << Log();
        }
        const int32_t atteso = 12000 - salvato - dallaFine;
        long inizio = -1, fine = -1;
        for (const RigaLogDatata& r : RigheLogDatate(Log())) {
            if (inizio < 0 && r.Testo.rfind(ripresa, 0) == 0) inizio = r.Ms;
            if (inizio >= 0 && r.Testo == FineTempo) {
                fine = r.Ms;
                break;
            }
        }
        ASSERT_GE(inizio, 0) << Log();
        ASSERT_GE(fine, 0) << Log();
        EXPECT_GE(fine - inizio, atteso - 1000) << Log();
        EXPECT_LE(fine - inizio, atteso + 1500) << Log();
    }
    // The time the alert had shown when the player entered the save screen,
    // against the program's log: from the alert's start before the save to
    // the save screen's first look. The time kept may fall short of that by
    // the alert's setting up, never go past the line after the look, which
    // is stamped once the screen's start was read (the look's own line may
    // be followed by a write of the log before that read).
    void VerificaSalvato(int32_t salvato) const {
        long avvio = -1, salva = -1, dopo = -1;
        for (const RigaLogDatata& r : RigheLogDatate(Log())) {
            if (r.Testo == "Perform Alert Media") avvio = r.Ms;
            if (salva >= 0) {
                dopo = r.Ms;
                break;
            }
            if (r.Testo == InizioInventario) salva = r.Ms;
        }
        ASSERT_GE(avvio, 0) << Log();
        ASSERT_GE(salva, avvio) << Log();
        ASSERT_GE(dopo, salva) << Log();
        EXPECT_LE(salvato, dopo - avvio) << Log();
        EXPECT_GE(salvato, salva - avvio - 1000) << Log();
    }
    // From the alert's first start to its end on its time, in the log; -1.
    long DurataNelLog() const {
        long avvio = -1;
        for (const RigaLogDatata& r : RigheLogDatate(Log())) {
            if (avvio < 0 && r.Testo == "Perform Alert Media") avvio = r.Ms;
            if (avvio >= 0 && r.Testo == FineTempo) return r.Ms - avvio;
        }
        return -1;
    }
    static constexpr const char* InizioInventario = "Set start time inventory";
    // The player's save and later load from the game's screens, each step
    // taken once the program has shown it saw the one before: the save
    // screen open (its log line, which the screen's own lines bring out),
    // the save made (the alert back on the screen, which the program shows
    // only once it has left the screen and taken the save), the load
    // screen open, and the load itself, which holds its level file until
    // the program waits for its end.
    static std::string SalvaECarica() {
        return "press f5 100\n" + TappeGioco::Attendi("salva") + "press enter 100\nwait 200\npress enter 100\n" +
               TappeGioco::Attendi("salvato") + "press f6 100\n" + TappeGioco::Attendi("carica") +
               TappeGioco::AttendiNelCaricamento("caricato") + "press enter 100\nwait 200\npress enter 100\nwait 200\n";
    }
    // The stops of a whole save and load: the alert seen, the steps of
    // SalvaECarica, the alert back after the load, its time told out. The
    // load goes on once the program has logged one more wait for a level's
    // end than when the load screen opened (a line written out at once).
    std::vector<TappeGioco::Tappa> TappeSalvaECarica(const OsservatoreBlu& osservatore) const {
        auto primaDelCaricamento = std::make_shared<std::atomic<int>>(-1);
        const auto attese = ContaNelLog(AttesaFineCaricamento);
        return {{"visto", osservatore.Visto(1)},
                {"salva", RigheNelLog(InizioInventario, 1)},
                {"salvato", osservatore.Visto(1)},
                {"carica",
                 [aperta = RigheNelLog(InizioInventario, 2), attese, primaDelCaricamento] {
                     if (!aperta()) return false;
                     *primaDelCaricamento = attese();
                     return true;
                 }},
                {"caricato", [attese, primaDelCaricamento] {
                     return *primaDelCaricamento >= 0 && attese() > *primaDelCaricamento;
                 }},
                {"ritorno", osservatore.Visto(1)},
                {"finito", FineNelLog()}};
    }
    static constexpr const char* AttesaFineCaricamento = "Wait for end loading of level: ";
    // How many lines of the log start with <inizio>.
    std::function<int()> ContaNelLog(const std::string& inizio) const {
        return [log = trle / "store\\media_log.txt", inizio] {
            int visti = 0;
            for (const std::string& r : TestiRigheLog(LeggiFileProva(log)))
                if (r.rfind(inizio, 0) == 0) ++visti;
            return visti;
        };
    }
    // A state for the game's stops: the log holds <n> lines <riga>.
    std::function<bool()> RigheNelLog(const std::string& riga, int n) const {
        return [log = trle / "store\\media_log.txt", riga, n] {
            int visti = 0;
            for (const std::string& r : TestiRigheLog(LeggiFileProva(log)))
                if (r == riga) ++visti;
            return visti >= n;
        };
    }
    // A state for the game's stops: the log has told the alert's time out.
    // An alert on its track's time starts again as soon as it ends, so the
    // screen may show no gap between the two, and its lines bring the end's
    // line out.
    std::function<bool()> FineNelLog() const { return RigheNelLog(FineTempo, 1); }
    // A state for the game's stop <nome>: the tick that ran the alert has
    // ended. The run lowers the game's priority for each tick and gives it
    // back after it, and an alert runs inside its tick, seen on the screen
    // before the stop: the game's own priority, logged again after the
    // stop, comes only once that tick is over. The log says when the alert
    // ended, but writes its lines out only with a later one, which a quiet
    // level may not bring.
    std::function<bool()> TickFinito(const std::string& nome) const {
        return [log = LogGiocoPercorso(), punto = "\ncheckpoint " + nome + std::to_string(GetCurrentProcessId()) + "\n"] {
            const std::string testo = "\n" + LeggiFileProva(log);
            const size_t da = testo.rfind(punto), prima = testo.find("\npriority class ");
            if (da == std::string::npos || prima == std::string::npos) return false;
            const std::string propria = testo.substr(prima, testo.find('\n', prima + 1) - prima + 1);
            return testo.find(propria, da) != std::string::npos;
        };
    }
    static constexpr const char* FineTempo = "Exit with value = True for: Time is complete";
    // The game went on from every stop of its script: none waited in vain.
    void VerificaTappe() const {
        EXPECT_EQ(LogGioco().find("event-missing"), std::string::npos) << "a stop was never passed\n" << LogGioco();
    }
    void Prepara(bool condiviso, const std::string& trigger, const std::string& script) {
        OpzioniCartellaGioco o;
        o.condiviso = condiviso;
        o.altreOpzioni = LogForzato;
        o.tracce = {5, 8};
        o.trigger = trigger;
        o.scriptGioco = script;
        ASSERT_TRUE(Costruisci(o));
    }
    int32_t Conta(const std::string& riga) const {
        int32_t n = 0;
        for (const std::string& r : Righe())
            if (r == riga) ++n;
        return n;
    }
    // The number after <inizio> in the first line that starts with it; -1.
    int32_t NumeroDopo(const std::string& inizio) const {
        for (const std::string& r : Righe())
            if (r.rfind(inizio, 0) == 0) return std::atoi(r.c_str() + inizio.size());
        return -1;
    }
};


TEST_F(AlertRun, TheCoverShowsTheAlertOverAWindowedGameUntilTheBreakCdStarts) {
    // The break CD starts once the test has seen the cover, and the game
    // ends once the alert's tick has ended and the cover has gone.
    OsservatoreBlu osservatore;
    Prepara(true, TriggerAlert(0x20 | 0x200, 30, "#CD_BREAK#=8\\r\\n"),
            AvvioLivello + "cd 5\n" + TappeGioco::Attendi("visto") + "cd 8\n" + TappeGioco::Attendi("finito") +
                "title after the alert\nquit\n");
    TappeGioco tappe(LogGiocoPercorso(),
                     {{"visto", osservatore.Visto(4)}, {"finito", osservatore.FinitoDopo(TickFinito("finito"))}});
    EXPECT_EQ(Run(), 0);
    tappe.Ferma();
    osservatore.Ferma();
    VerificaTappe();
    EXPECT_GT(osservatore.ConBlu(), 3) << Log();
    EXPECT_TRUE(HaRiga("Perform Alert Media"));
    EXPECT_TRUE(HaRiga("Operation: simple text: \"ALERT\""));
    EXPECT_TRUE(HaRiga("Detected start of 'break cd' 8 break media alert"));
    EXPECT_TRUE(HaRiga("Exit with value = True for: Alert was interrupted by end cd sound trigger"));
    EXPECT_TRUE(HaRiga("Required to perform media code=41"));
    EXPECT_TRUE(HaRiga("ShowMedia() for media code = 41"));
    EXPECT_EQ(Conta("ShowMedia() for media code = 42"), 0);
    EXPECT_FALSE(HaRigaCheInizia("ERROR"));
    EXPECT_TRUE(GiocoHaScritto("title after the alert")) << LogGioco();
    VerificaRipristino("break cd");
}

TEST_F(AlertRun, AnAlertSavedWithTheGameResumesWhenThePlayerLoadsItAndLeavesNothingBehind) {
    // An alert that lasts while its track sounds: 3.5 s after the test sees
    // it, the player saves from the save screen, then loads that savegame,
    // and the level's track 5 starts again (SalvaECarica). The game plays
    // on after that only once the test sees the alert back, and ends once
    // the alert has run out its time. The time the alert showed before the
    // save is read back against the program's own log.
    OsservatoreBlu osservatore;
    Prepara(true, TriggerAlert(0x20, 12, "", WhileCdSounds),
            AvvioLivello + "cd 5\n" + TappeGioco::Attendi("visto") + "wait 3500\n" + SalvaECarica() +
                "fill 0 0 0\nwait 500\ncd 5\n" + TappeGioco::Attendi("ritorno") + TappeGioco::Attendi("finito") +
                "title after the alert\nquit\n");
    TappeGioco tappe(LogGiocoPercorso(), TappeSalvaECarica(osservatore));
    EXPECT_EQ(Run(), 0);
    tappe.Ferma();
    osservatore.Ferma();
    VerificaTappe();
    // The load stood until the program waited for its end.
    EXPECT_EQ(tappe.Passate("caricato"), 1) << LogGioco();
    const std::string log = Log();
    EXPECT_TRUE(GiocoHaScritto("title after the alert")) << LogGioco();
    // While its track sounds on, the alert may start again after its end.
    EXPECT_GE(Conta("Perform Alert Media"), 2) << log;
    // The time shown when the player saved, kept in the trigger, resumes the
    // alert started again by the loaded level's track. The game does not
    // name the savegame loaded from its load screen: the newest, taken for
    // it, gives the variables back but never the alert's time.
    EXPECT_TRUE(HaRiga("Current trigger cd was in progress and previous suspended: set 'Suspended' flag")) << log;
    EXPECT_TRUE(HaRigaCheInizia("Detected loading of savegame: ")) << log;
    EXPECT_TRUE(HaRigaCheInizia("Loaded private variables from the newest savegame, without its alert time: ")) << log;
    EXPECT_FALSE(HaRigaCheInizia("To use suspend time for alert: ")) << log;
    const int32_t salvato = NumeroDopo("Current Alert media was suspended: correct start time with old elapsed time: ");
    EXPECT_GE(salvato, 3500) << log;
    VerificaSalvato(salvato);
    VerificaResto(salvato, "Current Alert media was suspended: correct start time with old elapsed time: ");
    EXPECT_TRUE(HaRiga("Exit with value = False for: Abort on loading new game or title phase"));
    EXPECT_TRUE(HaRiga("Exit with value = True for: Time is complete"));
    EXPECT_GE(Conta("ShowMedia() for media code = 42"), 1);

    // The configuration saved at the end holds the trigger as the author made it.
    ASSERT_TRUE(CaricaMediaMcf(trle / "media.mcf"));
    const int32_t i = IndiceMediaDaCodice(30);
    ASSERT_GE(i, 0);
    EXPECT_EQ(ListaMedia[static_cast<size_t>(i)].Syntax.find("SUSPENDED"), std::string::npos);
    EXPECT_FALSE(HaBit(ListaMedia[static_cast<size_t>(i)].Options, Suspended));
    VerificaRipristino("save and load");
}

TEST_F(AlertRun, AFullScreenCountdownSavedInTheInventoryResumesFromItsTimeAfterTheLoad) {
    // A countdown from 12 over the full-screen game while its track sounds:
    // 3.5 s after the test sees it the player saves from the save screen
    // (the inventory), then loads that savegame, and the level's track 5
    // starts again (SalvaECarica). The game plays on only once the test sees
    // it back (the loaded level paints the screen over, since nothing else
    // takes away the text drawn on it before the load), and ends once it has
    // run out its time. The time it counted before the save is read back
    // against the program's own log.
    const std::string contatore = "<COUNTDOWN>\\r\\n#START_COUNTER#=12\\r\\n#END_COUNTER#=0\\r\\n#FLAGS#=0\\r\\n"
                                  "<END_COUNTDOWN>\\r\\n";
    std::string trigger = TriggerAlert(0x2, 0, "", WhileCdSounds);
    trigger.replace(trigger.find("<END_ALERT>\\r\\n"), 15, "<END_ALERT>\\r\\n" + contatore);
    trigger.replace(trigger.find("Text=<TEXT>ALERT<END_TEXT>"), 26, "Text=<TEXT>ALERT #COUNTER#<END_TEXT>");
    OsservatoreBlu osservatore;
    Prepara(false, trigger,
            AvvioLivello + "cd 5\n" + TappeGioco::Attendi("visto") + "wait 3500\n" + SalvaECarica() +
                "fill 0 0 0\nwait 500\ncd 5\n" + TappeGioco::Attendi("ritorno") + TappeGioco::Attendi("finito") +
                "title after the alert\nquit\n");
    TappeGioco tappe(LogGiocoPercorso(), TappeSalvaECarica(osservatore));
    EXPECT_EQ(Run(), 0);
    tappe.Ferma();
    osservatore.Ferma();
    VerificaTappe();
    // The load stood until the program waited for its end.
    EXPECT_EQ(tappe.Passate("caricato"), 1) << LogGioco();
    const std::string log = Log();
    EXPECT_TRUE(GiocoHaScritto("title after the alert")) << LogGioco();
    // The time shown when the player entered the save screen, kept in the
    // trigger, resumes the countdown started again by the loaded level's track.
    EXPECT_TRUE(HaRigaCheInizia("User entered in inventory mode: saving elapsed time: ")) << log;
    EXPECT_TRUE(HaRiga("Current trigger cd was in progress and previous suspended: set 'Suspended' flag")) << log;
    const int32_t salvato = NumeroDopo("Current Alert media was suspended: correct start time with old elapsed time: ");
    EXPECT_GE(salvato, 3500) << log;
    VerificaSalvato(salvato);
    VerificaResto(salvato, "Current Alert media was suspended: correct start time with old elapsed time: ");
    EXPECT_TRUE(HaRiga("Exit with value = False for: Abort on loading new game or title phase"));
    EXPECT_TRUE(HaRiga("Exit with value = True for: Time is complete"));
    EXPECT_GE(Conta("ShowMedia() for media code = 42"), 1);
    VerificaRipristino("full-screen save and load");
}

TEST_F(AlertRun, TheTextIsDrawnOverAFullScreenGame) {
    // The game plays on once the test has seen the text, and ends once the
    // alert's tick has ended and the text has gone.
    OsservatoreBlu osservatore;
    Prepara(false, TriggerAlert(0, 3),
            AvvioLivello + "cd 5\n" + TappeGioco::Attendi("visto") + TappeGioco::Attendi("finito") +
                "title after the alert\nquit\n");
    TappeGioco tappe(LogGiocoPercorso(),
                     {{"visto", osservatore.Visto(4)}, {"finito", osservatore.FinitoDopo(TickFinito("finito"))}});
    EXPECT_EQ(Run(), 0);
    tappe.Ferma();
    osservatore.Ferma();
    VerificaTappe();
    EXPECT_GT(osservatore.ConBlu(), 3) << Log();
    // Its 3 s on the program's clock, from its start to its end.
    const long durata = DurataNelLog();
    EXPECT_GE(durata, 3000) << Log();
    EXPECT_LE(durata, 4500) << Log();
    EXPECT_TRUE(HaRiga("Exit with value = True for: Time is complete"));
    EXPECT_TRUE(HaRiga("ShowMedia() for media code = 42"));
    EXPECT_FALSE(HaRigaCheInizia("ERROR"));
    VerificaRipristino("full screen");
}

}  // namespace
