// The stop-save guardian through a whole run: the player saves from the
// game's save screen in a level that forbids saving; the run puts the slot
// back as it was and performs the author's media.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/process/GameRunFolder.h"
#include "tests/savegames/SavegameBytes.h"

namespace {

constexpr int32_t LogForzato = 0x8;

// Saving is forbidden in level 1; an action media (which only logs) tells
// the player. A picture on track 5 of level 1 shows that the run has taken
// the level, and with it the guardian.
const std::string TriggerGuardian =
    "[Trigger]\r\nTypeFlags=0x1\r\nMediaCode=20\r\nLevel=1\r\n"
    "Syntax=<GUARDIAN>\\r\\n#FLAGS#=2\\r\\n#CODE#=21\\r\\n<END_GUARDIAN>\\r\\n\r\n"
    "[Trigger]\r\nTypeFlags=0x1000\r\nMediaCode=21\r\n" +
    TriggerTestimone(22, 5, 1);

// The game saves once the run guards the level, and goes on once the slot
// it saved holds again what it held: the run undoes the save and performs
// the media in one step.
std::string ScriptSalvataggio(const std::string& guardato, const std::string& ripristinato) {
    return "levels title.tr4 level1.tr4\nboot 1024 768\nload title.tr4 300\ncd 97\nload level1.tr4 300\n"
           "level 1\ncd 3\ncd 5\nwaitevent " + guardato + " 60000\nfocus\ntype f5 10000\ntype enter 10000\n"
           "type enter 10000\nwaitevent " + ripristinato + " 60000\ntitle after the save\nquit\n";
}

// The slot the game saved holding again its bytes of before (but for the
// variables the end of the run stamps), once the game has saved it.
class TestimoneSlotRipristinato : public Testimone {
public:
    TestimoneSlotRipristinato(const std::string& evento, const CartellaProva& trle, const std::string& salvato,
                              std::string prima)
        : Testimone(
              evento,
              [log = trle / "gamesim_log.txt", slot = trle / "savegame.1", salvato = "\n" + salvato + "\n",
               prima = std::move(prima)] {
                  if (LeggiFileProva(log).find(salvato) == std::string::npos) return 0;
                  const std::string adesso = LeggiFileProva(slot);
                  return adesso.size() == prima.size() && adesso.compare(0, 15928, prima, 0, 15928) == 0 ? 1 : 0;
              },
              20) {}
};

class GuardianRun : public CartellaRun {};

TEST_F(GuardianRun, TheSaveOfALevelThatForbidsSavingIsUndoneOnDisk) {
    const std::string guardato = "GuardianRunLivello" + std::to_string(GetCurrentProcessId());
    const std::string ripristinato = "GuardianRunRipristino" + std::to_string(GetCurrentProcessId());
    OpzioniCartellaGioco o;
    o.altreOpzioni = LogForzato;
    o.trigger = TriggerGuardian;
    o.tracce = {5};
    o.scriptGioco = ScriptSalvataggio(guardato, ripristinato);
    ASSERT_TRUE(Costruisci(o));
    ASSERT_TRUE(ScriviFileProva(trle / "store\\quadro.bmp", QuadroTestimone()));
    const std::string zero = mano::SavegameGioco("Save", 10, 1, 3);
    const std::string uno = mano::SavegameGioco("Save", 11, 1, 3);
    ASSERT_TRUE(ScriviFileProva(trle / "savegame.0", zero));
    ASSERT_TRUE(ScriviFileProva(trle / "savegame.1", uno));

    TestimoneMedia livello(guardato);
    TestimoneSlotRipristinato ripristino(ripristinato, trle, "savegame savegame.1 number 12 level 1", uno);
    EXPECT_EQ(Run(), 0);
    livello.Ferma();
    ripristino.Ferma();
    EXPECT_EQ(LogGioco().find("event-missing"), std::string::npos) << LogGioco();
    EXPECT_TRUE(GiocoHaScritto("savegame savegame.1 number 12 level 1")) << LogGioco();
    EXPECT_TRUE(GiocoHaScritto("title after the save")) << LogGioco();
    const std::string log = Log();
    EXPECT_TRUE(HaRiga("Inherit save the game operation")) << log;
    EXPECT_TRUE(HaRigaCheInizia("Detected new savegame: savegame.1 [12: Sim save 12] different than: savegame.1 [11: Save]"))
        << log;
    EXPECT_TRUE(HaRiga("Guardian requires to perform media code 21"));
    EXPECT_TRUE(HaRiga("ShowMedia() for media code = 21"));
    EXPECT_FALSE(HaRigaCheInizia("ERROR"));
    // The slots hold what they held, but for the variables the end of the
    // run stamps into the newest.
    for (const auto& [nome, dati] : {std::pair{"savegame.0", zero}, std::pair{"savegame.1", uno}}) {
        const std::string adesso = LeggiFileProva(trle / nome);
        EXPECT_EQ(adesso.size(), dati.size()) << nome;
        EXPECT_EQ(adesso.compare(0, 15928, dati, 0, 15928), 0) << nome;
        EXPECT_EQ(mano::SommaChecksum(adesso), 0u) << nome;
    }
    EXPECT_FALSE(EsisteFileProva(trle / "savegame.2"));
    VerificaRipristino("stop save");
}

}  // namespace
