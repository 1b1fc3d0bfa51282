// A short run of the session fuzz: whole sessions of a fixed seed, each
// compared step by step with the model of the player's data. The long run
// is tools/sessionfuzz/sessionfuzz.sh.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/TestFolders.h"
#include "tools/sessionfuzz/SessionAlerts.h"
#include "tools/sessionfuzz/SessionBackup.h"
#include "tools/sessionfuzz/SessionContinue.h"
#include "tools/sessionfuzz/SessionCase.h"
#include "tools/sessionfuzz/SessionKeyboard.h"
#include "tools/sessionfuzz/SessionLoop.h"
#include "tools/sessionfuzz/SessionModel.h"
#include "tools/sessionfuzz/SessionRun.h"
#include "tools/sessionfuzz/SessionSplash.h"
#include "tools/sessionfuzz/SessionStart.h"
#include "tools/sessionfuzz/SessionZones.h"

namespace {

// The features a case is named for, asserted before it runs: a change of
// the generator must not quietly take them away.
template <class T, class P>
bool Alcuno(const std::vector<T>& v, P p) {
    return std::any_of(v.begin(), v.end(), p);
}
bool HaPasso(const CasoSessione& c, Passo tipo) {
    return Alcuno(c.Passi, [&](const PassoSessione& p) { return p.Tipo == tipo; });
}
bool SuonaCd(const CasoSessione& c, int cd) {
    return Alcuno(c.Passi, [&](const PassoSessione& p) { return p.Tipo == Passo::Cd && p.Valore == cd; });
}
bool ImpostaVariabili(const MediaEquipaggiamento& m) {
    return Alcuno(m.Record, [](const RecordVariabile& r) { return r.Codice != 767; });
}
const MediaEquipaggiamento* MediaDi(const CasoSessione& c, int32_t codice) {
    for (const MediaEquipaggiamento& m : c.Media)
        if (m.Codice == codice) return &m;
    return nullptr;
}

void EseguiCasi(uint32_t seme, std::initializer_list<uint32_t> casi) {
    CartellaProva cartella{"sf"};
    OpzioniSessione opzioni;
    opzioni.Programmi = CartellaProgrammi();
    opzioni.Cartella = cartella.Percorso();
    for (uint32_t i : casi) EXPECT_EQ(EseguiCasoSessione(GeneraCasoSessione(seme, i), opzioni), "");
}

}  // namespace

// A check media that backs the savegames up, saves and shows an alert for
// its time: the game goes on meanwhile and the player saves over the
// sequence's own save; at the alert's end the backup goes back, and the
// player's save is kept as a copy in Old_Savegames.
TEST(SessionFuzz, ASaveMadeWhileACheckMediaHoldsItsBackupIsKeptAtItsRestore) {
    const CasoSessione c = GeneraCasoSessione(1, 58);
    ASSERT_TRUE(Alcuno(c.BackupTrattenuti, [](const MediaBackupTrattenuto& m) { return m.Azione == 0 && m.Uccidi == 0; }) &&
                HaPasso(c, Passo::TracciaBackup))
        << DescriviCasoSessione(c);
    EseguiCasi(1, {58});
}

// Saves into the newest and into new slots, loads from the title and in the
// level, equipment media that save first and change the variables, a run
// killed while the game waits and the next run after it. In the first an
// equipment media has StoreResults off: its first record, an assignment,
// writes all the same and ends the list, and the media fails.
TEST(SessionFuzz, AFixedSeedOfWholeSessionsKeepsThePlayersData) {
    const CasoSessione a = GeneraCasoSessione(1, 1);
    ASSERT_TRUE(Alcuno(a.Media, [&](const MediaEquipaggiamento& m) {
        return !(m.Flags & 0x10) && m.Record.size() > 1 && m.Record[0].Operazione == 13 && SuonaCd(a, m.Cd);
    })) << DescriviCasoSessione(a);
    EseguiCasi(1, {1, 4});
}

// An equipment media that saves first, sets a variable and has the game load
// its last savegame at the end: the loaded savegame holds what the media set.
// In the second case a guardian forbids saving all along: the media's own
// saves join the frozen savegames, the player's saves into new slots are
// undone, each with the guardian's media. The first starts from fifteen
// slots of one savegame and no mark, as a normalisation cut short leaves
// them: the start puts back the copies of Old_Savegames.
TEST(SessionFuzz, AMediaThatSetsVariablesThenLoadsKeepsThem) {
    const CasoSessione a = GeneraCasoSessione(1, 0);
    ASSERT_TRUE(Alcuno(a.Splash, [&](const MediaSplash& m) {
        const MediaEquipaggiamento* e = MediaDi(a, m.Media);
        return m.Modo == 32 && e && ImpostaVariabili(*e) && SuonaCd(a, m.Cd);
    }) && a.Normalizzati && a.Slot.size() == 15 && !a.Copie.empty()) << DescriviCasoSessione(a);
    const CasoSessione b = GeneraCasoSessione(1, 2);
    ASSERT_TRUE(Alcuno(b.Zone, [](const MediaZona& m) { return m.Cd == 999 && (m.Flags & 0x2) && m.CodiceNotifica >= 0; }) &&
                HaPasso(b, Passo::SalvaNuovoSlot))
        << DescriviCasoSessione(b);
    EseguiCasi(1, {0, 2});
}

// Media shipped disabled and a switch: one enables and disables in the
// same stroke (the media ends enabled and fires), one initialises every
// media and sets the variables to 0, and the player types the fly cheat
// that a guardian of every level forbids, which ends the game; each track
// with media is followed by the witness's track, so that a media that
// only changes the variables is waited for; media.mcf keeps the switch's
// bits.
TEST(SessionFuzz, ASwitchAndAGuardianKeepThePlayersData) {
    const CasoSessione a = GeneraCasoSessione(1, 12);
    ASSERT_TRUE(Alcuno(a.Switch, [](const MediaSwitch& m) { return (m.Flags.value_or(1) & 0xC) == 0xC; }) &&
                Alcuno(a.Media, [](const MediaEquipaggiamento& m) { return (m.Options & 0x9000) != 0; }))
        << DescriviCasoSessione(a);
    const CasoSessione b = GeneraCasoSessione(1, 11);
    ASSERT_TRUE(Alcuno(b.Switch, [](const MediaSwitch& m) { return (m.Flags.value_or(1) & 0x201) == 0x201; }) &&
                Alcuno(b.Guardiani,
                       [](const MediaGuardiano& m) { return m.Livello == -1 && (m.Flags.value_or(1) & 0x14) == 0x14; }) &&
                HaPasso(b, Passo::Trucco))
        << DescriviCasoSessione(b);
    EseguiCasi(1, {12, 11});
}

// An alert that lasts while its track sounds, in the cover over a windowed
// game: the player saves while it shows and loads that save; the alert
// resumes with the time it had shown and runs out only what was left, and
// media.mcf keeps no trace of its suspended time. In the same session a
// movie that no codec opens, not yet verified: the start of the run asks
// whether to disable it for good, the player answers No, the movie stays
// off for that run and VideoCodec.bin keeps it unverified, so that the next
// run asks again; an equipment media writes a byte of the newest savegame,
// which the slot holds after the run.
TEST(SessionFuzz, AnAlertResumedAMovieAnsweredNoAndAByteOfTheNewestSavegame) {
    const CasoSessione c = GeneraCasoSessione(1, 10);
    ASSERT_TRUE(Alcuno(c.Avvisi, [](const MediaAvviso& m) { return m.Finestra; }) && HaPasso(c, Passo::TracciaLunga) &&
                Alcuno(c.Filmati,
                       [](const MediaFilmato& m) { return !m.Giocabile && m.StatoCodec == 3 && !m.RispostaSi; }) &&
                Alcuno(c.Media, [&](const MediaEquipaggiamento& m) { return m.Byte && SuonaCd(c, m.Cd); }))
        << DescriviCasoSessione(c);
    EseguiCasi(1, {10});
}
// Two splashes that back the savegames up, save, perform an equipment media
// and load the save back: the media set the variables and edit one byte of
// the savegame just made (its level, the first letter of its title), the
// game loads the edited savegame with the variables the media set, and the
// backup puts the player's savegames back at the end.
TEST(SessionFuzz, SplashesThatSaveEditAndLoadKeepThePlayersData) {
    const CasoSessione c = GeneraCasoSessione(1, 24);
    const auto modifica = [&](const MediaSplash& m, int32_t offset) {
        const MediaEquipaggiamento* e = MediaDi(c, m.Media);
        return m.Modo == 32 && (m.Flags & 0x800) && e && ImpostaVariabili(*e) && e->Byte && e->Byte->first == offset &&
               SuonaCd(c, m.Cd);
    };
    ASSERT_TRUE(Alcuno(c.Splash, [&](const MediaSplash& m) { return modifica(m, 487); }) &&
                Alcuno(c.Splash, [&](const MediaSplash& m) { return modifica(m, 0); }))
        << DescriviCasoSessione(c);
    EseguiCasi(1, {24});
}
// Guardians that forbid the inventory's cheats, each with its media that
// changes a variable. In the first session a guardian watches the fly
// cheat in every level, whichever the session's loads lead to: the watch
// brings the keyboard hook, which captures H and E typed out of the
// inventory: two letters of HELP, which the program detects; it performs
// the guardian's media and closes the game. In the second the player types
// S, U and N in the inventory, pausing over 2 s after the S: the capture
// forgets it, and U, N make GUNS. Each captured letter, as the program logs
// it, and the variables after the media are the model's.
TEST(SessionFuzz, TheInventorysCheatWordsCloseTheGameAfterTheGuardiansMedia) {
    for (const auto& [seme, indice, inventario] : {std::tuple{59u, 41u, false}, std::tuple{6u, 39u, true}}) {
        const CasoSessione c = GeneraCasoSessione(seme, indice);
        ASSERT_TRUE(Alcuno(c.Digitate, [&](const ParolaDigitata& p) { return p.Inventario == inventario; }) &&
                    HaPasso(c, Passo::Digita) &&
                    Alcuno(c.Guardiani, [](const MediaGuardiano& m) {
                        return (m.Flags.value_or(0) & 0xE0) && m.CodiceNotifica >= 0;
                    }))
            << DescriviCasoSessione(c);
        // Out of the inventory only the hook captures letters: it must be
        // there in any level.
        if (!inventario)
            ASSERT_TRUE(Alcuno(c.Guardiani, [](const MediaGuardiano& m) {
                return m.Livello == -1 && m.Options == 0 && (m.Flags.value_or(0) & 0x14) == 0x14;
            })) << DescriviCasoSessione(c);
    }
    EseguiCasi(59, {41});
    EseguiCasi(6, {39});
}
// Savegames that carry a cheat's trace. In the first session a guardian of
// every level checks the savegames and forbids unlimited medipacks: the
// player saves into a new slot with unlimited medipacks and the editor's
// mark after two splashes that save; the guardian tells of both traces,
// removes the savegame with no copy anywhere, performs its media, which
// changes a variable, and closes the game. In the second the guardian
// checks only the savegames of another level: the traced save stays as an
// ordinary one, its bytes kept through the loads and the media after it.
TEST(SessionFuzz, ASavegameWithACheatsTraceIsRemovedAndTheGameClosedAfterTheGuardiansMedia) {
    for (const auto& [seme, indice, livello] : {std::tuple{59u, 3u, -1}, std::tuple{5u, 35u, 2}}) {
        const CasoSessione c = GeneraCasoSessione(seme, indice);
        ASSERT_TRUE(c.PassoTraccia >= 0 && c.Tracce != 0 &&
                    Alcuno(c.Guardiani, [&](const MediaGuardiano& m) { return m.Livello == livello && m.CodiceNotifica >= 0; }))
            << DescriviCasoSessione(c);
    }
    EseguiCasi(59, {3});
    EseguiCasi(5, {35});
}

// Game folders that an earlier run or another level left, which the start
// of the run puts right before the game sees them. In the first a run that
// could not finish its restore left Normalized.txt "2" with copies: the
// slots saved after it stay, the one saved before goes back to its copy,
// the copies of free slots come back, and files of a wrong size (40 and
// 15953 bytes) leave the slots. In the second a normalisation left "1":
// every slot goes back to its copy, a slot without one (a savegame of
// level 7 among them) is moved aside, a crash left Old_Settings.trg
// while the registry holds the crashed run's settings, three variable
// files are missing and a cut rewrite left the temporary of the fourth,
// which no run reads. In the third a
// savegame of level 3, the script's level count, leaves the slots beside
// a crash's Old_Settings.trg, and the game crashes at the end. What the
// start took from the slots is kept in Old_Savegames through the session,
// the player is told where, and the registry gets the settings of before.
TEST(SessionFuzz, TheStartPutsRightTheFolderAnEarlierRunOrAnotherLevelLeft) {
    const auto corti = [](const CasoSessione& c, size_t dimensione) {
        for (const auto& [slot, dati] : c.SlotGuasti)
            if (dati.size() == dimensione) return true;
        return false;
    };
    const auto livelloEstraneo = [](const CasoSessione& c, int livello) {
        for (const auto& [slot, dati] : c.SlotGuasti) {
            const std::optional<Salvataggio> s = LeggiSalvataggio(dati);
            if (s && s->Livello == livello) return true;
        }
        return false;
    };
    const CasoSessione a = GeneraCasoSessione(118, 26);
    const auto salvatoDopo = [&](int slot) { return a.Slot.count(slot) && a.DopoLaMarca.count(slot); };
    const auto rimesso = [&](int slot) { return a.Slot.count(slot) && a.Copie.count(slot) && !a.DopoLaMarca.count(slot); };
    ASSERT_TRUE(a.Marca == "2" && salvatoDopo(5) && rimesso(2) && a.Copie.count(0) && !a.Slot.count(0) && corti(a, 40) &&
                corti(a, 15953) && AvvioPrevisto(a).Avviso)
        << DescriviCasoSessione(a);
    const CasoSessione b = GeneraCasoSessione(147, 48);
    ASSERT_TRUE(b.Marca == "1" && b.OldSettings && b.Slot.count(1) && !b.Copie.count(1) && livelloEstraneo(b, 7) &&
                corti(b, 16384) && HaPasso(b, Passo::CaricaDaiTitoli) && b.SenzaFileVar[1] && b.SenzaFileVar[3] &&
                b.AvanziVar.count("_tem_Var_A.txt"))
        << DescriviCasoSessione(b);
    const CasoSessione c = GeneraCasoSessione(257, 64);
    ASSERT_TRUE(c.Marca.empty() && c.OldSettings && livelloEstraneo(c, NumLivelliSessione) && c.Crash &&
                HaPasso(c, Passo::Carica))
        << DescriviCasoSessione(c);
    EseguiCasi(118, {26});
    EseguiCasi(147, {48});
    EseguiCasi(257, {64});
}

// A check media that backs the savegames up, saves and performs an alert
// with follow-ups, the game going on while it runs. In the first session a
// countdown and a life bar in the cover over a windowed game: the player
// saves over the newest slot, a break track stops the alert and its
// #STOP_PERFORM# media runs; in the second a countdown, the player saves
// into a free slot, the break track's media changes the variables and has
// the game load the newest savegame, the player's, stamped with them. In
// the third the case's only splash, an input box, has the game windowed:
// the alert is in the cover too, where its break track stops it. At the
// sequence's end the backup goes back and the player's save is kept.
TEST(SessionFuzz, AnAlertWithFollowUpsHoldsTheBackupWhileThePlayerSaves) {
    const auto interrotto = [](const CasoSessione& c, int azione, int32_t flags, bool carica) {
        return Alcuno(c.AvvisiConSeguito, [&](const MediaAvvisoSeguito& m) {
                   return m.Finestra && m.Azione == azione && (m.Flags & flags) == flags && m.Uccidi == 0 &&
                          FineDellAvviso(m) == FineAvvisoSeguito::Interrotto && m.MediaInterruzione >= 0 &&
                          SeguitoCarica(c, m.MediaInterruzione) == carica;
               }) &&
               HaPasso(c, Passo::TracciaAvviso);
    };
    const CasoSessione a = GeneraCasoSessione(1, 60);
    ASSERT_TRUE(interrotto(a, 0, 0x20A, false)) << DescriviCasoSessione(a);
    const CasoSessione b = GeneraCasoSessione(11, 149);
    const MediaEquipaggiamento* stop = MediaDi(b, 103);
    ASSERT_TRUE(interrotto(b, 1, 0x202, true) && stop && ImpostaVariabili(*stop)) << DescriviCasoSessione(b);
    const CasoSessione c = GeneraCasoSessione(58334, 165);
    ASSERT_TRUE(interrotto(c, 1, 0x200, false) && c.Avvisi.empty() && c.Splash.size() == 1 && c.Splash[0].Modo == 64 &&
                HaPasso(c, Passo::SplashGiocatore))
        << DescriviCasoSessione(c);
    EseguiCasi(1, {60});
    EseguiCasi(11, {149});
    EseguiCasi(58334, {165});
}

// Alerts with follow-ups that end without the player: a life bar over the
// full-screen game is refused, its sequence puts the backup back at once
// and the player then saves over the newest slot; a countdown in the cover
// runs out while the player saves into a free slot, its #END_PERFORM#
// media sets the variables and loads the newest savegame, and Ludovane.exe
// is killed the moment they are stamped into it: the next run finds every
// savegame. In the third the player's load aborts a countdown with a life
// bar, and no follow-up runs.
TEST(SessionFuzz, AnAlertWithFollowUpsRefusedOutOfTimeOrAbortedKeepsThePlayersSaves) {
    const CasoSessione a = GeneraCasoSessione(4, 397);
    ASSERT_TRUE(Alcuno(a.AvvisiConSeguito,
                       [](const MediaAvvisoSeguito& m) {
                           return FineDellAvviso(m) == FineAvvisoSeguito::Rifiutato && m.Azione == 0 && m.Uccidi == 0;
                       }) &&
                HaPasso(a, Passo::TracciaAvviso))
        << DescriviCasoSessione(a);
    const CasoSessione b = GeneraCasoSessione(7, 85);
    const MediaEquipaggiamento* fine = MediaDi(b, 102);
    ASSERT_TRUE(Alcuno(b.AvvisiConSeguito,
                       [&](const MediaAvvisoSeguito& m) {
                           return FineDellAvviso(m) == FineAvvisoSeguito::Tempo && (m.Flags & 0x2) && m.Azione == 1 &&
                                  m.Uccidi == 5 && m.MediaFine >= 0 && SeguitoCarica(b, m.MediaFine);
                       }) &&
                fine && ImpostaVariabili(*fine) && HaPasso(b, Passo::TracciaAvviso))
        << DescriviCasoSessione(b);
    const CasoSessione c = GeneraCasoSessione(1, 40);
    ASSERT_TRUE(Alcuno(c.AvvisiConSeguito,
                       [](const MediaAvvisoSeguito& m) {
                           return FineDellAvviso(m) == FineAvvisoSeguito::Caricamento && (m.Flags & 0xA) == 0xA &&
                                  m.Finestra;
                       }) &&
                HaPasso(c, Passo::TracciaAvviso))
        << DescriviCasoSessione(c);
    EseguiCasi(4, {397});
    EseguiCasi(7, {85});
    EseguiCasi(1, {40});
}

namespace {
const MediaSplash* SplashInAttesa(const CasoSessione& c) {
    for (const MediaSplash& m : c.Splash)
        if ((m.Modo == 4 || m.Modo == 8) && HaPasso(c, Passo::SplashGiocatore) && m.Livello == -1) return &m;
    return nullptr;
}
}  // namespace

// A splash that backs the savegames up and waits for a track the game plays
// a while later: the player saves over the newest slot under its cover, and
// the restore at its end keeps his save as a copy. In the second the
// player saves into a free slot under a splash that waits some seconds,
// and Ludovane.exe is killed as his save is written: the next run finds
// every savegame.
TEST(SessionFuzz, ASaveUnderAWaitingSplashIsKeptAtItsRestore) {
    const CasoSessione a = GeneraCasoSessione(32, 19);
    const MediaSplash* m = SplashInAttesa(a);
    ASSERT_TRUE(m && m->Modo == 4 && (m->Flags & 0x800) && m->SuonaTraccia && m->Azione == 0 && m->Uccidi == 0 &&
                a.Switch.empty())
        << DescriviCasoSessione(a);
    const CasoSessione b = GeneraCasoSessione(137, 45);
    m = SplashInAttesa(b);
    ASSERT_TRUE(m && m->Modo == 8 && (m->Flags & 0x800) && m->Azione == 1 && m->Uccidi == 3 && b.Switch.empty())
        << DescriviCasoSessione(b);
    EseguiCasi(32, {19});
    EseguiCasi(137, {45});
}

// Waiting splashes ended otherwise than by their wait: Escape under a splash
// of some seconds that backs up, after the player saved into a free slot;
// Escape before the awaited track, after a save into a free slot; a track
// never played, while the player saves into the newest slot (its ten
// seconds' error line); a time-out within the wait (its error line); a
// track without its sound file (its error line at the start). Each error
// line is accepted only in its own step.
TEST(SessionFuzz, WaitingSplashesEndOnEscapeTheirTimeOutOrAMissingTrack) {
    const auto caso = [](uint32_t seme, uint32_t indice, auto condizione) {
        const CasoSessione c = GeneraCasoSessione(seme, indice);
        const MediaSplash* m = SplashInAttesa(c);
        EXPECT_TRUE(m && c.Switch.empty() && m->Uccidi == 0 && condizione(*m)) << DescriviCasoSessione(c);
    };
    caso(13, 53, [](const MediaSplash& m) { return m.Modo == 8 && (m.Flags & 0x800) && m.Escape && m.Azione == 1; });
    caso(13, 29, [](const MediaSplash& m) { return m.Modo == 4 && m.Escape && m.Azione == 1 && !m.SuonaTraccia; });
    caso(18, 1, [](const MediaSplash& m) {
        return m.Modo == 4 && !m.SuonaTraccia && !m.Escape && m.CdSuono != 60 && m.TimeOut == -1 && m.Azione == 0;
    });
    caso(21, 53, [](const MediaSplash& m) { return m.Modo == 8 && m.TimeOut >= 0 && m.TimeOut < m.Durata; });
    caso(16, 45, [](const MediaSplash& m) { return m.Modo == 4 && m.CdSuono == 60; });
    if (HasFailure()) return;
    EseguiCasi(13, {53, 29});
    EseguiCasi(18, {1});
    EseguiCasi(21, {53});
    EseguiCasi(16, {45});
}

// Ludovane.exe killed as a waiting splash writes its backup's mark, and as
// its restore ends: the next run finds every savegame.
TEST(SessionFuzz, AKillOnAWaitingSplashsBackupLosesNoSavegame) {
    for (const auto& [seme, indice, evento] : {std::tuple{15u, 40u, 1}, std::tuple{1u, 57u, 4}}) {
        const CasoSessione c = GeneraCasoSessione(seme, indice);
        const MediaSplash* m = SplashInAttesa(c);
        ASSERT_TRUE(m && (m->Flags & 0x800) && m->Uccidi == evento && c.Switch.empty()) << DescriviCasoSessione(c);
    }
    EseguiCasi(15, {40});
    EseguiCasi(1, {57});
}

// Ludovane.exe killed inside the restore of a held backup the player saved
// under: the runner holds one slot open, so that the restore waits at its
// first try there, and kills it then, its mark still "1" and the slot as it
// was. The next start puts the backup back, keeps the player's save and
// names its copy in its box, every slot's checksum closing and the mark
// gone. Held: the player's slot, whose copy the killed restore had kept
// already; the first slot the restore writes, the player's save in a new
// slot still to delete, or over a later slot still to write; with nothing
// backed up, the slot the restore deletes, the player's save over the
// sequence's.
TEST(SessionFuzz, AKillInsideAHeldBackupsRestoreLosesNoSaveAndTheStartNamesWhereItKeptIt) {
    struct Caso {
        uint32_t seme, indice;
        int azione;
        bool slotGiocatore, slotIniziali;
    };
    const Caso casi[] = {
        {3, 19, 0, true, true}, {1, 122, 1, false, true}, {4, 258, 0, false, true}, {2, 326, 0, false, false}};
    for (const Caso& k : casi) {
        const CasoSessione c = GeneraCasoSessione(k.seme, k.indice);
        ASSERT_TRUE(c.BackupTrattenuti.size() == 1 && c.BackupTrattenuti[0].Uccidi == 6 &&
                    c.BackupTrattenuti[0].Azione == k.azione && c.BackupTrattenuti[0].SlotGiocatore == k.slotGiocatore &&
                    c.Slot.empty() != k.slotIniziali && HaPasso(c, Passo::TracciaBackup))
            << DescriviCasoSessione(c);
    }
    // Nothing saved before the backup: with no savegame at the start, or
    // with the newest of them after the first slot, where the sequence and
    // the player save.
    for (const auto& [seme, indice] : {std::pair{4u, 258u}, std::pair{2u, 326u}}) {
        const CasoSessione c = GeneraCasoSessione(seme, indice);
        ASSERT_TRUE(c.Passi.size() > 2 && c.Passi[2].Tipo == Passo::TracciaBackup) << DescriviCasoSessione(c);
        if (c.Slot.empty()) continue;
        const auto recente = std::max_element(c.Slot.begin(), c.Slot.end(), [](const auto& a, const auto& b) {
            return a.second.Numero < b.second.Numero;
        });
        ASSERT_NE(recente->first, c.Slot.begin()->first) << DescriviCasoSessione(c);
    }
    for (const Caso& k : casi) EseguiCasi(k.seme, {k.indice});
}

// The same kill inside the restore of an alert with follow-ups, after the
// player saved while it ran: its end the break track the game plays once
// let go, no follow-up performed, the player's slot held; its end its
// time, the first slot the restore writes held.
TEST(SessionFuzz, AKillInsideTheRestoreOfAnAlertWithFollowUpsLosesNoSaveAndTheStartNamesWhereItKeptIt) {
    for (const auto& [seme, indice, fine, slotGiocatore] :
         {std::tuple{1u, 291u, FineAvvisoSeguito::Interrotto, true}, std::tuple{1u, 442u, FineAvvisoSeguito::Tempo, false}}) {
        const CasoSessione c = GeneraCasoSessione(seme, indice);
        ASSERT_TRUE(c.AvvisiConSeguito.size() == 1 && c.AvvisiConSeguito[0].Uccidi == 6 &&
                    c.AvvisiConSeguito[0].Azione == 0 && c.AvvisiConSeguito[0].SlotGiocatore == slotGiocatore &&
                    FineDellAvviso(c.AvvisiConSeguito[0]) == fine && SeguitoDellAvviso(c.AvvisiConSeguito[0]) < 0 &&
                    HaPasso(c, Passo::TracciaAvviso))
            << DescriviCasoSessione(c);
    }
    EseguiCasi(1, {291, 442});
}

// The same kill inside the restore of a waiting splash's backup, after the
// player saved under it over the newest slot, whose slot is held: the
// splash a wait of 7 s; a track never played, which ends it after ten
// seconds.
TEST(SessionFuzz, AKillInsideAWaitingSplashsRestoreLosesNoSaveAndTheStartNamesWhereItKeptIt) {
    for (const auto& [seme, indice, modo, slotGiocatore] : {std::tuple{21u, 29u, 8, true}, std::tuple{15u, 232u, 4, true}}) {
        const CasoSessione c = GeneraCasoSessione(seme, indice);
        const MediaSplash* m = SplashInAttesa(c);
        ASSERT_TRUE(m && (m->Flags & 0x800) && m->Uccidi == 6 && m->Modo == modo && m->Azione == 0 &&
                    m->SlotGiocatore == slotGiocatore && !m->SuonaTraccia && !m->Escape &&
                    HaPasso(c, Passo::SplashGiocatore))
            << DescriviCasoSessione(c);
    }
    EseguiCasi(21, {29});
    EseguiCasi(15, {232});
}

// A crash's Old_Settings.trg that the run cannot read: cut short, the run
// keeps the registry's settings and gives them back as it found them; held
// by another program through the run, it is kept for the next run, which
// gives back the settings of before the crash.
TEST(SessionFuzz, AnUnreadableOldSettingsLeavesTheRegistryAsFound) {
    const CasoSessione a = GeneraCasoSessione(23, 14);
    ASSERT_TRUE(a.OldSettings && a.OldSettingsGuasto == 1) << DescriviCasoSessione(a);
    const CasoSessione b = GeneraCasoSessione(30, 31);
    ASSERT_TRUE(b.OldSettings && b.OldSettingsGuasto == 2) << DescriviCasoSessione(b);
    EseguiCasi(23, {14});
    EseguiCasi(30, {31});
}

// Equipment commands beyond a variable or a byte. The fly cheat's command
// finds no Lara in the savegame and fails its media, with its error line:
// the savegame stays as the game saved it. A check media's record on the
// LastInput text, first in its list, chooses its branch (in the first
// case with StoreResults, which the record does not follow). The used-CD
// clear of one track index undoes the byte its media wrote there.
TEST(SessionFuzz, TheFlyCheatsCommandTheLastInputTestAndTheUsedTracksClear) {
    const CasoSessione a = GeneraCasoSessione(1, 5);
    ASSERT_TRUE(Alcuno(a.Media, [&](const MediaEquipaggiamento& m) { return m.Volo == 7 && m.Livello == -1 && SuonaCd(a, m.Cd); }))
        << DescriviCasoSessione(a);
    for (uint32_t indice : {0u, 32u}) {
        const CasoSessione b = GeneraCasoSessione(3, indice);
        ASSERT_TRUE(Alcuno(b.Controlli, [&](const MediaControllo& m) {
            return m.Condizioni[0].Tipo == 13 && m.MediaVero != m.MediaFalso && SuonaCd(b, m.Cd);
        })) << DescriviCasoSessione(b);
    }
    const CasoSessione c = GeneraCasoSessione(1, 14);
    ASSERT_TRUE(Alcuno(c.Media, [&](const MediaEquipaggiamento& m) {
        return m.PulisciCd && *m.PulisciCd >= 0 && m.Byte && m.Byte->first == 586 + *m.PulisciCd && SuonaCd(c, m.Cd);
    })) << DescriviCasoSessione(c);
    EseguiCasi(1, {5, 14});
    EseguiCasi(3, {0, 32});
}

// A movie that plays, ended by the player's Escape once its window shows:
// the program tells of one media broken by Escape and the session goes on.
TEST(SessionFuzz, AMovieEndedByEscapeIsTheOnlyMediaBrokenByIt) {
    const CasoSessione c = GeneraCasoSessione(4, 48);
    ASSERT_TRUE(Alcuno(c.Filmati, [&](const MediaFilmato& m) {
        return m.Escape && m.Giocabile && m.Livello == -1 && SuonaCd(c, m.Cd);
    })) << DescriviCasoSessione(c);
    EseguiCasi(4, {48});
}

// A check media whose branch fails, followed on its track by an equipment
// media that adds to a variable, which the stamp of the player's next save
// shows. A branch that reports False with no error (a check that performed
// an action media): with ContinueAlways the check reports success and the
// next media runs; without it the list ends at the check. A branch that
// fails with an error (an equipment media whose test is False) ends the
// list even with ContinueAlways. Each track plays in the first level after
// the new game, with a save after it before any load.
TEST(SessionFuzz, ACheckWhoseBranchFailsGoesOnToTheNextMediaOnlyWithContinueAlways) {
    const std::tuple<uint32_t, uint32_t, bool, bool> casi[] = {{2, 9, true, false}, {3, 41, false, false}, {1, 338, true, true}};
    for (const auto& [seme, indice, continua, errore] : casi) {
        const CasoSessione c = GeneraCasoSessione(seme, indice);
        ASSERT_TRUE(Alcuno(c.Continue, [&](const MediaContinua& m) {
            if (m.ContinuaSempre != continua || m.RamoConErrore != errore || (m.Livello != -1 && m.Livello != 1))
                return false;
            size_t k = 0;
            while (k < c.Passi.size() && !(c.Passi[k].Tipo == Passo::Cd && c.Passi[k].Valore == m.Cd)) ++k;
            bool nuova = false;
            for (size_t j = 0; j < k; ++j) {
                const Passo t = c.Passi[j].Tipo;
                if (t == Passo::CambiaLivello || t == Passo::Carica || t == Passo::CaricaDaiTitoli ||
                    t == Passo::NuovaPartitaDaiTitoli || t == Passo::Trucco || t == Passo::Digita)
                    return false;
                nuova = nuova || t == Passo::NuovaPartita;
            }
            for (size_t j = k + 1; nuova && j < c.Passi.size(); ++j) {
                const Passo t = c.Passi[j].Tipo;
                if (t == Passo::Salva || t == Passo::SalvaNuovoSlot) return true;
                if (t != Passo::Cd && t != Passo::Inventario) return false;
            }
            return false;
        })) << DescriviCasoSessione(c);
    }
    EseguiCasi(2, {9});
    EseguiCasi(3, {41});
    EseguiCasi(1, {338});
}

// An equipment media copies the newest savegame whole to store\BackS<n>,
// the player saves, and another media puts the copy back whole over the
// newest savegame, which keeps its number. In the second case the restore
// names a copy nobody made and fails with its error line; in the last two
// Ludovane.exe is killed after the player's save and after the copy, and
// the next run finds every save.
TEST(SessionFuzz, AWholeSavegameCopiedToAFileIsPutBackOverThePlayersNextSave) {
    const std::tuple<uint32_t, uint32_t, bool, int> casi[] = {{3, 130, true, -1}, {1, 176, false, -1}, {6, 130, true, 1}, {4, 65, true, 0}};
    for (const auto& [seme, indice, stessa, uccidi] : casi) {
        const CasoSessione c = GeneraCasoSessione(seme, indice);
        const MediaEquipaggiamento* copia = MediaDi(c, 114);
        const MediaEquipaggiamento* ripristino = MediaDi(c, 115);
        ASSERT_TRUE(copia && ripristino && copia->CopiaFile && ripristino->RipristinoFile &&
                    (*copia->CopiaFile == *ripristino->RipristinoFile) == stessa)
            << DescriviCasoSessione(c);
        // The copy's track in a level, the player's save and the restore's
        // track after it, the kill after the step asked for.
        size_t k = 0;
        while (k < c.Passi.size() && !(c.Passi[k].Tipo == Passo::Cd && c.Passi[k].Valore == copia->Cd)) ++k;
        bool livello = false;
        for (size_t j = 0; j < k; ++j) {
            const Passo t = c.Passi[j].Tipo;
            ASSERT_FALSE(t == Passo::CambiaLivello || t == Passo::Carica || t == Passo::NuovaPartitaDaiTitoli ||
                         t == Passo::Trucco || t == Passo::Digita)
                << DescriviCasoSessione(c);
            livello = livello || t == Passo::NuovaPartita || t == Passo::CaricaDaiTitoli;
        }
        ASSERT_TRUE(livello && k + 2 < c.Passi.size() &&
                    (c.Passi[k + 1].Tipo == Passo::Salva || c.Passi[k + 1].Tipo == Passo::SalvaNuovoSlot) &&
                    c.Passi[k + 2].Tipo == Passo::Cd && c.Passi[k + 2].Valore == ripristino->Cd &&
                    c.Uccidi == (uccidi < 0 ? -1 : static_cast<int>(k) + uccidi))
            << DescriviCasoSessione(c);
    }
    EseguiCasi(3, {130});
    EseguiCasi(1, {176});
    EseguiCasi(6, {130});
    EseguiCasi(4, {65});
}

// A splash that leads back to the titles is followed by the new game the
// player starts there; a step whose track fires media never comes between
// the two, where the titles fire none and only the stand-in saves (seed
// 62003 case 12 once drew a held backup there).
TEST(SessionFuzz, NoMediaStepComesBetweenASplashsWayBackToTheTitlesAndTheNewGame) {
    for (uint32_t seme : {62003u, 70001u, 48203u})
        for (uint32_t indice = 0; indice < 300; ++indice) {
            const CasoSessione c = GeneraCasoSessione(seme, indice);
            for (size_t k = 0; k + 1 < c.Passi.size(); ++k) {
                if (c.Passi[k + 1].Tipo != Passo::NuovaPartitaDaiTitoli) continue;
                const Passo t = c.Passi[k].Tipo;
                ASSERT_FALSE(t == Passo::TracciaBackup || t == Passo::TracciaAvviso || t == Passo::TracciaAnello ||
                             t == Passo::TracciaTastiera)
                    << "seed " << seme << " case " << indice << "\n" << DescriviCasoSessione(c);
            }
        }
}

// Each media of a case fires on a track of its own: two on one track run as
// one sequence the model does not know (seed 91033 case 7 once put the file
// copy on the held backup's track, whose restore then undid the sequence's save;
// 93001 case 58 the same on the check's own track).
TEST(SessionFuzz, NoTwoMediaOfACaseShareATrack) {
    for (uint32_t seme : {91033u, 93001u, 62003u, 70001u, 80021u})
        for (uint32_t indice = 0; indice < 300; ++indice) {
            const CasoSessione c = GeneraCasoSessione(seme, indice);
            std::map<int32_t, int> volte;
            for (const MediaEquipaggiamento& m : c.Media) ++volte[m.Cd];
            for (const MediaControllo& m : c.Controlli) ++volte[m.Cd];
            for (const MediaSwitch& m : c.Switch) ++volte[m.Cd];
            for (const MediaZona& m : c.Zone) ++volte[m.Cd];
            for (const MediaAvviso& m : c.Avvisi) ++volte[m.Cd];
            for (const MediaFilmato& m : c.Filmati) ++volte[m.Cd];
            for (const MediaSplash& m : c.Splash) ++volte[m.Cd];
            for (const MediaBackupTrattenuto& m : c.BackupTrattenuti) ++volte[m.Cd], ++volte[m.CdAvviso];
            for (const MediaAvvisoSeguito& m : c.AvvisiConSeguito) {
                ++volte[m.Cd], ++volte[m.CdAvviso];
                if (m.CdInterruzione >= 0) ++volte[m.CdInterruzione];
            }
            for (const MediaContinua& m : c.Continue) ++volte[m.Cd], ++volte[m.CdRamo], ++volte[m.CdAzione];
            for (const MediaAnelloAvviso& m : c.AnelliAvviso) ++volte[m.Cd];
            for (const MediaTastiera& m : c.Tastiere) ++volte[m.Cd];
            for (const auto& [cd, n] : volte)
                ASSERT_EQ(n, 1) << "seed " << seme << " case " << indice << ": track " << cd << "\n"
                                << DescriviCasoSessione(c);
        }
}

// A load of the save made while a plain alert showed brings its track back,
// and the alert shows again each time it ends while the track sounds, the
// keyboard hook off in the cover: no case types a word after the player
// loads behind such an alert's track (seed 59301 case 848 once had the
// player type U and G then, which no guardian could see, while the model
// closed the game on GUNS). Before that load a word is drawn as ever.
TEST(SessionFuzz, NoWordIsTypedAfterALoadThatMayBringAnAlertsTrackBack) {
    const auto dopoIlCaricamento = [](const CasoSessione& c) {
        bool traccia = false, caricato = false;
        for (const PassoSessione& p : c.Passi) {
            traccia = traccia || (p.Tipo == Passo::TracciaLunga && AvvisoDellaTraccia(c, p.Valore));
            caricato = caricato || (traccia && (p.Tipo == Passo::Carica || p.Tipo == Passo::CaricaDaiTitoli));
            if (caricato && p.Tipo == Passo::Digita) return true;
        }
        return false;
    };
    const CasoSessione c = GeneraCasoSessione(59301, 848);
    ASSERT_TRUE(Alcuno(c.Avvisi, [](const MediaAvviso& m) { return m.Finestra; }) && HaPasso(c, Passo::TracciaLunga) &&
                HaPasso(c, Passo::Carica))
        << DescriviCasoSessione(c);
    EXPECT_FALSE(dopoIlCaricamento(c)) << DescriviCasoSessione(c);
    bool prima = false;
    for (uint32_t seme : {59301u, 1u, 6u, 59u})
        for (uint32_t indice = 0; indice < 1000; ++indice) {
            const CasoSessione d = GeneraCasoSessione(seme, indice);
            if (d.Avvisi.empty()) continue;
            ASSERT_FALSE(dopoIlCaricamento(d)) << "seed " << seme << " case " << indice << "\n" << DescriviCasoSessione(d);
            prima = prima || HaPasso(d, Passo::Digita);
        }
    EXPECT_TRUE(prima);
}

// The run is windowed or not as a whole (a splash has it windowed, drawn
// before or after the alerts): every alert of a case is drawn in the cover
// exactly when it is, for the program looks at the run's mode alone. Seed
// 58334 case 165 once drew an input box after an alert with follow-ups on
// the full screen: the program watched its break track, which the model
// held ignored, and performed the stop media.
TEST(SessionFuzz, EveryAlertOfACaseIsDrawnInTheCoverExactlyWhenTheRunIsWindowed) {
    for (uint32_t seme : {58334u, 2u, 3u, 11u, 32u})
        for (uint32_t indice = 0; indice < 500; ++indice) {
            const CasoSessione c = GeneraCasoSessione(seme, indice);
            const bool finestra = SessioneInFinestra(c);
            std::vector<std::pair<const char*, bool>> avvisi;
            for (const MediaAvviso& m : c.Avvisi) avvisi.emplace_back("alert", m.Finestra);
            for (const MediaAvvisoSeguito& m : c.AvvisiConSeguito) avvisi.emplace_back("alert with follow-ups", m.Finestra);
            for (const MediaAnelloAvviso& m : c.AnelliAvviso) avvisi.emplace_back("alert following itself", m.Finestra);
            for (const auto& [nome, inCopertura] : avvisi)
                ASSERT_EQ(inCopertura, finestra) << "seed " << seme << " case " << indice << ": " << nome << "\n"
                                                 << DescriviCasoSessione(c);
        }
}

// A settings' copy the run cannot read is given back only by a run that
// ends: no case kills Ludovane.exe there, on any of the events a kill is
// drawn for (seed 70001 case 12 once drew an alert's kill beside it).
TEST(SessionFuzz, NoCaseKillsARunWhoseSettingsCopyCannotBeRead) {
    for (uint32_t indice = 0; indice < 400; ++indice) {
        const CasoSessione c = GeneraCasoSessione(70001, indice);
        if (!c.OldSettingsGuasto) continue;
        const bool uccide = c.Uccidi >= 0 || c.UccidiAllaStampa ||
                            Alcuno(c.BackupTrattenuti, [](const MediaBackupTrattenuto& m) { return m.Uccidi != 0; }) ||
                            Alcuno(c.AvvisiConSeguito, [](const MediaAvvisoSeguito& m) { return m.Uccidi != 0; }) ||
                            Alcuno(c.Splash, [](const MediaSplash& m) { return m.Uccidi != 0; });
        EXPECT_FALSE(uccide) << DescriviCasoSessione(c);
    }
}

// A splash with an input box just after a level's start: the player types
// once the box has emptied its key queue, and ends with Enter. What he typed
// becomes LastInput (a later check reads it, the next run finds it); in
// the second a word longer than the box takes is cut at its length. Each word differs
// from the LastInput before the box.
TEST(SessionFuzz, AnInputBoxKeepsWhatThePlayerTypedAsLastInput) {
    const std::tuple<uint32_t, uint32_t, int32_t> casi[] = {{80021, 140, 12}, {80021, 171, 3}};
    for (const auto& [seme, indice, lunghezza] : casi) {
        const CasoSessione c = GeneraCasoSessione(seme, indice);
        ASSERT_TRUE(Alcuno(c.Splash, [&](const MediaSplash& m) {
            std::string prima = c.Var[4];
            for (char& ch : prima) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            return m.Modo == 64 && !m.Escape && m.MaxCaratteri == lunghezza && m.Livello == -1 &&
                   (lunghezza == 12 || static_cast<int32_t>(m.Digitato.size()) > lunghezza) && TestoInputSplash(m) != prima &&
                   Alcuno(c.Passi, [&](const PassoSessione& p) { return p.Tipo == Passo::SplashGiocatore && p.Valore == m.Cd; });
        })) << DescriviCasoSessione(c);
    }
    EseguiCasi(80021, {140});
    EseguiCasi(80021, {171});
}

// An author's loop: an alert on a track of its own whose end media is
// itself. Once it has begun the player plays another track, whose media
// saves first: the loop ends at the round in progress with its warning, and
// the tick then performs that media, its variables and save as the model has
// them, within three rounds and a margin (before, the loop ran 64 rounds).
// The first over the full screen, the second in the cover over the
// windowed game.
TEST(SessionFuzz, AnAlertFollowingItselfEndsAtTheRoundInProgressWhenThePlayerPlaysATrackWithMedia) {
    for (const auto& [seme, indice, finestra] : {std::tuple{4u, 289u, false}, std::tuple{1u, 74u, true}}) {
        const CasoSessione c = GeneraCasoSessione(seme, indice);
        ASSERT_TRUE(c.AnelliAvviso.size() == 1 && HaPasso(c, Passo::TracciaAnello) && c.AnelliAvviso[0].Finestra == finestra &&
                    c.AnelliAvviso[0].Modo == ModoAnello::Traccia)
            << DescriviCasoSessione(c);
        const MediaAnelloAvviso& m = c.AnelliAvviso[0];
        const MediaEquipaggiamento* nuova = MediaDi(c, m.MediaNuovo);
        ASSERT_TRUE(nuova && nuova->Cd == m.CdNuovo && !(nuova->Flags & 0x1) && ImpostaVariabili(*nuova))
            << DescriviCasoSessione(c);
        ASSERT_NE(DescrizioneMcfSessione(c).find("#END_PERFORM#=" + std::to_string(m.Codice) + "\\r\\n<END_ALERT>"),
                  std::string::npos);
    }
    EseguiCasi(4, {289});
    EseguiCasi(1, {74});
}

// The same loop, its alert in the cover ignoring the game: the player opens
// the inventory once it has begun. The alert's round goes on there, and the
// look after it ends the loop "in the inventory" within one round and a
// margin; the tick's inventory watch then holds the inventory, and the new
// track the player plays once he has left it has its media performed once.
TEST(SessionFuzz, AnAlertFollowingItselfThatIgnoresTheGameEndsWhenThePlayerOpensTheInventory) {
    const CasoSessione c = GeneraCasoSessione(93001, 401);
    ASSERT_TRUE(c.AnelliAvviso.size() == 1 && HaPasso(c, Passo::TracciaAnello) && c.AnelliAvviso[0].Finestra &&
                c.AnelliAvviso[0].Modo == ModoAnello::Inventario && (c.AnelliAvviso[0].Flags & 0x80))
        << DescriviCasoSessione(c);
    const MediaAnelloAvviso& m = c.AnelliAvviso[0];
    const MediaEquipaggiamento* nuova = MediaDi(c, m.MediaNuovo);
    ASSERT_TRUE(nuova && nuova->Cd == m.CdNuovo && !(nuova->Flags & 0x1)) << DescriviCasoSessione(c);
    ASSERT_NE(ScriptGiocoSessione(c, "p").find("inventory open\ncheckpoint py"), std::string::npos);
    EseguiCasi(93001, {401});
}

// The same loop as the media of a guardian of GUNS: the player types G and U
// in the inventory, and the guardian performs it inside the inventory watch.
// That watch is the tick's duty already: the loop is not ended "in the
// inventory" while the player stays there (three rounds); once he has left
// it and plays a track with media, the loop ends for that track, and the
// guardian closes the game.
TEST(SessionFuzz, AGuardiansMediaFollowingItselfInsideTheInventoryWatchRunsOnWhileThePlayerStaysThere) {
    const CasoSessione c = GeneraCasoSessione(257, 221);
    ASSERT_TRUE(c.AnelliAvviso.size() == 1 && HaPasso(c, Passo::TracciaAnello) && c.AnelliAvviso[0].Finestra &&
                c.AnelliAvviso[0].Modo == ModoAnello::Trucco && (c.AnelliAvviso[0].Flags & 0x80) && c.Digitate.empty())
        << DescriviCasoSessione(c);
    const MediaAnelloAvviso& m = c.AnelliAvviso[0];
    ASSERT_TRUE(c.Guardiani.size() == 1 && c.Guardiani[0].Flags == 0x30 && c.Guardiani[0].CodiceNotifica == m.Codice &&
                c.Guardiani[0].Livello == -1 && c.Passi[1].Tipo == Passo::NuovaPartita)
        << DescriviCasoSessione(c);
    ASSERT_FALSE(SuonaCd(c, m.Cd)) << DescriviCasoSessione(c);
    EseguiCasi(257, {221});
}

// The loop's step looks at the loop's end alone: no kill anywhere in such a
// case, nor a zone, a guardian or typed letters, which end a loop or the
// game for reasons of their own; the one guardian is the loop's own, whose
// cheat the loop's step types.
TEST(SessionFuzz, ACaseWithAnAuthorsLoopHasNoKillNorAnotherReasonToEndIt) {
    int anelli = 0;
    for (uint32_t seme : {97003u, 62003u, 70001u})
        for (uint32_t indice = 0; indice < 400; ++indice) {
            const CasoSessione c = GeneraCasoSessione(seme, indice);
            if (c.AnelliAvviso.empty()) continue;
            ++anelli;
            const bool uccide = c.Uccidi >= 0 || c.UccidiAllaStampa ||
                                Alcuno(c.BackupTrattenuti, [](const MediaBackupTrattenuto& m) { return m.Uccidi != 0; }) ||
                                Alcuno(c.AvvisiConSeguito, [](const MediaAvvisoSeguito& m) { return m.Uccidi != 0; }) ||
                                Alcuno(c.Splash, [](const MediaSplash& m) { return m.Uccidi != 0; });
            // Or the guardian a switch enables just before the loop, whose
            // check leaves a savegame saved again clean where it is.
            const bool guardianoProprio = (c.AnelliAvviso[0].Modo == ModoAnello::Trucco && c.Guardiani.size() == 1 &&
                                           c.Guardiani[0].CodiceNotifica == c.AnelliAvviso[0].Codice) ||
                                          (c.SlotTracciaRimasta >= 0 && c.Guardiani.size() == 1 && c.Guardiani[0].Codice == 57);
            EXPECT_FALSE(uccide || !c.Zone.empty() || (!c.Guardiani.empty() && !guardianoProprio) || !c.Digitate.empty() ||
                         c.PassoTraccia >= 0)
                << "seed " << seme << " case " << indice << "\n" << DescriviCasoSessione(c);
        }
    EXPECT_GT(anelli, 0);
}

// A keyboard working media: its track makes it work, and while it works the
// player holds its hot key; the tick performs the media its #CODE# names,
// which saves first, its variables and save as the model has them, once.
// The player also presses the key before the track, and (bound to its
// track) after the track has ended: the program takes no key then. The
// first is of level 1, written "F3", bound to its track; the second of any
// level, "HOME", working to the end of the run, where it keeps its mark in
// media.mcf.
TEST(SessionFuzz, AKeyboardMediasHotKeyPerformsItsMediaOnlyWhileItWorks) {
    const std::tuple<uint32_t, uint32_t, int32_t, bool, const char*> casi[] = {{1, 257, 1, true, "F3"},
                                                                               {2, 161, -1, false, "HOME"}};
    for (const auto& [seme, indice, livello, conTraccia, tasto] : casi) {
        const CasoSessione c = GeneraCasoSessione(seme, indice);
        ASSERT_TRUE(c.Tastiere.size() == 1 && HaPasso(c, Passo::TracciaTastiera) && c.AnelliAvviso.empty())
            << DescriviCasoSessione(c);
        const MediaTastiera& m = c.Tastiere[0];
        ASSERT_TRUE(m.Livello == livello && m.ConTraccia == conTraccia && m.Tasto == tasto && m.Prima == conTraccia &&
                    m.Dopo == conTraccia)
            << DescriviCasoSessione(c);
        const MediaEquipaggiamento* media = MediaDi(c, m.MediaCodice);
        ASSERT_TRUE(media && !(media->Flags & 0x1) && !SuonaCd(c, media->Cd)) << DescriviCasoSessione(c);
        ASSERT_NE(DescrizioneMcfSessione(c).find("#HOTKEY#=" + std::string(tasto) + "\\r\\n<END_KEYBOARD>"),
                  std::string::npos);
    }
    EseguiCasi(1, {257});
    EseguiCasi(2, {161});
}

// An author's loop while a keyboard media works at any level: once the loop
// has begun the player holds the media's hot key. The loop ends at the
// round in progress with "the hot key of media code 130 is held", the pass
// goes on to poll its working media and performs the hot key's media (the
// game's save within a round and a margin), and the new track the player
// plays after it has its media performed once.
TEST(SessionFuzz, AnAlertFollowingItselfEndsWhenThePlayerHoldsAWorkingKeyboardMediasHotKey) {
    const CasoSessione c = GeneraCasoSessione(4, 347);
    ASSERT_TRUE(c.AnelliAvviso.size() == 1 && c.AnelliAvviso[0].Modo == ModoAnello::TastoCaldo && c.Tastiere.size() == 1)
        << DescriviCasoSessione(c);
    const MediaTastiera& t = c.Tastiere[0];
    ASSERT_TRUE(c.AnelliAvviso[0].Tastiera == t.Codice && t.Livello == -1 && !t.ConTraccia) << DescriviCasoSessione(c);
    // The keyboard media's step comes first.
    const auto passo = [&](Passo tipo) {
        return std::find_if(c.Passi.begin(), c.Passi.end(), [&](const PassoSessione& p) { return p.Tipo == tipo; });
    };
    ASSERT_LT(passo(Passo::TracciaTastiera), passo(Passo::TracciaAnello)) << DescriviCasoSessione(c);
    ASSERT_EQ(RigaFineAnello(c.AnelliAvviso[0]),
              "WARNING: loop of follow-ups that no player drives ended, the hot key of media code 130 is held: media "
              "code 120 is not performed again");
    EseguiCasi(4, {347});
}

// The header has the run ignore the title track: the player plays it while
// an author's loop runs, which goes on two rounds more (the title track
// neither plays for the run nor fires media), then the new track ends it.
// A media on the title track, which would save first, never runs.
TEST(SessionFuzz, AnAlertFollowingItselfGoesOnWhileThePlayerPlaysTheTitleTrackTheRunIgnores) {
    const CasoSessione c = GeneraCasoSessione(1, 62);
    ASSERT_TRUE(c.IgnoraCdTitoli && c.AnelliAvviso.size() == 1 && c.AnelliAvviso[0].Modo == ModoAnello::Titoli &&
                HaPasso(c, Passo::TracciaAnello))
        << DescriviCasoSessione(c);
    const MediaEquipaggiamento* titoli = MediaDi(c, c.MediaTitoli);
    ASSERT_TRUE(titoli && titoli->Cd == CdTitoliSessione && !(titoli->Flags & 0x1)) << DescriviCasoSessione(c);
    ASSERT_NE(ScriptGiocoSessione(c, "p").find("cd " + std::to_string(CdTitoliSessione) + "\ncheckpoint py"),
              std::string::npos);
    EseguiCasi(1, {62});
}

// A savegame of the start carries the editor's mark; once the program has
// read the savegames it is saved again clean behind the game's back, and a
// switch then enables a guardian that checks the savegames: the cache still
// holds the traced image, and the check leaves the slot where it is ("was
// saved again without it"). The author's loop after it ends only for the
// new track's media, not on every round for that trace, and the slot is as
// written.
TEST(SessionFuzz, ATraceTheCheckLeftForGoodEndsNoAuthorsLoop) {
    const CasoSessione c = GeneraCasoSessione(58334, 307);
    ASSERT_TRUE(c.SlotTracciaRimasta >= 0 && (c.TracceRimaste & 0x4) && c.AnelliAvviso.size() == 1 &&
                c.AnelliAvviso[0].Modo == ModoAnello::Traccia)
        << DescriviCasoSessione(c);
    ASSERT_TRUE(c.Guardiani.size() == 1 && c.Guardiani[0].Codice == 57 && (c.Guardiani[0].Options & 0x9000) == 0x9000)
        << DescriviCasoSessione(c);
    // The slot written again, the switch's track, then the loop.
    const auto riscrivi = std::find_if(c.Passi.begin(), c.Passi.end(),
                                       [](const PassoSessione& p) { return p.Tipo == Passo::RiscriviSlot; });
    ASSERT_TRUE(riscrivi != c.Passi.end() && riscrivi + 2 < c.Passi.end() && (riscrivi + 1)->Tipo == Passo::Cd &&
                (riscrivi + 2)->Tipo == Passo::TracciaAnello &&
                Alcuno(c.Switch, [&](const MediaSwitch& m) { return m.Cd == (riscrivi + 1)->Valore && m.Codici == "57"; }))
        << DescriviCasoSessione(c);
    EseguiCasi(58334, {307});
}

// Files killed writes left: a whole savegame found nowhere else beside the
// slots (a new file under a later try's name) and as a numbered copy's
// second name in Old_Savegames, which the start keeps as numbered copies
// and names in its box; one cut short and one holding its slot's bytes,
// which it removes; a name no write of ours makes, which it leaves.
TEST(SessionFuzz, TheStartKeepsWhatAKilledWriteAloneHeldAndRemovesTheRest) {
    const auto resto = [](const CasoSessione& c, const std::string& nome, EsitoResto esito, bool intero) {
        return Alcuno(c.RestiIniziali, [&](const RestoIniziale& r) {
            return r.Nome == nome && r.Esito == esito && !r.Tenuto && LeggiSalvataggio(r.Dati).has_value() == intero;
        });
    };
    const CasoSessione a = GeneraCasoSessione(59111, 122);
    ASSERT_TRUE(a.Slot.count(5) && resto(a, "backup_savegame.5", EsitoResto::Tolto, true) &&
                a.RestiIniziali.size() == 3 && resto(a, "_temp_savegame.6", EsitoResto::Lasciato, true) &&
                resto(a, "backup_savegame.9.4", EsitoResto::Conservato, true) && !UccisioneAltrove(a))
        << DescriviCasoSessione(a);
    const CasoSessione b = GeneraCasoSessione(59109, 360);
    ASSERT_TRUE(b.RestiIniziali.size() == 3 && resto(b, "_tem_savegame.10", EsitoResto::Tolto, false) &&
                resto(b, "_tem3_savegame.11", EsitoResto::Conservato, true) &&
                resto(b, "backup_savegame.7.2", EsitoResto::Conservato, true) && !UccisioneAltrove(b))
        << DescriviCasoSessione(b);
    EseguiCasi(59111, {122});
    EseguiCasi(59109, {360});
}

// A slot's second name holding a savegame found nowhere else that another
// program holds through the start: the start leaves it, and the program's
// next write of that slot keeps it first as a numbered copy.
TEST(SessionFuzz, ALoneBackupTheStartCouldNotReadIsKeptByItsSlotsNextWrite) {
    const CasoSessione c = GeneraCasoSessione(59125, 375);
    ASSERT_TRUE(Alcuno(c.RestiIniziali,
                       [](const RestoIniziale& r) {
                           return r.Tenuto && r.Nome == "backup_savegame.0" && r.Esito == EsitoResto::Lasciato &&
                                  LeggiSalvataggio(r.Dati);
                       }) &&
                !UccisioneAltrove(c))
        << DescriviCasoSessione(c);
    EseguiCasi(59125, {375});
}

// An author's loop that is a check following itself, on a track where a
// switch first enables (or initialises) a disabled alert of that track: with
// an alert lasting while the track sounds bound to it, the look before the
// second round is to end the loop for that alert, which the tick then shows;
// without one the loop runs on and the alert never shows. The loop must be a
// check: an alert's end sets the track to none, so the look after it takes
// any track as new and never reaches that road. The switch comes first in
// the table, so that the track's list has run it before the loop. A case
// runs for most of a minute, so the long run plays them (seed 1919191 case
// 64 with the bound alert, case 12 without).
TEST(SessionFuzz, ACheckLoopOnATrackWhoseSwitchEnablesAnAlertOfItIsDrawnWithAndWithoutAnAlertBoundToTheTrack) {
    for (const auto& [seme, indice, legato] : {std::tuple{1919191u, 64u, true}, std::tuple{1919191u, 12u, false}}) {
        const CasoSessione c = GeneraCasoSessione(seme, indice);
        ASSERT_TRUE(c.AnelliAvviso.size() == 1 && c.AnelliAvviso[0].Modo == ModoAnello::Abilitato &&
                    c.AnelliAvviso[0].AvvisoTraccia == legato && HaPasso(c, Passo::TracciaAnello))
            << DescriviCasoSessione(c);
        const MediaAnelloAvviso& m = c.AnelliAvviso[0];
        const std::string mcf = DescrizioneMcfSessione(c);
        // Each record of the loop's track, from its TypeFlags to its Level.
        const auto record = [&](int32_t codice) {
            const size_t codiceA = mcf.find("\r\nMediaCode=" + std::to_string(codice) + "\r\n");
            if (codiceA == std::string::npos) return std::string();
            const size_t inizio = mcf.rfind("TypeFlags=", codiceA);
            return mcf.substr(inizio, mcf.find("Level=", codiceA) - inizio);
        };
        const std::string cd = "TriggerCd=" + std::to_string(m.Cd) + "\r\n";
        const std::string sw = record(m.CodiceSwitch), loop = record(m.Codice), abilitato = record(m.CodiceAbilitato),
                          legatoA = record(m.CodiceAvvisoTraccia);
        ASSERT_NE(sw.find("TypeFlags=0x40000000\r\n"), std::string::npos) << mcf;
        ASSERT_NE(sw.find("#CODES#=" + std::to_string(m.CodiceAbilitato) + "\\r\\n"), std::string::npos) << sw;
        ASSERT_TRUE(m.FlagsSwitch == 0x4 || (m.FlagsSwitch == 0x2 && m.OpzioniAbilitato == 0x1000))
            << DescriviCasoSessione(c);
        ASSERT_NE(loop.find("TypeFlags=0x2000\r\n"), std::string::npos) << loop;
        ASSERT_NE(loop.find("#MEDIA_TRUE#=" + std::to_string(m.Codice) + "\\r\\n"), std::string::npos) << loop;
        ASSERT_NE(abilitato.find("TypeFlags=0x8000000\r\nOptions=" + std::to_string(m.OpzioniAbilitato) + "\r\n"),
                  std::string::npos)
            << abilitato;
        ASSERT_TRUE(m.OpzioniAbilitato & 0x1000) << DescriviCasoSessione(c);
        for (const std::string& r : {sw, loop, abilitato}) ASSERT_NE(r.find(cd), std::string::npos) << r;
        ASSERT_LT(mcf.find(sw), mcf.find(loop));
        if (legato) {
            ASSERT_NE(legatoA.find("TypeFlags=0x8000000\r\nOptions=69632\r\n"), std::string::npos) << legatoA;
            ASSERT_NE(legatoA.find(cd), std::string::npos) << legatoA;
            ASSERT_EQ(RigaFineAnello(m), "WARNING: loop of follow-ups that no player drives ended, media of CD track " +
                                             std::to_string(m.Cd) + " are due: media code 120 is not performed again");
        } else {
            ASSERT_EQ(legatoA, "") << mcf;
            ASSERT_EQ(RigaLimiteAnello(m),
                      "ERROR: media chain of 64 follow-ups that no player drives: media code 120 cannot perform media "
                      "code 120");
        }
    }
}

// A check media that stores its results writes back each record of a
// variable A..D it runs; its tests of LastInput or of a media write
// nothing, nor does a record its walk never reaches. Only a write makes
// the program put the variables into the slot its sequence loads, so the
// model expects them there only then.
TEST(SessionFuzz, ACheckThatStoresItsResultsSetsTheVariablesOnlyThroughTheRecordsOfOneItRuns) {
    constexpr int32_t UltimoInput = 13, E = 1, O = 2;
    const auto variabile = [](int32_t precedente) {
        CondizioneVariabile v;
        v.Precedente = precedente;
        v.Codice = 766;
        v.Operazione = 3;
        v.Valore = 5;
        return v;
    };
    const auto ultimoInput = [](int32_t precedente, const char* testo) {
        CondizioneVariabile v;
        v.Precedente = precedente;
        v.Tipo = UltimoInput;
        v.Testo = testo;
        return v;
    };
    const struct {
        const char* nome;
        int32_t flags;
        std::vector<CondizioneVariabile> condizioni;
        bool impostate;
    } casi[] = {
        {"LastInput alone", 0x10, {ultimoInput(0, "chiave")}, false},
        {"a variable", 0x10, {variabile(0)}, true},
        {"a variable, results not stored", 0x0, {variabile(0)}, false},
        {"LastInput false AND a variable", 0x10, {ultimoInput(0, "porta"), variabile(E)}, false},
        {"LastInput true AND a variable", 0x10, {ultimoInput(0, "CHIAVE"), variabile(E)}, true},
        {"LastInput false OR a variable", 0x10, {ultimoInput(0, "porta"), variabile(O)}, true},
    };
    for (const auto& caso : casi) {
        CasoSessione c;
        c.Var = {"0", "0", "0", "0", "chiave"};
        MediaControllo m;
        m.Codice = 21;
        m.Cd = 40;
        m.Flags = caso.flags;
        m.Condizioni = caso.condizioni;
        c.Controlli.push_back(m);
        ModelloSessione modello(c);
        SequenzaAttesa s;
        s.Codice = m.Codice;
        modello.InizioSequenza(s);
        modello.EseguiMedia(s);
        EXPECT_EQ(modello.Impostate(), caso.impostate) << caso.nome;
    }
}
