/*
 * Makes the game save or load through key macros. InitSaveGameOperation and CaricaPartitaConMacro
 * fill the shared OperazioneGioco with the macro files to send (F5 or F6 first, then an Enter
 * sequence) and reset its counters. EseguiSalvataggioPartita and CaricaUltimoSavegame then step
 * every 100 ms: each EseguiOperazioneGioco sends one macro until IndiceMacro reaches TotMacro,
 * after which VerificaSalvataggio or VerificaCaricamento checks the outcome. A check that waits
 * too long sets IndiceMacro back to -1, which starts the macros again as a new attempt, and a
 * fourth attempt is refused. The helpers at the end release stuck keys, leave the inventory and
 * resolve the splash media's files.
 */
#include "input/GameOperation.h"

#include <windows.h>

#include <algorithm>

#include "core/FileUtils.h"
#include "core/MediaExtraction.h"
#include "core/MediaLog.h"
#include "core/MediaTrigger.h"
#include "core/PathNames.h"
#include "core/SharedState.h"
#include "core/SystemUtils.h"
#include "core/Utf8Text.h"
#include "runservices/GameFocus.h"
#include "runservices/GameWindow.h"
#include "runservices/LoadingState.h"
#include "runservices/LoggerClient.h"
#include "runservices/RunState.h"
#include "runservices/ScriptDat.h"
#include "runservices/Sounds.h"
#include "runservices/RunHooks.h"
#include "input/KeyMacros.h"
#include "input/KeyboardRoutines.h"
#include "input/SplashRun.h"
#include "media/SplashScreen.h"
#include "media/SplashSyntax.h"
#include "media/WorkingMedia.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "savegames/PrivateVariables.h"
#include "savegames/SavegameBackup.h"
#include "savegames/SavegameCache.h"

// Shared by the preparers, the step functions and the checks; IndiceMacro -1 means an attempt has
// not begun, and TotMacro means all macros were sent.
OperazioneGiocoCorrente OperazioneGioco;

namespace {

// Total time limits in ms, counted from TickInizio across all attempts; they are enforced in
// EseguiOperazioneGioco only while the logger is active.
constexpr uint32_t TempoMassimoSalvataggio = 5000;
constexpr uint32_t TempoMassimoCaricamento = 8000;
// Time after the last macro before a missing new savegame or a missing start of loading triggers
// another attempt, and the time allowed for loading to end.
constexpr uint32_t AttesaNuovoSavegame = 600;
constexpr uint32_t AttesaInizioCaricamento = 1000;
constexpr uint32_t AttesaFineCaricamento = 20000;
constexpr int32_t MassimoTentativi = 3;

// Elapsed ms since da, as signed text for the log.
std::string Passati(uint32_t da) { return std::to_string(static_cast<int32_t>(ClockTick() - da)); }

// Acts only when ModificheAvvio records the game in stand-by.
void SvegliaGioco() {
    if (!HaBit(ModificheAvvio, GiocoInStandBy)) return;
    StampaLog("Tomb raider is in stand-by mode. Send Wake-up request");
    CambiaTabulatoreLog(1);
    RiattivaTomb();
    CambiaTabulatoreLog(-1);
}

void AzzeraParametriSplash() {
    ParametriSplash.Flags = 0;
    ParametriSplash.Modo = 0;
}

// The game does not say which savegame it loaded; the program, which had it
// load one, does, as that event would, so that the level's variables are
// read back from it.
void SegnaSavegameCaricato(const std::string& percorso) {
    // Cleared even when percorso is empty, so no slot stays named as loading after the operation
    // ends.
    SavegameInCaricamento.clear();
    if (percorso.empty()) return;
    UltimoSavegameCaricato = percorso;
    TickUltimoSavegame = ClockTick();
    StampaLog("Loaded savegame: " + percorso);
    GetVariablesLoading(true);
}

// Reads the logger's phase bits, which are current only after LeggiLogger.
bool InInventario() { return HaBit(static_cast<int32_t>(StrutturaLogger.Fasi), static_cast<int32_t>(LoggerFase::Inventory)); }

}  // namespace

// With azzera false, Codice, Flags and the splash parameters are kept as they were set before the
// call.
void InitSaveGameOperation(bool azzera) {
    OperazioneGiocoCorrente& op = OperazioneGioco;
    // A save the game told of and the cache has not read is the player's:
    // dropped unread, the operation would take it for its own and a zone
    // begun later would freeze the cache without it and delete it. It is
    // read now, which ends the request as well.
    if (AggiornaCacheRichiesto) AggiornaCacheSavegame(0);
    AggiornaCacheRichiesto = false;
    if (azzera) AzzeraParametriSplash();
    op.TickInizio = ClockTick();
    StampaLog("Prepare key macros for save the game operation");
    SvegliaGioco();
    if (azzera) {
        op.Codice = 0;
        op.Flags = 0;
    }
    op.NuovoSlot = false;
    op.OperazioneCaricamento = false;
    op.NomeOperazione = "Saving game";
    std::string descrizione;
    // NumeroUltimoSavegame is the baseline that VerificaSalvataggio compares the next savegame
    // number against.
    op.UltimoSavegame = UltimoSavegame(op.NumeroUltimoSavegame, descrizione);
    if (op.UltimoSavegame.empty())
        StampaLog("No savegame in trle folder");
    else
        StampaLog("Current last savegame: " + descrizione);
    // The release macros are created and stored but are not in ListaMacro, so they are not sent as
    // steps.
    op.MacroRilascioEnter = CreateMacroRilascio(ScanInvio, "MacroEnter_End.mcr");
    op.MacroRilascioF5 = CreateMacroRilascio(ScanF5, "MacroF5_End.mcr");
    op.ListaMacro = {CreateMacroTastoSingolo(ScanF5, "macro_F5_Start.mcr")};
    // The extra down arrow is added only when a savegame exists; with none, the option is dropped
    // and NuovoSlot stays false.
    if (HaBit(op.Flags, SalvaInNuovoSlot)) {
        if (!op.UltimoSavegame.empty()) {
            StampaLog("Add [down arrow] key to save in new slot");
            op.ListaMacro.push_back(CreateMacroDirection(ScanGiu, 1, "Macro_down.mcr"));
            op.NuovoSlot = true;
        } else {
            StampaLog("No savegame in trle folder: ignore 'new slot' option for save the game");
        }
    }
    op.ListaMacro.push_back(CreateMacroSequenza("macro_enter.mcr", ScanF5));
    op.TotMacro = static_cast<int32_t>(op.ListaMacro.size());
    op.Completata = false;
    op.Tentativi = 0;
    op.IndiceMacro = -1;
    op.TickPasso = 0;
}

// With mantieniParametri true, Codice, Flags and the splash parameters are kept, as
// VerificaSalvataggio does when it follows a save with a load.
void CaricaPartitaConMacro(bool mantieniParametri) {
    OperazioneGiocoCorrente& op = OperazioneGioco;
    AttesaCaricamentoGioco = false;
    AttesaFineCaricamentoGioco = false;
    if (!mantieniParametri) AzzeraParametriSplash();
    op.TickInizio = ClockTick();
    StampaLog("Prepare key macros for load the game operation");
    SvegliaGioco();
    if (!mantieniParametri) {
        op.Codice = 0;
        op.Flags = 0;
    }
    op.OperazioneCaricamento = true;
    op.NomeOperazione = "loading game";
    // -1 when the level of the last savegame is not found, which makes CaricaUltimoSavegame stop
    // before sending keys.
    op.LivelloDaCaricare = LivelloUltimoSavegame();
    std::string descrizione;
    op.UltimoSavegame = UltimoSavegame(op.NumeroUltimoSavegame, descrizione);
    StampaLog("Last savegame: " + descrizione + "  " + " will load level: " +
              NomeFileDaPercorso(PercorsoFileTr4(op.LivelloDaCaricare)));
    // Without a savegame the driver stops at once: nothing to look up or write.
    op.CdSavegame = op.UltimoSavegame.empty() ? -1 : TrovaCdForSavegame(op.UltimoSavegame);
    op.FileCdSavegame = NomeWavTraccia(op.CdSavegame);
    StampaLog("Cd sound required from savegame is: " + NomeFileDaPercorso(op.FileCdSavegame));
    // What the sequence's media set stands after the load: the slot holds it.
    if (!op.UltimoSavegame.empty()) ScriviVariabiliPerCaricamento(op.UltimoSavegame);
    SavegameInCaricamento = op.UltimoSavegame;
    // The savegame is normalized only when the flag is set and SistemaNT is false; in every other
    // case a changed cache image is written back to disk first.
    if (!HaBit(op.Flags, NormalizzaPrimaDiCaricare) || SistemaNT) {
        // The file the game loads must hold the edits of the media; an image
        // nobody changed may be older than a save the game made since.
        if (SavegameCambiatoInCache(op.UltimoSavegame)) {
            StampaLog("Save on disk last savegame in cache: " + op.UltimoSavegame);
            SalvaSavegameDaCache(op.UltimoSavegame);
        } else {
            StampaLog("Last savegame not changed in cache: the game loads its file " + op.UltimoSavegame);
        }
    } else {
        NormalizzaSavegame();
    }
    op.ListaMacro = {CreateMacroTastoSingolo(ScanF6, "macro_F6_Start.mcr"),
                     CreateMacroSequenza("macro_enter.mcr", ScanF6)};
    op.TotMacro = 2;
    op.Completata = false;
    op.Tentativi = 0;
    op.IndiceMacro = -1;
    op.InizioCaricamento = false;
    op.FineCaricamento = false;
    // TickPasso is set to now, so the first macro goes out after the first 100 ms step.
    op.TickPasso = ClockTick();
}

// Each call moves IndiceMacro on by one and sends that macro. After the last one, IndiceMacro is
// set to TotMacro and Tentativi grows. For example, a save to a new slot has TotMacro 3: indices
// 0, 1 and 2 are sent, then IndiceMacro becomes 3 and Tentativi 1.
bool EseguiOperazioneGioco() {
    OperazioneGiocoCorrente& op = OperazioneGioco;
    const int32_t precedente = op.IndiceMacro;
    op.IndiceMacro = precedente + 1;
    // Start of an attempt: priority is restored, the attempt count is checked, the game window is
    // focused and, if asked, player input must stop first.
    if (precedente == -1) {
        if (HaBit(StatoGioco, PrioritaGiocoRidotta)) RipristinaPrioritaGioco(false);
        if (op.Tentativi >= MassimoTentativi) {
            RigaErrore("ERROR: Too failed attempts: abort operation");
            RiduciPrioritaGioco(false);
            return false;
        }
        if (op.Tentativi > 0) StampaLog("Perform another attempt");
        FocusFinestraTomb();
        if (HaBit(op.Flags, AttendiFineInputGiocatore)) {
            StampaLog("Wait for end of keyboard/joystick activity");
            CambiaTabulatoreLog(1);
            const bool silenzio = AttendiTastieraSilenziosa();
            CambiaTabulatoreLog(-1);
            if (!silenzio) {
                StampaLog("Tomb raider program is terminated");
                return false;
            }
        }
    }
    // Before the second macro, waits until Escape and the action key are up.
    if (op.IndiceMacro == 1) AttendiTastoEscape();
    if (LoggerAttivo()) {
        const uint32_t limite = op.OperazioneCaricamento ? TempoMassimoCaricamento : TempoMassimoSalvataggio;
        if (ClockTick() - op.TickInizio >= limite)
            return RigaErrore("ERROR: time out in " + op.NomeOperazione + " operation");
        LeggiLogger();
        // Stepping back from 0 to -1 makes the next call start the attempt again, without counting
        // it in Tentativi.
        if (op.IndiceMacro == 0 && InInventario()) {
            StampaLog("WARNING: detected inventory before sending function key: disable inventory");
            InviaEscape();
            --op.IndiceMacro;
            return true;
        }
        // Stepping back from 1 to 0 makes the next call resend the first macro.
        if (op.IndiceMacro == 1 && !InInventario()) {
            StampaLog("WARNING: not yet in inventory. Wait ...");
            ClockSleep(100);
            --op.IndiceMacro;
            return true;
        }
    }
    const std::string& nome = op.ListaMacro[static_cast<size_t>(op.IndiceMacro)];
    StampaLog("Send keystroke macro " + std::to_string(op.IndiceMacro + 1) + ": " + NomeFileDaPercorso(nome));
    StampaLog("Macro codes:");
    InviaCodici(nome);
    if (op.IndiceMacro + 1 >= op.TotMacro) {
        op.IndiceMacro = op.TotMacro;
        ++op.Tentativi;
        op.TickFineInvio = ClockTick();
    }
    return true;
}

// Not finding a newer number keeps polling; after 600 ms from the last macro, IndiceMacro -1
// restarts the macros. In preview mode the number is taken as one above the baseline.
bool VerificaSalvataggio(bool& TestError) {
    OperazioneGiocoCorrente& op = OperazioneGioco;
    int32_t numero = -1;
    std::string descrizione;
    const std::string nuovo = UltimoSavegame(numero, descrizione, true);
    if (IsPreviewMode()) {
        StampaLog("Preview Mode: simulate saving operation as complete");
        numero = op.NumeroUltimoSavegame + 1;
    }
    if (numero <= op.NumeroUltimoSavegame) {
        StampaLog("Savegame not yet saved");
        if (ClockTick() - op.TickFineInvio > AttesaNuovoSavegame) op.IndiceMacro = -1;
        return true;
    }
    StampaLog("Saving operation is complete. Detected new savegame: " + descrizione);
    // The program's own save, where saving is forbidden to the player: the
    // guardian must neither undo it nor take it for the player's.
    const int32_t indice = nuovo.empty() ? -1 : IndiceSavegameCache(CacheSavegame, nuovo);
    if (indice >= 0) AggiornaSavegameBloccato(nuovo, CacheSavegame.Entries[static_cast<size_t>(indice)].Bytes);
    ImpostaBit(StatoSequenza, PartitaSalvata);
    StampaLog("Performed saving game in " + Passati(op.TickInizio) + " m.s.");
    // With ModoSalvaMediaCarica the splash media runs after the save. On success a load is
    // prepared with the parameters kept and SegnaleOperazione is set to 1, leaving Completata
    // false; on failure, false is returned.
    if (HaBit(op.Codice, ModoSalvaMediaCarica)) {
        StampaLog("Perform media code = " + std::to_string(ParametriSplash.Codice));
        RiduciPrioritaGioco(false);
        const bool eseguito = EseguiMediaInSplash(ParametriSplash.Codice, TestError);
        if (eseguito) {
            StampaLog("Media has been performed: Initialize for load game operation");
            CaricaPartitaConMacro(true);
            op.SegnaleOperazione = 1;
            return true;
        }
        StampaLog("WARNING: Exit with value = false: abort splash screen media");
        return false;
    }
    RiduciPrioritaGioco(false);
    op.Completata = true;
    return true;
}

bool VerificaCaricamento() {
    OperazioneGiocoCorrente& op = OperazioneGioco;
    const bool logger = LoggerAttivo();
    // Start of loading: with the logger it is taken from AttesaCaricamentoGioco, which
    // CaricaPartitaConMacro cleared and LeggiLogger sets; without it, ControllaCaricamentoLivello
    // is asked about the level.
    if (!op.InizioCaricamento) {
        if (logger) {
            LeggiLogger();
            op.InizioCaricamento = AttesaCaricamentoGioco;
        } else {
            op.InizioCaricamento = ControllaCaricamentoLivello(op.LivelloDaCaricare);
        }
        StampaLog(std::string("Check for start loading: ") + (op.InizioCaricamento ? "True" : "False"));
        if (IsPreviewMode()) {
            StampaLog("Preview mode: simulate start loading phase");
            op.InizioCaricamento = true;
        }
        // This path completes the load at its start. Because Completata is set here, the
        // completion block below is skipped and CaricamentoAnnullato is not set.
        if (op.InizioCaricamento && HaBit(op.Flags, CaricamentoCompletoAllInizio)) {
            op.FineCaricamento = true;
            StampaLog("Flag 'Loading complete at start'");
            op.Completata = true;
            StampaLog("Performed 'start' loading game in " + Passati(op.TickInizio) + " m.s.");
            SegnaSavegameCaricato(op.UltimoSavegame);
            RiduciPrioritaGioco(false);
        }
        if (!op.InizioCaricamento && ClockTick() - op.TickFineInvio > AttesaInizioCaricamento) {
            StampaLog("Warning: timeout for starting of 'load the game' operation: send another key sequence");
            op.IndiceMacro = -1;
        }
    }
    if (op.InizioCaricamento && !op.FineCaricamento) {
        // The timer that reads the game's events waits for the operation:
        // the end of loading is read here, as its start is.
        if (logger) LeggiLogger();
        if (!logger) {
            // Without the logger, loading counts as ended once the level check turns false again.
            op.FineCaricamento = !ControllaCaricamentoLivello(op.LivelloDaCaricare);
        } else if (AttesaFineCaricamentoGioco) {
            // The level the end of loading named: a later record of the same
            // read (the game closing, its next load) may name another.
            op.FineCaricamento = true;
            const int32_t caricato = LivelloFineCaricamento;
            if (caricato != op.LivelloDaCaricare)
                return RigaErrore("ERROR: it has been loaded a different level than foreseen level. Loaded level=" +
                                  NomeFileDaPercorso(PercorsoFileTr4(caricato)) + " instead to load level " +
                                  NomeFileDaPercorso(PercorsoFileTr4(op.LivelloDaCaricare)));
        }
        StampaLog(std::string("Check for end loading: ") + (op.FineCaricamento ? "True" : "False"));
        if (IsPreviewMode()) {
            StampaLog("Preview mode: simulate End Loading phase");
            op.FineCaricamento = true;
        }
        // On the end of loading, the CD media of the savegame's track is marked as shown and its
        // alert is started.
        if (op.FineCaricamento) {
            Ganci.ImpostaMediaCdGiaMostrati(op.CdSavegame);
            Ganci.AvviaCdAlert(op.CdSavegame);
        } else if (ClockTick() - op.TickFineInvio > AttesaFineCaricamento) {
            return RigaErrore("ERROR: time out for 'end loading' operation (Wait time = " + Passati(op.TickFineInvio) +
                              " m.s.)");
        }
    }
    if (op.InizioCaricamento && op.FineCaricamento && !op.Completata) {
        StampaLog("Loading operation is complete");
        op.Completata = true;
        StampaLog("Performed loading game in " + Passati(op.TickInizio) + " m.s.");
        SegnaSavegameCaricato(op.UltimoSavegame);
        // Only this path marks CaricamentoAnnullato in StatoSequenza.
        ImpostaBit(StatoSequenza, CaricamentoAnnullato);
        RiduciPrioritaGioco(false);
    }
    return true;
}

// Polls about every 10 ms and takes a step every 100 ms. The loop ends on completion, on a failed
// step or check, or on the end of the game, and the special keys are released in every case.
bool EseguiSalvataggioPartita() {
    OperazioneGiocoCorrente& op = OperazioneGioco;
    StampaLog("Remove keyboard messages");
    RimuoviMessaggiTastiera();
    InitSaveGameOperation(true);
    op.TickPasso = ClockTick();
    bool risultato = false;
    for (;;) {
        const uint32_t passo = ClockTick();
        if (passo - op.TickPasso >= 100) {
            if (op.IndiceMacro < op.TotMacro) {
                if (!EseguiOperazioneGioco()) {
                    RilasciaTastiSpeciali();
                    risultato = false;
                    break;
                }
            } else {
                bool abort = false;
                if (!VerificaSalvataggio(abort)) {
                    risultato = false;
                    break;
                }
                if (op.Completata) {
                    risultato = true;
                    break;
                }
            }
            op.TickPasso = ClockTick();
        }
        DoEvents();
        if (!RichiestaAbort()) {
            risultato = false;
            break;
        }
        ClockSleep(ClockRestoAttesa(passo, 10));
    }
    RilasciaTastiSpeciali();
    return risultato;
}

// Same stepping as the save, but the loop runs only while RichiestaAbort reports the game alive,
// and a failed step ends it.
bool CaricaUltimoSavegame() {
    OperazioneGiocoCorrente& op = OperazioneGioco;
    StampaLog("Remove keyboard messages");
    RimuoviMessaggiTastiera();
    StampaLog("Removed messages");
    CaricaPartitaConMacro(false);
    if (op.LivelloDaCaricare == -1) {
        StampaLog("ERROR not found level.tr4 used by last savegame", true);
        return false;
    }
    bool risultato = false;
    while (RichiestaAbort()) {
        const uint32_t inizioPasso = ClockTick();
        if (inizioPasso - op.TickPasso >= 100) {
            const bool passo = op.IndiceMacro < op.TotMacro ? EseguiOperazioneGioco() : VerificaCaricamento();
            op.TickPasso = ClockTick();
            if (!passo) break;
            if (op.Completata) {
                risultato = true;
                break;
            }
        }
        DoEvents();
        ClockSleep(ClockRestoAttesa(inizioPasso, 10));
    }
    // A load that failed names no slot any more.
    SavegameInCaricamento.clear();
    RilasciaTastiSpeciali();
    return risultato;
}

// Loops every 10 ms until Escape and the action key are both up, or the game ends. From 2 s on,
// each pass beeps. If Escape was seen down at any time, a fixed code sequence is sent to leave the
// inventory.
void AttendiTastoEscape() {
    StampaLog("Wait for 'keep down' action and escape key");
    const uint32_t inizio = ClockTick();
    bool escapeVisto = false;
    for (;;) {
        const uint32_t passo = ClockTick();
        const bool escape = (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
        if (escape) escapeVisto = true;
        if ((!escape && !TastoAzioneAttivo()) || !RichiestaAbort()) break;
        if (ClockTick() - inizio >= 2000) SuonaBeep(400, 100);
        DoEvents();
        ClockSleep(ClockRestoAttesa(passo, 10));
    }
    StampaLog("End waiting for 'keep down' action key");
    if (escapeVisto) {
        StampaLog("Exit from inventory mode: sequence Escape up/down");
        InviaCodici(false, {{224, 10}, {1, 300}, {224, 10}, {129, 50}});
    }
}

// For each of Return, F5 and F6 whose key reads as down, sends the listed release code with a 100
// ms delay.
void RilasciaTastiSpeciali() {
    struct Tasto {
        int vk;
        const char* riga;
        int32_t rilascio;
    };
    for (const Tasto& t : {Tasto{VK_RETURN, "Warning: Return key was down. Send Return up", 156},
                           Tasto{VK_F5, "Warning: f5 key was down. Send f5 up", 191},
                           Tasto{VK_F6, "Warning: f6 key was down. Send f6 up", 192}}) {
        if (!(GetAsyncKeyState(t.vk) & 0x8000)) continue;
        StampaLog(t.riga);
        InviaCodici(false, {{t.rilascio, 100}});
    }
}

// A press code with a 300 ms delay, then a release code with a 200 ms delay.
void InviaEscape() {
    StampaLog("Send Escape key");
    InviaCodici(false, {{1, 300}, {129, 200}});
}

namespace {

// The path of a media file of the splash, in the form a trigger's texts
// keep; "" when it cannot be located.
std::string FileSplash(const std::string& nome, std::vector<std::string>& lista, int32_t& conteggio) {
    // Returns "" when the file cannot be extracted. A temporary file is recorded in lista through
    // AggiungiNomeUnico, and the path is converted from ANSI to UTF-8.
    bool temporaneo = false;
    const std::string percorso = EstraiFileMedia(nome, temporaneo, false, false);
    if (percorso.empty()) return std::string();
    if (temporaneo) AggiungiNomeUnico(percorso, lista, conteggio);
    return Utf8DaAnsi(percorso);
}

}  // namespace

// Rewrites the media paths in MediaCorrente and in the first animations in place. The sound file
// is only checked, and only when keyboard capture is on. Returns false at the first missing file,
// leaving earlier paths rewritten and temporaries listed.
bool EstraiFileSplash(std::vector<std::string>& lista, int32_t& conteggio) {
    if (MediaCorrente.TypeFlags & BackgroundImage) {
        MediaCorrente.MediaFile = FileSplash(MediaCorrente.MediaFile, lista, conteggio);
        if (MediaCorrente.MediaFile.empty()) return false;
    } else {
        MediaCorrente.MediaFile.clear();
    }
    if (HaBit(ParametriSplash.Flags, SplashCaptureKeyboard) && (MediaCorrente.TypeFlags & BackgroundSound) &&
        !MediaCorrente.SoundFile.empty() && FileSplash(MediaCorrente.SoundFile, lista, conteggio).empty())
        return false;
    // Limite is clamped between 0 and the number of animations; for example, Limite 5 with 3
    // animations checks 3, and Limite -1 checks none.
    const size_t limite = std::min(static_cast<size_t>(std::max(ParametriSplash.Limite, 0)),
                                   ParametriSplash.Animazioni.size());
    for (size_t i = 0; i < limite; ++i) {
        DatiAnimazione& animazione = ParametriSplash.Animazioni[i];
        if (HaBit(animazione.Flags, AnimazioneShowBackImage)) {
            animazione.BackImage = FileSplash(animazione.BackImage, lista, conteggio);
            if (animazione.BackImage.empty()) return false;
        }
        if (animazione.Flags & (AnimazioneSprite | AnimazioneLandscape)) {
            animazione.Image = FileSplash(animazione.Image, lista, conteggio);
            if (animazione.Image.empty()) return false;
        }
    }
    return true;
}
