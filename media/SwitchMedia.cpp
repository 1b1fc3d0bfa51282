/*
 * Performs a Switch media. It reads the current media's SWITCH section, then either performs a
 * list of other media or changes the Disabled and Working options of listed triggers, or of all
 * loaded ones. EseguiSwitchMedia picks the path by SwitchEsegui. CambiaTriggers resolves codes to
 * indices into ListaMedia, may zero the global variables, applies CambiaTrigger to each trigger,
 * then calls the hooks once. EseguiTriggers drops disabled media when asked and performs one at
 * random or the whole list through Ganci. IndiciDaListaMedia, also used outside, turns codes into
 * indices and gives an empty list as soon as one code is unknown.
 */
#include "media/SwitchMedia.h"

#include <string>

#include "core/LevelVariables.h"
#include "core/MediaLog.h"
#include "core/MediaSyntax.h"
#include "core/MediaTrigger.h"
#include "core/TextUtils.h"
#include "media/MovieChecks.h"
#include "runservices/RunHooks.h"

namespace {

// Only media with a keyboard or sensory type bit are marked Working when enabled.
bool IsWorkingMedia(const MediaTrigger& m) { return (m.TypeFlags & (BitKeyboard | BitSensory)) != 0; }

// The first mode bit found wins, in this order; no mode bit gives an empty name, which
// CambiaTriggers rejects as unknown flags.
std::string NomeModo(int32_t flags) {
    if (HaBit(flags, SwitchInizializza)) return "Initialize";
    if (HaBit(flags, SwitchAbilita)) return "Enable";
    if (HaBit(flags, SwitchDisabilita)) return "Disable";
    if (HaBit(flags, SwitchInizializzaTutti)) return "Initialize all";
    return "";
}

// Disable is applied before Enable, so flags with both leave the trigger enabled, and an
// initialize mode then resets Disabled from InitiallyDisabled over both. SwitchLasciaWorking
// leaves Working untouched in every branch.
void CambiaTrigger(MediaTrigger& t, int32_t flags) {
    const bool lasciaWorking = HaBit(flags, SwitchLasciaWorking);
    const std::string codice = std::to_string(t.MediaCode);
    if (HaBit(flags, SwitchDisabilita)) {
        ImpostaBit(t.Options, Disabled);
        StampaLog("Disable media code=" + codice);
        if (!lasciaWorking) TogliBit(t.Options, Working);
    }
    if (HaBit(flags, SwitchAbilita)) {
        TogliBit(t.Options, Disabled);
        StampaLog("Enable media code=" + codice);
        if (!lasciaWorking && IsWorkingMedia(t)) ImpostaBit(t.Options, Working);
    }
    if (HaBit(flags, SwitchInizializzaTutti | SwitchInizializza)) {
        if (!lasciaWorking) TogliBit(t.Options, Working);
        if (HaBit(t.Options, InitiallyDisabled)) {
            ImpostaBit(t.Options, Disabled);
            StampaLog("Disable media code=" + codice);
        } else {
            TogliBit(t.Options, Disabled);
            StampaLog("Enable media code=" + codice);
        }
    }
}

bool CambiaTriggers(int32_t flags, const ListaCodiciMedia& lista) {
    std::vector<int32_t> indici;
    std::string testoLista;
    if (HaBit(flags, SwitchInizializzaTutti)) {
        for (size_t i = 0; i < NumTriggerCaricati(); ++i) indici.push_back(static_cast<int32_t>(i));
    } else {
        // A code naming no trigger (its error line written) leaves the list
        // empty: no trigger changes, and the media goes on.
        int32_t conteggio = 0;
        indici = IndiciDaListaMedia(lista, conteggio);
        testoLista = TestoListaMedia(lista);
    }
    const std::string modo = NomeModo(flags);
    // The mode is checked only after the codes are resolved, but before any variable or trigger
    // changes, so unknown flags change nothing.
    if (modo.empty()) {
        StampaLog("ERROR: unknown flags for Switch media (Flags=0x" + Esadecimale(flags) + ")", true);
        return false;
    }
    StampaLog("Mode=" + modo + " " + testoLista);
    const bool tutti = HaBit(flags, SwitchInizializzaTutti);
    if (tutti && HaBit(flags, SwitchAzzeraVariabili)) {
        StampaLog("Set = 0 all global variables (Last Input and A, B, C, D)");
        for (int32_t id : {IdUltimoInput, IdVariabileA, IdVariabileB, IdVariabileC, IdVariabileD}) SalvaVariabile(id, "0");
    }
    const int32_t livello = MediaCorrente.Level;
    for (int32_t indice : indici) {
        MediaTrigger& t = ListaMedia[static_cast<size_t>(indice)];
        // Triggers are skipped only in the initialize-all mode with SwitchSoloLivello and a switch
        // not at QualsiasiLivello; e.g. a switch at level 2 leaves a level-3 trigger as it was.
        if (tutti && HaBit(flags, SwitchSoloLivello) && livello != QualsiasiLivello && t.Level != livello) {
            StampaLog("Ignore media with code= " + std::to_string(t.MediaCode) +
                      " (Not same level of current switch i.e. = " + std::to_string(livello) + ")");
            continue;
        }
        CambiaTrigger(t, flags);
        // The player's answer about a movie's missing codec outlasts the
        // author's enabling.
        TrattieniMovieSenzaCodec(static_cast<size_t>(indice));
    }
    // The hooks run once after all changes, even when no trigger was changed.
    Ganci.ControllaStopSalvataggio();
    Ganci.ImpostaGuardian();
    return true;
}

// An unknown code aborts the whole perform with TestError set, before any media runs; disabled
// media are dropped only with SwitchSaltaDisabilitati.
bool EseguiTriggers(int32_t flags, const ListaCodiciMedia& lista, bool& TestError) {
    const bool saltaDisabilitati = HaBit(flags, SwitchSaltaDisabilitati);
    if (saltaDisabilitati) StampaLog("Ignore disabled medias");
    ListaCodiciMedia nuova;
    std::vector<int32_t> indici;
    for (int32_t i = 0; i < lista.Conteggio && static_cast<size_t>(i) < lista.Codici.size(); ++i) {
        const int32_t codice = lista.Codici[static_cast<size_t>(i)];
        const int32_t indice = IndiceMediaDaCodice(codice);
        if (indice < 0) {
            TestError = true;
            return false;
        }
        if (saltaDisabilitati && HaBit(ListaMedia[static_cast<size_t>(indice)].Options, Disabled)) continue;
        nuova.Codici.push_back(codice);
        indici.push_back(indice);
    }
    nuova.Conteggio = static_cast<int32_t>(nuova.Codici.size());
    // An empty incoming list also ends here, logged as all disabled, returning False without
    // TestError.
    if (nuova.Conteggio == 0) {
        StampaLog("Warning: all medias are disabled");
        return false;
    }
    // The count is capped at 0x7FFF to fit NumeroCasuale's int16_t parameter, and its result
    // indexes nuova.Codici; e.g. three codes pass 3.
    if (HaBit(flags, SwitchCasuale)) {
        const int32_t scelto = nuova.Codici[static_cast<size_t>(NumeroCasuale(static_cast<int16_t>(
            nuova.Conteggio > 0x7FFF ? 0x7FFF : nuova.Conteggio)))];
        StampaLog("Switch-Media in random mode: perform random media code: " + std::to_string(scelto));
        return Ganci.EseguiMediaCode(scelto, TestError);
    }
    StampaLog("Mode=Perform : " + TestoListaMedia(nuova));
    CambiaTabulatoreLog(1);
    const bool esito = Ganci.EseguiListaMedia(indici, nuova.Conteggio, TestError);
    CambiaTabulatoreLog(-1);
    StampaLog(std::string("Performed media list: exit value = ") + (esito ? "True" : "False"));
    return esito;
}

}  // namespace

// The loop stops at the smaller of Conteggio and the vector's size, so Conteggio 5 with 3 codes
// reads 3; conteggio stays 0 whenever the result is empty.
std::vector<int32_t> IndiciDaListaMedia(const ListaCodiciMedia& lista, int32_t& conteggio) {
    std::vector<int32_t> indici;
    conteggio = 0;
    for (int32_t i = 0; i < lista.Conteggio && static_cast<size_t>(i) < lista.Codici.size(); ++i) {
        const int32_t indice = IndiceMediaDaCodice(lista.Codici[static_cast<size_t>(i)]);
        if (indice < 0) return {};
        indici.push_back(indice);
    }
    conteggio = static_cast<int32_t>(indici.size());
    return indici;
}

bool EseguiSwitchMedia(bool& TestError) {
    StampaLog("Perform Media Switch code = " + std::to_string(MediaCorrente.MediaCode));
    // A faulty section has its error lines and leaves what it read: codes
    // that cannot be read an empty list, flags that cannot be read none, which
    // fail below as unknown flags.
    LeggiSintassiSwitch(EstraiSezione(MediaCorrente.Syntax, "SWITCH"));
    // The parameters are copied because media performed below may read their own switch syntax
    // into the same global.
    const ParametriSwitchMedia p = ParametriSwitch;
    // What the performed media report is theirs: a list that all its media
    // left out, or a menu left with Escape, is no fault of the switch.
    if (HaBit(p.Flags, SwitchEsegui)) return EseguiTriggers(p.Flags, p.Codici, TestError);
    // Only here is a failure the switch's own, so only this path sets TestError itself.
    const bool esito = CambiaTriggers(p.Flags, p.Codici);
    if (!esito) TestError = true;
    return esito;
}
