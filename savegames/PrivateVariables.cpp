#include "savegames/PrivateVariables.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/LevelVariables.h"
#include "core/MediaConfig.h"
#include "core/MediaLog.h"
#include "core/PathNames.h"
#include "core/SharedState.h"
#include "core/TextUtils.h"
#include "runservices/LoggerClient.h"
#include "savegames/SavegameBackup.h"
#include "savegames/SavegameCache.h"
#include "savegames/SavegameFile.h"

namespace {

// Only a run with the logger tells which savegame is new or loaded, and a
// configuration of the old format keeps no variables.
bool VariabiliPrivateUsate() { return LoggerAttivo() && !IsVersione14(); }

// The variable's text as a 32-bit number, rounded halves to even; a text
// that is no number is 0.
int32_t Numero(const std::string& testo) {
    double valore = 0;
    try {
        valore = std::nearbyint(std::stod(Trim(testo)));
    } catch (...) {
        return 0;
    }
    if (std::isnan(valore)) return 0;
    if (!(valore > -2147483649.0)) return static_cast<int32_t>(-2147483647 - 1);
    if (!(valore < 2147483648.0)) return 2147483647;
    return static_cast<int32_t>(valore);
}

// The four variables into their fields; an empty one becomes "0".
void ScriviVariabili(SavegameBin& immagine) {
    for (std::string* v : {&VarA, &VarB, &VarC, &VarD})
        if (v->empty()) *v = "0";
    ScriviValore(immagine, OffsetVarA, 4, Numero(VarA));
    ScriviValore(immagine, OffsetVarB, 4, Numero(VarB));
    ScriviValore(immagine, OffsetVarC, 4, Numero(VarC));
    ScriviValore(immagine, OffsetVarD, 4, Numero(VarD));
}

void StampaValori(const std::string& intestazione, int32_t codice, int32_t tempo) {
    StampaLog(intestazione);
    CambiaTabulatoreLog(1);
    StampaLog("Var_A = " + VarA);
    StampaLog("Var_B = " + VarB);
    StampaLog("Var_C = " + VarC);
    StampaLog("Var_D = " + VarD);
    StampaLog("Code Alert = " + std::to_string(codice));
    StampaLog("Time Alert = " + std::to_string(tempo));
    CambiaTabulatoreLog(-1);
}

}  // namespace

void SetVariablesSaved() {
    if (!VariabiliPrivateUsate()) return;
    if (HaBit(StatoSequenza, RipristinaBackupSavegame)) {
        StampaLog("Don't update private variables in savegame because there is 'backup savegame' in progress");
        return;
    }
    const int32_t i = IndiceSavegamePiuRecente(CacheSavegame);
    if (i < 0) {
        StampaLog("WARNING: SetVariablesSaved() not found any savegame in savegame cache");
        return;
    }
    SavegameCacheEntry& voce = CacheSavegame.Entries[static_cast<size_t>(i)];
    std::string titolo;
    const int32_t numero = LeggiNumeroTitoloSavegame(voce.Bytes, titolo);
    if (numero == CacheSavegame.LastMaxInternalNumber) {
        StampaLog("Same max internal number: don't update private variables in savegame");
        return;
    }
    // A newest savegame older than the last one is no new save: the newer
    // went (a guardian removed it, a no-saving zone undid it), and this one
    // keeps the variables of its own save. The next save is newer again.
    if (numero < CacheSavegame.LastMaxInternalNumber) {
        StampaLog("Lower max internal number: don't update private variables in savegame");
        CacheSavegame.LastMaxInternalNumber = numero;
        return;
    }
    CacheSavegame.LastMaxInternalNumber = numero;
    const bool alert = HaBit(ModificheAvvio, AlertInCorso);
    const int32_t codice = alert ? CodeAlertCorrente : -1;
    const int32_t tempo = alert ? TimeAlertCorrente : 0;
    const auto stampa = [&](SavegameBin& immagine) {
        ScriviVariabili(immagine);
        ScriviValore(immagine, OffsetCodeAlert, 4, codice);
        ScriviValore(immagine, OffsetTimeAlert, 4, tempo);
    };
    // The game may have saved into the slot since the refresh read it: the
    // stamp goes into what the slot holds now, never the older image.
    SavegameBin scritto;
    if (AggiornaSavegameSuDisco(voce.Path, stampa, scritto)) {
        voce.Bytes = scritto;
        voce.ModificataDaSistema = false;
        CacheSavegame.LastMaxInternalNumber = std::max(numero, LeggiNumeroTitoloSavegame(scritto, titolo));
    } else {
        stampa(voce.Bytes);
        StampaLog("ERROR: saving savegame from cache to disk: " + voce.Path, true);
    }
    StampaValori("Saved private variables in savegame: " + NomeFileDaPercorso(voce.Path), codice, tempo);
}

void SegnaSavegameIniziali() {
    const int32_t i = IndiceSavegamePiuRecente(CacheSavegame);
    std::string titolo;
    CacheSavegame.LastMaxInternalNumber =
        i < 0 ? 0 : LeggiNumeroTitoloSavegame(CacheSavegame.Entries[static_cast<size_t>(i)].Bytes, titolo);
}

void ScriviVariabiliPerCaricamento(const std::string& percorso) {
    if (!VariabiliPrivateUsate() || !HaBit(StatoSequenza, VariabiliImpostate)) return;
    const int32_t i = IndiceSavegameCache(CacheSavegame, percorso);
    if (i < 0) return;
    // The slot's alert time stays its own: only what the media set goes in.
    SavegameBin immagine = CacheSavegame.Entries[static_cast<size_t>(i)].Bytes;
    ScriviVariabili(immagine);
    if (SavegameCambiatoInCache(percorso) || HaBit(StatoSequenza, SavegameNormalizzati)) {
        // Edits of the program not yet written, or the slots holding copies
        // of one savegame: the cached image is the savegame, and the load
        // writes it.
        AggiornaModificaBloccata(percorso, immagine);
        InserisciSavegameCache(percorso, immagine);
    } else {
        // The game may have saved into the slot since the cache read it:
        // the variables go into what the slot holds, never the older image.
        SavegameBin scritto;
        if (!AggiornaSavegameSuDisco(percorso, ScriviVariabili, scritto)) {
            StampaLog("ERROR: the private variables set by the media are not saved in savegame to load: " + percorso,
                      true);
            return;
        }
        if (immagine.size() >= static_cast<size_t>(DimensioneSavegame))
            immagine[OffsetChecksumSavegame] = static_cast<char>(ChecksumSavegame(immagine));
        AggiornaModificaBloccata(percorso, immagine);
        InserisciSavegameCache(percorso, scritto, true);
        immagine = scritto;
    }
    StampaValori("Saved private variables set by the media in savegame to load: " + NomeFileDaPercorso(percorso),
                 LeggiValore(immagine, OffsetCodeAlert, 4), LeggiValore(immagine, OffsetTimeAlert, 4));
}

void GetVariablesLoading(bool nominato) {
    if (!VariabiliPrivateUsate()) return;
    if (UltimoSavegameCaricato.empty()) {
        // The player's last typed text is no part of a game.
        StampaLog("Detected new game: clear all private variables");
        VarA = VarB = VarC = VarD = "0";
        CodeAlertCaricato = -1;
        TimeAlertCaricato = 0;
        return;
    }
    if (HaBit(StatoSequenza, RipristinaBackupSavegame)) {
        StampaLog("Don't update private variables from savegame because there is 'backup savegame' in progress");
        return;
    }
    const int32_t i = IndiceSavegameCache(CacheSavegame, UltimoSavegameCaricato);
    if (i < 0) {
        StampaLog("WARNING: not found in savegame cache the last loaded savegame: " + UltimoSavegameCaricato);
        return;
    }
    const SavegameBin& immagine = CacheSavegame.Entries[static_cast<size_t>(i)].Bytes;
    VarA = std::to_string(LeggiValore(immagine, OffsetVarA, 4));
    VarB = std::to_string(LeggiValore(immagine, OffsetVarB, 4));
    VarC = std::to_string(LeggiValore(immagine, OffsetVarC, 4));
    VarD = std::to_string(LeggiValore(immagine, OffsetVarD, 4));
    if (!nominato) {
        // Only taken to be the one loaded: an alert's time resumed from it
        // could be that of a savegame the player never chose.
        StampaValori("Loaded private variables from the newest savegame, without its alert time: " +
                         NomeFileDaPercorso(UltimoSavegameCaricato),
                     CodeAlertCaricato, TimeAlertCaricato);
        return;
    }
    CodeAlertCaricato = LeggiValore(immagine, OffsetCodeAlert, 4);
    TimeAlertCaricato = LeggiValore(immagine, OffsetTimeAlert, 4);
    StampaValori("Loaded private variables from savegame: " + NomeFileDaPercorso(UltimoSavegameCaricato),
                 CodeAlertCaricato, TimeAlertCaricato);
}
