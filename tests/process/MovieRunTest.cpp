// A movie in a whole run with the game stand-in: the first run verifies it
// unseen and records it in VideoCodec.bin, its CD track plays it full screen
// while the game stands by, and the game goes on afterwards.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "core/ImageFormats.h"
#include "core/MediaLog.h"
#include "core/MediaPacket.h"
#include "core/MediaTrigger.h"
#include "core/SystemUtils.h"
#include "core/Utf8Text.h"
#include "tests/core/HandBytes.h"
#include "tests/media/MovieFiles.h"
#include "tests/process/GameRunFolder.h"
#include "tests/process/GameStops.h"
#include "tests/process/LogWitness.h"
#include "tests/support/PlacedFiles.h"

namespace {

constexpr int32_t LogForzato = 0x8;
constexpr COLORREF Rosso = RGB(255, 0, 0);
constexpr COLORREF Blu = RGB(0, 0, 255);

// The media player control and the Windows Media codec files the start of
// a run asks for, put into the prefix's system folder for the test alone.
class ComponentiFilmati {
public:
    ComponentiFilmati() {
        const std::string sistema = CartellaSpeciale(37);
        const struct {
            const char* nome;
            const char* sorgente;
        } file[] = {{"msdxm.ocx", "MsdxmV7.ocx"},
                    {"wmv8ds32.ax", "CodecV7.ax"},
                    {"msadds32.ax", "CodecV7.ax"},
                    {"wmvds32.ax", "CodecV7.ax"}};
        pronti_ = true;
        for (const auto& f : file) pronti_ = pronti_ && posati_.Poni(sistema + "\\" + f.nome, f.sorgente);
    }
    // False where the prefix has files of its own: they are never replaced.
    bool Pronti() const { return pronti_; }

private:
    FilePosati posati_;
    bool pronti_ = false;
};

const std::string AvvioLivello = "boot 1024 768\nload title.tr4 300\ncd 97\nwait 600\nload level1.tr4 300\ncd 3\nwait 1000\n";

class MovieRun : public CartellaRun {
protected:
    std::string LogGiocoPercorso() const { return trle / "gamesim_log.txt"; }
    // The witness's picture, in the store, or in the level's packet where it has one.
    static std::string Quadro() { return QuadroTestimone(); }
    bool PosaQuadro() { return ScriviFileProva(trle / "store\\quadro.bmp", Quadro()); }
    // The game went on from every stop of its script: none waited in vain.
    void VerificaTappe() const {
        EXPECT_EQ(LogGioco().find("event-missing"), std::string::npos) << "a stop was never passed\n" << LogGioco();
    }
};

TEST_F(MovieRun, AMovieOnItsTrackPlaysFullScreenWhileTheGameStandsBy) {
    ComponentiFilmati componenti;
    if (!componenti.Pronti()) GTEST_SKIP() << "the prefix has media player or codec files of its own";
    OpzioniCartellaGioco o;
    o.condiviso = true;
    o.altreOpzioni = LogForzato;
    o.tracce = {5};
    // Escape may end it, so no watchdog runs: its limit counts in real time,
    // in which the system's player, drawing every frame however late, falls
    // behind on a busy emulated machine.
    o.trigger = "[Trigger]\r\nTypeFlags=0x4\r\nOptions=0x800\r\nMediaCode=31\r\nTriggerCd=5\r\nLevel=1\r\n"
                "MediaFile=clip.avi\r\n";
    // The game goes on once the movie's window has come and gone.
    o.scriptGioco = AvvioLivello + "cd 5\n" + TappeGioco::Attendi("filmato") + "title after the movie\nquit\n";
    ASSERT_TRUE(Costruisci(o));
    // In the level's packet, so that this is the level's first execution.
    CartellaProva lato{"mvl"};
    ASSERT_TRUE(ScriviFileProva(lato / "clip.avi", filmati::AviDueColori(Rosso, Blu, 1.0)));
    MediaPacketHeader h;
    const std::string mpf = Utf8DaAnsi(trle / "media.mpf");
    ASSERT_TRUE(GestionePacchettoMedia(mpf, CreaPacchetto, "", "", h, false)) << UltimoErrore;
    ASSERT_TRUE(GestionePacchettoMedia(mpf, AggiungiFile, Utf8DaAnsi(lato / "clip.avi"), "", h, false))
        << UltimoErrore;

    // The frames as other programs see the screen.
    std::atomic<bool> finito{false};
    std::mutex m;
    std::string sequenza;
    std::thread osservatore([&] {
        while (!finito) {
            HDC schermo = GetDC(nullptr);
            const COLORREF c = GetPixel(schermo, GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2);
            ReleaseDC(nullptr, schermo);
            const char k = c == Rosso ? 'R' : c == Blu ? 'B' : 0;
            if (k) {
                std::lock_guard<std::mutex> l(m);
                if (sequenza.empty() || sequenza.back() != k) sequenza += k;
            }
            Sleep(20);
        }
    });
    TappeGioco tappe(LogGiocoPercorso(), {{"filmato", FinestraVenutaEAndata("LudovaneMovie")}});
    EXPECT_EQ(Run(), 0);
    tappe.Ferma();
    finito = true;
    osservatore.join();
    EXPECT_EQ(sequenza, "RB");
    VerificaTappe();
    const std::string log = Log();
    // The first run: found, verified unseen, recorded.
    EXPECT_TRUE(HaRiga("First execution (found media.mpf file in trle folder)")) << log;
    EXPECT_TRUE(HaRiga("Found movie: clip.avi"));
    EXPECT_TRUE(HaRigaCheInizia("Verify video codec for movie: "));
    EXPECT_TRUE(HaRiga("Codec video ok"));
    EXPECT_EQ(LeggiFileProva(trle / "store\\VideoCodec.bin"),
              mano::I32(1) + "clip.avi" + std::string(72, ' ') + mano::I32(1));
    // Then played on its track while the game stood by.
    EXPECT_TRUE(HaRiga("ShowMedia() for media code = 31"));
    EXPECT_TRUE(HaRiga("Perform media Movie = clip.avi"));
    EXPECT_TRUE(HaRiga("Put in stand-by mode tomb raider process: ok"));
    EXPECT_TRUE(HaRiga("Wake up for tomb raider process"));
    EXPECT_TRUE(HaRiga("Exit from ShowMedia() with value = True  Break with Escape=False  TestError=False")) << log;
    EXPECT_FALSE(HaRigaCheInizia("ERROR")) << log;
    EXPECT_TRUE(GiocoHaScritto("title after the movie")) << LogGioco();
    VerificaRipristino("movie");
}

// What the player disabled for good stays disabled in the next run, which
// asks nothing.
TEST_F(MovieRun, AMovieDisabledForGoodStaysDisabledInTheNextRun) {
    ComponentiFilmati componenti;
    if (!componenti.Pronti()) GTEST_SKIP() << "the prefix has media player or codec files of its own";
    OpzioniCartellaGioco o;
    o.condiviso = true;
    o.altreOpzioni = LogForzato;
    o.tracce = {5};
    // A movie that came back would fail and, with AbortGameOnFailure, end the game.
    o.trigger = "[Trigger]\r\nTypeFlags=0x4\r\nOptions=0x400000\r\nMediaCode=31\r\nTriggerCd=5\r\nLevel=1\r\n"
                "MediaFile=clip.avi\r\n" +
                TriggerTestimone(32, 5, 1);
    o.scriptGioco = AvvioLivello + "cd 5\n" + TappeGioco::Attendi("testimone") + "title after the track\nquit\n";
    ASSERT_TRUE(Costruisci(o));
    CartellaProva lato{"mvd"};
    ASSERT_TRUE(ScriviFileProva(lato / "clip.avi", std::string("RIFF\x10\x00\x00\x00" "AVI LIST not a movie", 28)));
    ASSERT_TRUE(ScriviFileProva(lato / "quadro.bmp", Quadro()));
    MediaPacketHeader h;
    const std::string mpf = Utf8DaAnsi(trle / "media.mpf");
    ASSERT_TRUE(GestionePacchettoMedia(mpf, CreaPacchetto, "", "", h, false)) << UltimoErrore;
    ASSERT_TRUE(GestionePacchettoMedia(mpf, AggiungiFile, Utf8DaAnsi(lato / "clip.avi"), "", h, false))
        << UltimoErrore;
    ASSERT_TRUE(GestionePacchettoMedia(mpf, AggiungiFile, Utf8DaAnsi(lato / "quadro.bmp"), "", h, false))
        << UltimoErrore;

    // The first run: no codec opens it, and the player disables it for good.
    {
        TappeGioco tappe(LogGiocoPercorso(), {{"testimone", FinestraVenutaEAndata("LudovaneTitoli")}});
        EXPECT_EQ(Run("/v", 90000, "OK,YES,OK"), 0);
    }
    VerificaTappe();
    std::string log = Log();
    EXPECT_TRUE(HaRiga("First execution (found media.mpf file in trle folder)")) << log;
    EXPECT_TRUE(HaBoxCheInizia("Unluky, it's missing codec to play movie in this level.\r\n"
                               "Do you want disable permanently movie: clip.avi"));
    EXPECT_EQ(LeggiFileProva(trle / "store\\VideoCodec.bin"),
              mano::I32(1) + "clip.avi" + std::string(72, ' ') + mano::I32(2));
    EXPECT_FALSE(HaRiga("Perform media Movie = clip.avi")) << log;
    EXPECT_TRUE(GiocoHaScritto("title after the track")) << LogGioco();

    // The next run asks nothing: VideoCodec.bin and the configuration keep
    // the movie off.
    {
        TappeGioco tappe(LogGiocoPercorso(), {{"testimone", FinestraVenutaEAndata("LudovaneTitoli")}});
        EXPECT_EQ(Run(), 0);
    }
    VerificaTappe();
    log = Log();
    EXPECT_FALSE(HaRiga("First execution (found media.mpf file in trle folder)")) << log;
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(HaRiga("Video codec missing for Movie clip.avi. This movie will be disabled")) << log;
    EXPECT_TRUE(HaRiga("WARNING: media code 31 is disabled")) << log;
    EXPECT_FALSE(HaRiga("Perform media Movie = clip.avi")) << log;
    EXPECT_FALSE(HaRigaCheInizia("ERROR")) << log;
    EXPECT_TRUE(GiocoHaScritto("title after the track")) << LogGioco();
    VerificaRipristino("disabled movie");
}

// A movie answered No is off for that run only: the next run asks again, and
// answered No again it is neither performed nor, failing, closes the game.
TEST_F(MovieRun, AMovieAnsweredNoIsAskedAgainAtTheNextRun) {
    ComponentiFilmati componenti;
    if (!componenti.Pronti()) GTEST_SKIP() << "the prefix has media player or codec files of its own";
    OpzioniCartellaGioco o;
    o.condiviso = true;
    o.altreOpzioni = LogForzato;
    o.tracce = {5};
    o.trigger = "[Trigger]\r\nTypeFlags=0x4\r\nOptions=0x400000\r\nMediaCode=31\r\nTriggerCd=5\r\nLevel=1\r\n"
                "MediaFile=clip.avi\r\n" +
                TriggerTestimone(32, 5, 1);
    o.scriptGioco = AvvioLivello + "cd 5\n" + TappeGioco::Attendi("testimone") + "title after the track\nquit\n";
    ASSERT_TRUE(Costruisci(o));
    CartellaProva lato{"mvn"};
    ASSERT_TRUE(ScriviFileProva(lato / "clip.avi", std::string("RIFF\x10\x00\x00\x00" "AVI LIST not a movie", 28)));
    ASSERT_TRUE(ScriviFileProva(lato / "quadro.bmp", Quadro()));
    MediaPacketHeader h;
    const std::string mpf = Utf8DaAnsi(trle / "media.mpf");
    ASSERT_TRUE(GestionePacchettoMedia(mpf, CreaPacchetto, "", "", h, false)) << UltimoErrore;
    ASSERT_TRUE(GestionePacchettoMedia(mpf, AggiungiFile, Utf8DaAnsi(lato / "clip.avi"), "", h, false))
        << UltimoErrore;
    ASSERT_TRUE(GestionePacchettoMedia(mpf, AggiungiFile, Utf8DaAnsi(lato / "quadro.bmp"), "", h, false))
        << UltimoErrore;
    const std::string domanda =
        "Unluky, it's missing codec to play movie in this level.\r\nDo you want disable permanently movie: clip.avi";
    const std::string nonVerificato = mano::I32(1) + "clip.avi" + std::string(72, ' ') + mano::I32(3);

    for (const bool prima : {true, false}) {
        SCOPED_TRACE(prima ? "first run" : "next run");
        {
            TappeGioco tappe(LogGiocoPercorso(), {{"testimone", FinestraVenutaEAndata("LudovaneTitoli")}});
            EXPECT_EQ(Run("/v", 90000, "OK,NO,OK"), 0);
        }
        VerificaTappe();
        const std::string log = Log();
        EXPECT_EQ(HaRiga("First execution (found media.mpf file in trle folder)"), prima) << log;
        EXPECT_TRUE(HaBoxCheInizia(domanda)) << log;
        EXPECT_EQ(LeggiFileProva(trle / "store\\VideoCodec.bin"), nonVerificato);
        EXPECT_FALSE(HaRiga("Perform media Movie = clip.avi")) << log;
        EXPECT_FALSE(HaRigaCheInizia("ERROR")) << log;
        EXPECT_TRUE(GiocoHaScritto("title after the track")) << LogGioco();
        // Saved as the author made it, for the question to come again.
        EXPECT_FALSE(HaRiga("WARNING: media code 31 is disabled")) << log;
    }
    VerificaRipristino("movie answered No");
}

// A later run with a movie disabled for good in VideoCodec.bin alone (its
// first run was killed before media.mcf was saved, or a switch enabled it):
// the author's switch that enables every trigger leaves it off.
TEST_F(MovieRun, AMovieDisabledForGoodOutlastsTheAuthorsSwitch) {
    OpzioniCartellaGioco o;
    o.condiviso = true;
    o.altreOpzioni = LogForzato;
    o.tracce = {4, 5};
    o.trigger = "[Trigger]\r\nTypeFlags=0x40000000\r\nMediaCode=30\r\nTriggerCd=4\r\nLevel=1\r\n"
                "Syntax=<SWITCH>\\r\\n#FLAGS#=1\\r\\n<END_SWITCH>\\r\\n\r\n"
                "[Trigger]\r\nTypeFlags=0x4\r\nOptions=0x400000\r\nMediaCode=31\r\nTriggerCd=5\r\nLevel=1\r\n"
                "MediaFile=clip.avi\r\n" +
                TriggerTestimone(32, 4, 1) + TriggerTestimone(33, 5, 1);
    // The movie's track comes once the switch's has been seen, and the game
    // ends once the run has looked at the movie.
    o.scriptGioco = AvvioLivello + "cd 4\n" + TappeGioco::Attendi("quattro") + "cd 5\n" +
                    TappeGioco::Attendi("cinque") + "title after the track\nquit\n";
    ASSERT_TRUE(Costruisci(o));
    ASSERT_TRUE(PosaQuadro());
    const std::string tabella = mano::I32(1) + "CLIP.AVI" + std::string(72, ' ') + mano::I32(2);
    ASSERT_TRUE(ScriviFileProva(trle / "store\\VideoCodec.bin", tabella));

    {
        TappeGioco tappe(LogGiocoPercorso(), {{"quattro", FinestraVenutaEAndata("LudovaneTitoli")},
                                              {"cinque", FinestraVenutaEAndata("LudovaneTitoli")}});
        EXPECT_EQ(Run("/v", 90000, "OK"), 0);
    }
    VerificaTappe();
    const std::string log = Log();
    EXPECT_FALSE(HaRiga("First execution (found media.mpf file in trle folder)")) << log;
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(HaRiga("Perform Media Switch code = 30")) << log;
    EXPECT_TRUE(HaRiga("Mode=Initialize all ")) << log;
    // At the start, and again where the switch enabled it.
    const std::vector<std::string> righe = Righe();
    EXPECT_EQ(std::count(righe.begin(), righe.end(), "Video codec missing for Movie clip.avi. This movie will be disabled"),
              2)
        << log;
    EXPECT_FALSE(HaRiga("Perform media Movie = clip.avi")) << log;
    EXPECT_FALSE(HaRigaCheInizia("ERROR")) << log;
    EXPECT_TRUE(GiocoHaScritto("title after the track")) << LogGioco();
    EXPECT_EQ(LeggiFileProva(trle / "store\\VideoCodec.bin"), tabella);
    VerificaRipristino("movie disabled for good, enabled by a switch");
}

}  // namespace
