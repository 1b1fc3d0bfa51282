// The cheat guardian in whole runs with the game stand-in: a word typed
// while the level plays and one typed in the inventory, each performing the
// author's media and closing the game, and a cheated savegame removed once
// the game has let it go.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/process/GameRunFolder.h"
#include "tests/savegames/SavegameBytes.h"

namespace {

constexpr int32_t LogForzato = 0x8;

const std::string AvvioLivello =
    "levels title.tr4 level1.tr4\nboot 1024 768\nload title.tr4 300\ncd 97\nload level1.tr4 300\nlevel 1\ncd 3\n";

// The event of the level's witness: a picture on track 5 of level 1 shows
// that the run has taken the level, and with it the guardian.
std::string EventoLivello() { return "CheatRunLivello" + std::to_string(GetCurrentProcessId()); }
std::string LivelloGuardato() { return AvvioLivello + "cd 5\nwaitevent " + EventoLivello() + " 60000\nfocus\n"; }
// The fly word is typed once a whole tick of the run has followed the
// level's records (TestimoneTick): the tick that reads them takes the level
// and installs the hook. No picture: its stand-in's stand-by suspends the hook.
std::string EventoTick() { return "CheatRunTick" + std::to_string(GetCurrentProcessId()); }
std::string LivelloSeguito() { return AvvioLivello + "checkpoint " + EventoTick() + " 60000\nfocus\n"; }

// A guardian forbidding the cheats of <flag> in every level, and the
// author's media, an action media that only logs.
std::string TriggerGuardiano(int32_t flag) {
    return "[Trigger]\r\nTypeFlags=0x1\r\nMediaCode=50\r\nTriggerCd=999\r\nLevel=-1\r\n"
           "Syntax=<GUARDIAN>\\r\\n#FLAGS#=" +
           std::to_string(flag) +
           "\\r\\n#CODE#=51\\r\\n<END_GUARDIAN>\\r\\n\r\n"
           "[Trigger]\r\nTypeFlags=0x1000\r\nMediaCode=51\r\n" + TriggerTestimone(52, 5, 1);
}

constexpr int32_t Trucchi = 0x10;
constexpr int32_t Volo = 0x4;
constexpr int32_t Medipack = 0x20;
constexpr int32_t Savegame = 0x100;

class CheatRun : public CartellaRun {
protected:
    void Prepara(int32_t flag, const std::string& script) {
        OpzioniCartellaGioco o;
        o.condiviso = true;
        o.altreOpzioni = LogForzato;
        o.trigger = TriggerGuardiano(flag);
        o.tracce = {5};
        o.scriptGioco = script;
        ASSERT_TRUE(Costruisci(o));
        ASSERT_TRUE(ScriviFileProva(trle / "store\\quadro.bmp", QuadroTestimone()));
    }
    // Runs the program with the level's witness watched.
    int RunGuardato() {
        TestimoneMedia livello(EventoLivello());
        TestimoneTick tick(EventoTick(), trle / "gamesim_log.txt");
        const int codice = Run();
        livello.Ferma();
        tick.Ferma();
        EXPECT_TRUE(GiocoHaScritto("event " + EventoLivello()) || GiocoHaScritto("event " + EventoTick()))
            << LogGioco();
        EXPECT_EQ(LogGioco().find("event-missing"), std::string::npos) << LogGioco();
        return codice;
    }
    // The lines that say the run waits for the game to let <savegame> go.
    int Conta(const std::string& savegame) const {
        const std::string inizio = "Savegame in use by the game: wait for it: ";
        int n = 0;
        for (const std::string& r : Righe())
            if (r.rfind(inizio, 0) == 0 && r.size() >= savegame.size() &&
                r.compare(r.size() - savegame.size(), savegame.size(), savegame) == 0)
                ++n;
        return n;
    }
    // The game was ended by the program before its script's end: the
    // script's long wait is only a bound, which a close ends at once.
    void GiocoChiusoDalProgramma() {
        EXPECT_TRUE(HaRiga("Close tomb raider program")) << Log();
        EXPECT_FALSE(GiocoHaScritto("title not closed")) << LogGioco();
        EXPECT_TRUE(HaRiga("ShowMedia() for media code = 51")) << Log();
    }
};

TEST_F(CheatRun, TheFlyCheatTypedWhileThePlayerPlays) {
    // Each letter down until the game has it: the hook saw it before.
    Prepara(Trucchi | Volo, LivelloSeguito() +
                                "type d 10000\ntype o 10000\ntype z 10000\ntype y 10000\n"
                                "wait 60000\ntitle not closed\nwait 500\nquit\n");
    EXPECT_EQ(RunGuardato(), 0);
    EXPECT_TRUE(HaRiga("Inherit Fly cheat mode")) << Log();
    EXPECT_TRUE(HaRiga("Created keyboard hook"));
    EXPECT_TRUE(HaRiga("Last captured keys by guardian: \"DOZY\""));
    EXPECT_TRUE(HaRiga("Detected an attempt to enable Fly Cheat"));
    EXPECT_TRUE(HaRiga("Perform media to notify player"));
    GiocoChiusoDalProgramma();
    EXPECT_TRUE(HaRiga("Removed keyboard hook"));
    EXPECT_FALSE(HaRigaCheInizia("ERROR"));
    VerificaRipristino("fly cheat");
}

TEST_F(CheatRun, TheMedipacksCheatTypedInTheInventory) {
    // The letters come once the run watches the inventory, which it says
    // every pass (so its log line comes out soon). The run takes them by
    // looking at the keys on its own pass: G is held until the run says it
    // has it, U until the run, having the word, closes the game.
    const std::string id = std::to_string(GetCurrentProcessId());
    const std::string inventario = "CheatRunInventario" + id, g = "CheatRunG" + id, u = "CheatRunChiusura" + id;
    Prepara(Trucchi | Medipack, LivelloGuardato() + "inventory open\nwaitevent " + inventario + " 60000\nhold g " + g +
                                    " 60000\nhold u " + u +
                                    " 60000\nwait 60000\ntitle not closed\ninventory close\nwait 500\nquit\n");
    TestimoneRiga fase(inventario, trle / "store\\media_log.txt", "Inventory phase");
    TestimoneRiga presa(g, trle / "store\\media_log.txt", "Last captured keys by guardian: \"G\"");
    EXPECT_EQ(RunGuardato(), 0);
    fase.Ferma();
    presa.Ferma();
    EXPECT_TRUE(GiocoHaScritto("event " + inventario)) << LogGioco();
    EXPECT_TRUE(GiocoHaScritto("event " + g)) << LogGioco();
    // The program ended the game with U still down.
    EXPECT_NE(LogGioco().find("\npress u\n"), std::string::npos) << LogGioco();
    EXPECT_EQ(LogGioco().find("\nrelease u\n"), std::string::npos) << LogGioco();
    EXPECT_TRUE(HaRiga("Inherit unlimited medipacks cheat mode")) << Log();
    EXPECT_TRUE(HaRiga("Last captured keys by guardian: \"GU\""));
    EXPECT_TRUE(HaRiga("Detected cheat 'GUNS' (Fast control for inventory)"));
    EXPECT_TRUE(HaRiga("Detected an attempt to enable unlimited medipacks cheat"));
    EXPECT_TRUE(HaRiga("Perform media to notify player"));
    GiocoChiusoDalProgramma();
    EXPECT_FALSE(HaRigaCheInizia("ERROR"));
    VerificaRipristino("medipacks cheat");
}

TEST_F(CheatRun, ACheatedSavegameGoesOnlyOnceTheGameLetsItGo) {
    // The game holds the savegame open until the run says it waits for it:
    // the removal is refused until the game lets it go.
    const std::string tenuto = "CheatRunTenuto" + std::to_string(GetCurrentProcessId());
    Prepara(Trucchi | Medipack | Savegame, "open savegame.0\n" + AvvioLivello + "waitevent " + tenuto +
                                               " 60000\nclose savegame.0\nwait 60000\ntitle not closed\n"
                                               "wait 500\nquit\n");
    std::string cheat = mano::SavegameGioco("Cheat", 7, 1, 3);
    mano::Byte(cheat, 400, {0xFF, 0xFF});
    mano::Chiudi(cheat);
    ASSERT_TRUE(ScriviFileProva(trle / "savegame.0", cheat));
    ASSERT_TRUE(ScriviFileProva(trle / "savegame.1", mano::SavegameGioco("Clean", 8, 1, 3)));
    TestimoneRiga attesa(tenuto, trle / "store\\media_log.txt", "Savegame in use by the game: wait for it: ");
    EXPECT_EQ(Run(), 0);
    attesa.Ferma();
    EXPECT_TRUE(GiocoHaScritto("event " + tenuto)) << LogGioco() << Log();
    EXPECT_TRUE(HaRiga("Enable parsing savegames for cheats")) << Log();
    EXPECT_TRUE(HaRiga("Detected savegame.0 [7: Cheat] with unlimited medipacks: remove it"));
    // The held road: one refusal said, then the removal once let go.
    EXPECT_EQ(Conta("\\savegame.0"), 1) << Log();
    EXPECT_TRUE(GiocoHaScritto("close savegame.0")) << LogGioco();
    EXPECT_FALSE(EsisteFileProva(trle / "savegame.0"));
    EXPECT_TRUE(EsisteFileProva(trle / "savegame.1"));
    EXPECT_FALSE(HaRigaCheInizia("WARNING: savegame still in use"));
    GiocoChiusoDalProgramma();
    EXPECT_FALSE(HaRigaCheInizia("ERROR"));
    VerificaRipristino("cheated savegame");
}

}  // namespace
