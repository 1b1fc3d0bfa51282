/*
 * Follows the game's state for the media: which CD track plays, when a level loads and when the
 * title track is on. AnalisiGameProgress is the repeated look; GuardaGioco checks the game in a
 * fixed order, and looks that let the media go on are remembered per track in Sguardi while
 * sharing is active. When a load is seen, ControllaStartCd clears the triggers' marks, waits for
 * the level, and finds its start track from the logger or by polling candidate tracks.
 * ImpostaSospeso and AvviaCdAlert then re-arm the media and the alert track from that track. Every
 * wait polls each CicloAttesa ms and stops once RichiestaAbort turns false.
 */
#include "gamerun/CdTracking.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/FileUtils.h"
#include "core/MediaConfig.h"
#include "core/MediaLog.h"
#include "core/MediaTrigger.h"
#include "core/PassaggioCondiviso.h"
#include "core/SystemUtils.h"
#include "eventlogger/LoggerProtocol.h"
#include "runservices/Desktop.h"
#include "runservices/GameWindow.h"
#include "gamerun/InventoryWatch.h"
#include "runservices/LoadingState.h"
#include "runservices/LoggerClient.h"
#include "gamerun/MediaPreparation.h"
#include "runservices/RunState.h"
#include "runservices/Sounds.h"
#include "input/CheatGuardian.h"
#include "media/AlertMedia.h"
#include "platform/Clock.h"
#include "input/KeyboardRoutines.h"
#include "savegames/SavegameCache.h"

namespace {

// Poll period of every wait loop here, in milliseconds.
constexpr uint32_t CicloAttesa = 100;
// Without a logger, the candidate tracks get this long to start before the level counts as one
// with no start track.
constexpr uint32_t AttesaCdLivello = 500;
// A logger that announces no track for the new level must not hold the
// tick for ever: after this the level counts as one without a start track.
constexpr uint32_t AttesaCdLogger = 2000;
// How long AvviaCdAlert polls for an alert track to start.
constexpr uint32_t AttesaCdAlert = 1000;

bool OpzioneHeaderAttiva(OpzioneHeader opzione) { return HaOpzione(HeaderMcf.HeaderOptions, opzione); }

bool TracciaInCorso(int32_t cd) { return IsFileOccupato(cd, FileTracciaCd, false); }

// QualsiasiLivello makes a pair apply to every level.
bool PerLivelloCorrente(int32_t livello) { return livello == QualsiasiLivello || livello == LivelloCorrente; }

// Our own mark: what runs inside a cycle may move the shared one.
void AttendiFinoA(uint32_t segno, uint32_t millisecondi) {
    ClockSleep(ClockRestoPasso(segno, millisecondi));
}

std::vector<int32_t> CandidatiCdLivello() {
    std::vector<int32_t> candidati;
    // Reads only the first NumCdTrigger pairs and never past the list; a negative count reads
    // none.
    const size_t quanti = std::min(ListaCdTrigger.size(), static_cast<size_t>(std::max(NumCdTrigger, 0)));
    for (size_t i = 0; i < quanti; ++i) {
        const CdLivello& coppia = ListaCdTrigger[i];
        if (!PerLivelloCorrente(coppia.Livello)) continue;
        // Each track is kept once, in the order first seen. For example, pairs (level 3, cd 5),
        // (any level, cd 5) and (level 3, cd 7) at level 3 give 5, then 7.
        if (std::find(candidati.begin(), candidati.end(), coppia.Cd) != candidati.end()) continue;
        candidati.push_back(coppia.Cd);
        StampaLog("CD = " + std::to_string(coppia.Cd) + " for level: " + std::to_string(coppia.Livello));
    }
    return candidati;
}

// The logger names the level's first track by itself; wait for it.
void AttendiCdDalLogger() {
    const uint32_t inizio = ClockTick();
    // Stops when the logger has named the track, when the logger is gone, or when RichiestaAbort
    // turns false.
    while (CdAvvioLivello == -1 && LoggerAttivo() && RichiestaAbort()) {
        const uint32_t segno = ClockTick();
        LeggiLogger();
        if (CdAvvioLivello != -1) break;
        // After the time-out CdAvvioLivello is still -1, so ImpostaSospeso below runs with -1 and
        // AvviaCdAlert then polls the alert tracks.
        if (ClockTick() - inizio >= AttesaCdLogger) {
            StampaLog("WARNING: time-out waiting for start cd of loaded level from logger");
            break;
        }
        AttendiFinoA(segno, CicloAttesa);
    }
    // When the game has ended there is nothing to re-arm.
    if (!RichiestaAbort()) return;
    ImpostaSospeso(CdAvvioLivello);
}

// False when a further load started meanwhile: the caller starts over.
bool AttendiCdSenzaLogger() {
    StampaLog("Check for start of audio cd of new loaded level");
    AggiornaCacheSavegame(2000);
    StampaLog("Check for start sound of cdtracks: ");
    CambiaTabulatoreLog(1);
    const std::vector<int32_t> candidati = CandidatiCdLivello();
    CambiaTabulatoreLog(-1);

    const uint32_t inizio = ClockTick();
    for (;;) {
        const uint32_t segno = ClockTick();
        // The first candidate found playing, in list order, wins; with no candidates the loop only
        // waits out AttesaCdLivello.
        for (int32_t cd : candidati) {
            if (TracciaInCorso(cd)) {
                ImpostaSospeso(cd);
                return true;
            }
        }
        // Checked after the tracks, so a track already playing still wins over a new load seen in
        // the same round.
        if (IsLoadingMode()) {
            StampaLog("WARNING: detected new loading phase while waiting for start cd of previous loading");
            return false;
        }
        if (ClockTick() - inizio >= AttesaCdLivello) {
            ImpostaSospeso(-1);
            return true;
        }
        AttendiFinoA(segno, CicloAttesa);
        // An ended game also returns true, so the caller stops instead of starting over.
        if (!RichiestaAbort()) return true;
    }
}

// The answers that let the media go on, while a pass of the tick shares
// them (the tester mark is made on every look all the same).
struct Sguardo {
    int32_t cd;
    bool ignoraTitoli;
    // When the look was made; CondivisoValido decides whether it still answers for the current
    // pass.
    TimbroCondiviso timbro;
};
// One entry per pair of track and IgnoraTitoli; entries are reused and restamped, never removed.
std::vector<Sguardo> Sguardi;

Sguardo* SguardoDi(int32_t cd, bool ignoraTitoli) {
    for (Sguardo& s : Sguardi)
        if (s.cd == cd && s.ignoraTitoli == ignoraTitoli) return &s;
    return nullptr;
}

void SegnalaTester() {
    // Acts only when TastiPremuti reports Shift and F8.
    if (!TastiPremuti(VK_SHIFT, VK_F8)) return;
    if (SuoniLoggerUsabili()) {
        SuonaEffetto(2, true, false);
    } else {
        // Without the logger's sounds, ten tones rising from 50 to 500 in steps of 50 are played
        // instead.
        for (int32_t frequenza = 50; frequenza <= 500; frequenza += 50) EmettiTono(frequenza, 20);
    }
    StampaLog("WARNING: tester signals a BUG in this moment");
}

// Steps 3 to 8 of a look: what the game answers.
int32_t GuardaGioco(bool& BreakFlag, int32_t cd, bool IgnoraTitoli) {
    // The order decides the answer when several conditions hold: an ended game gives 4 before the
    // title track gives 2, and so on down to a load giving 1.
    if (!RichiestaAbort()) {
        RimuoviFlagWorking();
        BreakFlag = true;
        return 4;
    }
    if (!IgnoraTitoli && IsCdTitoliInCorso()) {
        RimuoviFlagWorking();
        BreakFlag = true;
        return 2;
    }

    int32_t tempoInventario = 0;
    // cd -1 watches no track, so it counts as playing and only the inventory, cheat and load
    // checks remain.
    const bool tracciaInCorso = cd == -1 || TracciaInCorso(cd);
    // During a load an ended track is not a stop, and the load check below answers instead; with
    // NoLoadingCheck set, such a look returns 0.
    if (!tracciaInCorso && !IsLoadingMode()) {
        StampaLog("Cd sound " + std::to_string(cd) + " terminated: abort current media");
        BreakFlag = true;
        return 3;
    }
    if (tracciaInCorso) {
        if (!OpzioneHeaderAttiva(OpzioneHeader::NoInventoryWatch)) tempoInventario = StopInventoryMode();
        if (!RilevaTrucchi()) {
            BreakFlag = true;
            return 4;
        }
    }

    if (!OpzioneHeaderAttiva(OpzioneHeader::NoLoadingCheck) && IsLoadingMode()) {
        // The whole reaction to the load, waits included, runs inside this look before 1 is
        // returned.
        ControllaStartCd();
        BreakFlag = true;
        return 1;
    }
    return tempoInventario;
}

}  // namespace

bool CdTitoliSuona() {
    return CdTitoli != -1 && !OpzioneHeaderAttiva(OpzioneHeader::IgnoreStartCd) && TracciaInCorso(CdTitoli);
}

bool IsCdTitoliInCorso() {
    if (!CdTitoliSuona()) return false;
    LivelloCorrente = 0;
    return true;
}

int32_t AnalisiGameProgress(bool& BreakFlag, int32_t cd, bool IgnoraTitoli) {
    // Cleared first, so the test below sees only a setting made during this look.
    TogliBit(ModificheAvvio, TempoInventarioInCorso);
    BreakFlag = false;
    SegnalaTester();
    // Only answers of 0 are stored, so a stamp that is still valid answers 0 without looking; the
    // tester keys were read above all the same.
    if (const Sguardo* condiviso = SguardoDi(cd, IgnoraTitoli); condiviso && CondivisoValido(condiviso->timbro))
        return 0;
    const int32_t esito = GuardaGioco(BreakFlag, cd, IgnoraTitoli);
    // A stop changes the game's answers; an inventory left meanwhile is not
    // the answer of a later look.
    if (BreakFlag) {
        // Any stop forgets every shared look, not only the one for this track.
        DimenticaCondivisi();
    } else if (esito == 0 && !HaBit(ModificheAvvio, TempoInventarioInCorso) && CondivisioneAttiva()) {
        Sguardo* condiviso = SguardoDi(cd, IgnoraTitoli);
        if (!condiviso) {
            // The pointer is taken after push_back, so a reallocation cannot leave it dangling.
            Sguardi.push_back({cd, IgnoraTitoli, {}});
            condiviso = &Sguardi.back();
        }
        condiviso->timbro = TimbraCondiviso();
    }
    return esito;
}

std::string GiocoDaSeguire() {
    // The first reason that holds is returned, in this order: title track, inventory, cheat,
    // savegame trace, load.
    if (CdTitoliSuona()) return "the title track plays";
    // Inside the inventory watch the tick is at that duty already.
    if (!OpzioneHeaderAttiva(OpzioneHeader::NoInventoryWatch) && !InventarioSorvegliato) {
        bool tuttoNero = false;
        // tuttoNero receives an output that is not used here.
        if (IsInventoryMode(false, tuttoNero, false)) return "the player is in the inventory";
    }
    if (TruccoDaColpire()) return "the player typed a cheat";
    if (TracciaDaColpire()) return "a savegame holds a cheat's trace";
    if (!OpzioneHeaderAttiva(OpzioneHeader::NoLoadingCheck) && CaricamentoInVista()) return "a level is loading";
    return "";
}

void ControllaStartCd() {
    for (;;) {
        if (HaBit(ModificheAvvio, AlertInCorso)) NascondiCover();
        RimuoviFlagWorking();
        StampaLog("Remove flags 'Already played' from all media triggers");
        const size_t triggerCd = NumTriggerCd();
        // Clears the shown mark over the first NumTriggerCd records as well; RimuoviFlagWorking
        // counts its records with NumTriggerCaricati.
        for (size_t i = 0; i < triggerCd; ++i) TogliBit(ListaMedia[i].Options, AlreadyShown);
        // The alert track is chosen anew for each level; -1 means none yet.
        CdAvvioAlert = -1;

        AttendiCaricamentoLivello();
        if (!RichiestaAbort()) return;
        // Level 0 is the title: its alert track is CdTitoli and no start track is waited for.
        if (LivelloCorrente == 0) {
            StampaLog("Detected title loading: exit immediatly");
            AvviaCdAlert(CdTitoli);
            return;
        }
        if (LoggerAttivo()) {
            AttendiCdDalLogger();
            return;
        }
        // The loop repeats only when AttendiCdSenzaLogger saw a further load begin.
        if (AttendiCdSenzaLogger()) return;
    }
}

void ImpostaSospeso(int32_t cd) {
    StampaLog("Detected Start CD = " + std::to_string(cd));
    // Media triggered by the start track are marked first, then the alert track is set; with -1,
    // AvviaCdAlert polls for one.
    ImpostaMediaCdGiaMostrati(cd);
    AvviaCdAlert(cd);
    const size_t fine = NumTriggerCd();
    for (size_t i = 0; i < fine; ++i) {
        MediaTrigger& media = ListaMedia[i];
        if (!HaBit(media.Options, WhileCdSounds)) continue;
        StampaLog("Check for 'supended' status for media code = " + std::to_string(media.MediaCode));
        // A media waiting on this same track whose LeggiElapsedSospeso reads 1 or more gets the
        // Suspended mark.
        if (media.TriggerCd == cd && LeggiElapsedSospeso(static_cast<int32_t>(i)) >= 1) {
            StampaLog("Current trigger cd was in progress and previous suspended: set 'Suspended' flag");
            ImpostaBit(media.Options, Suspended);
        }
    }
}

void ImpostaMediaCdGiaMostrati(int32_t cd) {
    StampaLog("Set all media using cd trigger " + std::to_string(cd) +
              " in 'Wait end cd sound phase' except media with special activation 'while cd sounds'");
    CambiaTabulatoreLog(1);
    const size_t fine = NumTriggerCaricati();
    for (size_t i = 0; i < fine; ++i) {
        MediaTrigger& media = ListaMedia[i];
        // TriggerCdNessuno is skipped even when cd equals it, so calling with that value marks
        // nothing.
        if (media.TriggerCd != cd || media.TriggerCd == TriggerCdNessuno) continue;
        // Media needing an action, or meant to run while the track sounds, keep their marks.
        if (HaBit(media.Options, RequiresAction) || HaBit(media.Options, WhileCdSounds)) continue;
        ImpostaBit(media.Options, AlreadyShown);
        StampaLog("Set media code " + std::to_string(media.MediaCode) + " as 'Already Showed'");
    }
    CambiaTabulatoreLog(-1);
}

void RimuoviFlagWorking() {
    const size_t fine = NumTriggerCaricati();
    for (size_t i = 0; i < fine; ++i) {
        MediaTrigger& media = ListaMedia[i];
        const int32_t tipo = TipoMediaDaFlags(media.TypeFlags);
        // Working is removed only from alert and sensory media; AlreadyShown is removed from every
        // type.
        if ((tipo == TipoAlert || tipo == TipoSensory) && HaBit(media.Options, Working)) {
            StampaLog("Removing Working flag for media code = " + std::to_string(media.MediaCode));
            TogliBit(media.Options, Working);
        }
        if (HaBit(media.Options, AlreadyShown)) {
            StampaLog("Remove 'Already_Showed' flag from media code = " + std::to_string(media.MediaCode));
            TogliBit(media.Options, AlreadyShown);
        }
    }
}

void AvviaCdAlert(int32_t cd) {
    if (cd != -1) {
        CdAvvioAlert = cd;
        StampaLog("Force as 'start alert cd' the cd = " + std::to_string(cd));
        return;
    }
    StampaLog("Verify for start of CD tracks used by alert medias");
    // With the cover visible, CdAvvioAlert keeps its earlier value.
    if (CoverVisibile()) {
        StampaLog("Ignore because we are working with splash screen visible");
        return;
    }
    CdAvvioAlert = -1;
    // Bounded as for the level candidates: at most NumCdAlert pairs, and none for a negative
    // count.
    const size_t quanti = std::min(ListaCdAlert.size(), static_cast<size_t>(std::max(NumCdAlert, 0)));
    // Without alert tracks there is nothing to wait for.
    if (quanti == 0) {
        StampaLog("No cd tracks for alert medias found");
        return;
    }
    const uint32_t inizio = ClockTick();
    for (;;) {
        const uint32_t segno = ClockTick();
        for (size_t i = 0; i < quanti; ++i) {
            const CdLivello& coppia = ListaCdAlert[i];
            // The first pair in list order that matches the level and whose track plays sets the
            // alert track.
            if (PerLivelloCorrente(coppia.Livello) && TracciaInCorso(coppia.Cd)) {
                CdAvvioAlert = coppia.Cd;
                StampaLog("Found start of cd " + std::to_string(coppia.Cd) + " for alert media");
                return;
            }
        }
        // A new load ends the wait with CdAvvioAlert left at -1.
        if (IsLoadingMode()) {
            StampaLog("Warning: new loading phase while I'm waiting for start alert cd: exit immediatly");
            return;
        }
        if (ClockTick() - inizio >= AttesaCdAlert) {
            StampaLog("No cd tracks for alert medias found");
            return;
        }
        AttendiFinoA(segno, CicloAttesa);
        if (!RichiestaAbort()) return;
    }
}

void AbilitaLogDaTastiera() {
    // Works once: after the log is on, the keys are no longer read.
    if (LogAbilitato || !TastiPremuti('L', 'G')) return;
    LogAbilitato = true;
    StampaLog("Detected L + G keys: enable log file");
    StampaLog("Previous initialize log:");
    CambiaTabulatoreLog(1);
    std::string caricamento = BufferLogCaricamento;
    while (!caricamento.empty() && (caricamento.back() == '\n' || caricamento.back() == '\r')) caricamento.pop_back();
    StampaLog(caricamento);
    CambiaTabulatoreLog(-1);
    if (LoggerAttivo()) {
        StampaLog("Enable extended log also for Scrivane");
        InviaComandoLogger(CmdExtendedLog, 0);
    }
    // Effect 0 signals the switch audibly.
    SuonaEffetto(0, true, false);
}
