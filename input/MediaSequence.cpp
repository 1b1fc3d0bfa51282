/*
 * Brackets a chain of media with the shared RequisitiSequenza and StatoSequenza bits.
 * InitGlobalSequence resets them only at nesting level zero, and EndGlobalSequence acts on what
 * the media set in between. At the end it loads the last savegame when one is required and none
 * was loaded or cancelled. It then undoes savegame normalisation and backups, the monitor
 * switch-off and the input block, and resets the state. AvvisoAbortSuErrore closes the game once
 * when a media requires it.
 */
#include "input/MediaSequence.h"

#include "core/FileUtils.h"
#include "core/MediaLog.h"
#include "core/ModuleInit.h"
#include "core/SharedState.h"
#include "core/SystemUtils.h"
#include "runservices/Desktop.h"
#include "runservices/DisplayModes.h"
#include "runservices/GameWindow.h"
#include "runservices/GameFocus.h"
#include "runservices/KeyboardHook.h"
#include "runservices/LoggerClient.h"
#include "platform/Forms.h"
#include "input/GameOperation.h"
#include "input/KeyboardRoutines.h"
#include "savegames/SavegameBackup.h"
#include "savegames/SavegameCache.h"

namespace {

void AzzeraSequenza() {
    LivelloAnnidamento = 0;
    RequisitiSequenza = 0;
    StatoSequenza = 0;
    // A load of the sequence that never ended names no slot any more.
    SavegameInCaricamento.clear();
}

}  // namespace

void InitGlobalSequence() {
    StampaLog("InitGlobalSequence()");
    CambiaTabulatoreLog(1);
    if (LivelloAnnidamento == 0) {
        AzzeraSequenza();
        // The previous screenshot is kept only when ConservaCatture is set.
        if (!ConservaCatture && EsisteFile(FileCatturaSchermo)) CancellaFile(FileCatturaSchermo);
        StampaLog("Initialized global sequence");
    } else {
        StampaLog("Media sequence in progress: no init");
    }
    CambiaTabulatoreLog(-1);
}

bool EndGlobalSequence() {
    StampaLog("EndGlobalSequence()");
    CambiaTabulatoreLog(1);
    bool risultato = true;
    // The one bit says both "loaded" and "cancelled": either way no load is due.
    if (HaBit(RequisitiSequenza, RichiedeCaricamentoFinale) && !HaBit(StatoSequenza, CaricamentoAnnullato)) {
        if (HaBit(RequisitiSequenza, RichiedeNormalizzazione) && !SistemaNT) NormalizzaSavegames();
        if (HaBit(RequisitiSequenza, RichiedeSchermoNascosto)) {
            // A monitor that is already off is powered down again only in exclusive mode on a
            // system that is not NT.
            if (!HaBit(StatoSequenza, MonitorSpento)) {
                SpegniMonitor();
            } else if (!IsModoFinestra() && !SistemaNT) {
                StampaLog("Require other hide screen for exclusive video mode in windows98/me");
                ImpostaMonitorPower(2);
                AttendiSecondi(1, true);
            }
        }
        StampaLog("Load last savegame");
        // Player input is blocked for the load and lifted right after it, whatever its result.
        SospendiInputUtente();
        CambiaTabulatoreLog(1);
        const bool caricato = CaricaUltimoSavegame();
        CambiaTabulatoreLog(-1);
        AbilitaInputUtente();
        if (!caricato) {
            RigaErrore("ERROR: forcing load last savegame failed");
            risultato = false;
            if (HaBit(RequisitiSequenza, RichiedeAbortSuErrore)) AvvisoAbortSuErrore();
        } else {
            StampaLog("Load last savegame: ok");
        }
        // This is set after a failed load too, so the screen refresh below is skipped whenever a
        // final load was tried.
        ImpostaBit(StatoSequenza, CaricamentoAnnullato);
    }
    if (HaBit(StatoSequenza, SavegameNormalizzati)) RimuoviSavegameNormalizzati();
    if (HaBit(StatoSequenza, RipristinaBackupSavegame)) {
        RipristinaSavegames();
        TogliBit(StatoSequenza, RipristinaBackupSavegame);
    }
    if (HaBit(StatoSequenza, MonitorSpento)) {
        AccendiMonitor(false);
        if (!IsModoFinestra() && !HaBit(StatoSequenza, CaricamentoAnnullato)) {
            StampaLog("Missing 'load savegame' perform long operation to refresh tomb raider screen");
            SospendiTomb();
            DoEvents();
            AttendiDecimi(1, true);
            RiattivaTomb();
        }
    }
    // This does nothing unless input is still suspended by a media of the sequence.
    AbilitaInputUtente();
    // This clears MonitorSpento and every other state bit, so the next sequence starts from zero.
    AzzeraSequenza();
    AttendiDecimi(1, true);
    DoEvents();
    AllineaFinestraTomb(false);
    // A suspension of the hook that outlived its media would keep the
    // guardian blind for the rest of the run.
    ControllaSospensioniHook();
    CambiaTabulatoreLog(-1);
    return risultato;
}

void AvvisoAbortSuErrore() {
    // The bit is not cleared here, so the game is closed once however many failures follow.
    if (HaBit(StatoGioco, AbortSuErrore)) return;
    StampaLog("WARNING, current media requires 'abort on failure'");
    ChiudiGioco();
    ImpostaBit(StatoGioco, AbortSuErrore);
}
