/*
 * Runs an alert media from start to its follow-up and keeps the time an interrupted alert had
 * shown. EseguiAlertMedia reads the ALERT section, and the COUNTDOWN section when ConCountDown is
 * set, into BloccoAlert. It then runs either the cover-window loop or the screen-drawing loop,
 * turns the loop's EsitoAlert into a follow-up media code and hands that code to
 * Ganci.RichiediSeguito. Both loops share the duration, countdown and resume helpers here. A
 * suspended time lives in a SUSPENDED section of the trigger's syntax in ListaMedia together with
 * the Suspended bit in Options, and the writer and the cancellers keep those two together.
 */
#include "media/AlertMedia.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/MediaLog.h"
#include "core/MediaSyntax.h"
#include "core/MediaTrigger.h"
#include "core/SharedState.h"
#include "core/TextUtils.h"
#include "media/AlertCover.h"
#include "media/AlertDrawing.h"
#include "media/CountdownMedia.h"
#include "platform/Clock.h"
#include "runservices/DisplayModes.h"
#include "runservices/PlayerKeys.h"
#include "runservices/RunHooks.h"
#include "runservices/RunState.h"

namespace {

const char* const SezioneSospeso = "SUSPENDED";
const char* const TagElapsed = "#ELAPSED_TIME#=";

// The bit is cleared before the section is removed, and the result is RimuoviSezione's, so the bit
// is gone even when the removal reports False.
bool CancellaSospeso(MediaTrigger& media) {
    TogliBit(media.Options, Suspended);
    return RimuoviSezione(media.Syntax, SezioneSospeso);
}

}  // namespace

bool EseguiAlertMedia(bool& TestError) {
    TestError = false;
    // Leaves with False and TestError False before anything is read or drawn.
    if (HaBit(StatoSequenza, StandByAttivo)) {
        RigaErrore("ERROR: Tomb Raider is in stand-by. Alert Media cann't work with Tomb Raider in stand-by");
        return false;
    }
    // A faulty section has its error line and runs on the defaults and what
    // was read before the fault.
    const std::string& sintassi = MediaCorrente.Syntax;
    // LeggiSintassiAlert resets BloccoAlert to its defaults first, so nothing from an earlier
    // alert survives; its result is not looked at.
    LeggiSintassiAlert(EstraiSezione(sintassi, "ALERT"));
    if (HaBit(BloccoAlert.FlagAlert, ConCountDown)) LeggiSintassiCountDown(EstraiSezione(sintassi, "COUNTDOWN"));
    // Input is given back when StatoGioco says it is suspended, whoever suspended it.
    if (HaBit(BloccoAlert.FlagAlert, SenzaInputUtente)) Ganci.SospendiInputUtente();
    int32_t esito = AlertNessunEsito;
    if (IsModoFinestra())
        DisegnaTestoAlert(esito);
    else
        DisegnaAlert(esito);
    if (HaBit(StatoGioco, InputUtenteSospeso)) Ganci.AbilitaInputUtente();
    // Whatever ended the alert, the time kept in its trigger stays for the
    // load of a game saved meanwhile; a start that does not resume and the
    // end of the run take it away.

    std::string motivo;
    // -1 means no follow-up. MediaInterruzione and MediaFineTempo also default to -1, so an alert
    // without those tags ends in the "No media" branch.
    int32_t seguito = -1;
    bool risultato = false;
    switch (esito) {
    case AlertInterrotto:
        motivo = "Alert was interrupted by end cd sound trigger";
        seguito = BloccoAlert.MediaInterruzione;
        risultato = true;
        break;
    case AlertTempoCompleto:
        motivo = "Time is complete";
        seguito = BloccoAlert.MediaFineTempo;
        risultato = true;
        break;
    case AlertAbortito:
        motivo = "Abort on loading new game or title phase";
        break;
    default:
        // No reason: the loop never ran, so there is nothing to follow.
        break;
    }
    StampaLog(std::string("Exit with value = ") + (risultato ? "True" : "False") + " for: " + motivo);
    // An aborted alert returns False here; an interrupted or completed one without a follow-up
    // returns True.
    if (seguito == -1) {
        StampaLog("No media to perform");
        CdCorrente = -1;
        return risultato;
    }
    StampaLog("Required to perform media code=" + std::to_string(seguito));
    // The sequence flags are cleared only when a follow-up is actually requested.
    if (HaBit(BloccoAlert.FlagAlert, AzzeraFlagSequenza)) {
        StampaLog("Required to clear flags of previous 'save the game' and 'capture screen-shot' operations");
        TogliBit(StatoSequenza, PartitaSalvata);
        TogliBit(StatoSequenza, SchermoCatturato);
    }
    // It runs once this alert has ended, at its depth: an alert that follows
    // itself never nests, and the dispatcher rests and bounds such a loop.
    const bool richiesto = Ganci.RichiediSeguito(seguito, TestError);
    CdCorrente = -1;
    return richiesto;
}

int32_t DurataAlertSecondi() {
    int32_t secondi = MediaCorrente.Duration;
    if (HaBit(BloccoAlert.FlagAlert, ConCountDown)) {
        // The 64-bit span cannot overflow for any two counters, and the cap keeps seconds * 1000
        // within 32 bits. Example: counting from 10 to 100 spans 90 s, so a Duration of 30 becomes
        // 90.
        const int64_t arco = std::llabs(static_cast<int64_t>(ContatoreIniziale) - ContatoreFinale);
        if (arco > secondi) secondi = static_cast<int32_t>(std::min<int64_t>(arco, INT32_MAX / 1000));
    }
    return secondi;
}

std::string TestoContatoreAlert(const std::string& base, int32_t ms, bool& completo) {
    const double secondi = ms / 1000.0;
    double valore = 0;
    // The direction follows the two ends. Example: start 10, end 0, ms 3400 gives 6.6, which is
    // not yet complete and shows 7. Equal ends take the else branch and are complete at once.
    if (ContatoreIniziale < ContatoreFinale) {
        valore = ContatoreIniziale + secondi;
        completo = valore >= ContatoreFinale;
    } else {
        valore = ContatoreIniziale - secondi;
        completo = valore <= ContatoreFinale;
    }
    // Clamping keeps an overshoot from showing a value past the end.
    if (completo) valore = ContatoreFinale;
    return SostituisciSenzaCaso(base, "#COUNTER#", FormattaContatore(static_cast<int32_t>(std::nearbyint(valore))));
}

bool TempoRipresaSospeso(int32_t& elapsed, bool schermoIntero) {
    elapsed = 0;
    // An alert that is not suspended starts from 0 and succeeds.
    if (!HaBit(MediaCorrente.Options, Suspended)) return true;
    const int32_t indice = IndiceMediaDaCodice(MediaCorrente.MediaCode);
    if (indice < 0) return false;
    const int32_t dallaFine = TrascorsiDa(TickFineCaricamento);
    // Example: a stored time of 12000 with 1500 ms since loading ended resumes at 13500. At 3000
    // ms or more, or on another CD, the stored time is wiped instead.
    if (dallaFine >= 3000 || CdAvvioAlert != MediaCorrente.TriggerCd) {
        // A suspended time applies to the start after its loading only.
        CancellaElapsedSospeso(MediaCorrente.MediaCode);
        return true;
    }
    const int32_t salvato = LeggiElapsedSospeso(indice);
    StampaLog("Current Alert media was suspended: correct start time with old elapsed time: " +
              std::to_string(salvato));
    StampaLog((schermoIntero ? "Add time from loading end to now: " : "Add time from end loading to now: ") +
              std::to_string(dallaFine));
    elapsed = salvato + dallaFine;
    return true;
}

void SalvaTempoInventario(int32_t elapsed) {
    // Writes only while ModificheAvvio has TempoInventarioInCorso; the writer also sets Suspended.
    if (!HaBit(ModificheAvvio, TempoInventarioInCorso)) return;
    StampaLog("User entered in inventory mode: saving elapsed time: " + std::to_string(elapsed) + " m.s.");
    ScriviElapsedSospeso(MediaCorrente.MediaCode, elapsed);
}

int32_t TrascorsiDa(uint32_t inizio) { return TickTrascorsi(ClockTick(), inizio); }

int32_t LeggiElapsedSospeso(int32_t indice) {
    // An index outside ListaMedia is logged as an error and reads as no time.
    if (indice < 0 || static_cast<size_t>(indice) >= ListaMedia.size()) {
        StampaLog("ERROR: LeggiElapsedSospeso() media index out of list = " + std::to_string(indice), true);
        return 0;
    }
    std::string sezione = EstraiSezione(ListaMedia[static_cast<size_t>(indice)].Syntax, SezioneSospeso);
    int32_t ms = 0;
    // A negative time would move the resumed start into the future.
    if (!ValoreIntero32(EstraiTag(sezione, TagElapsed), ms) || ms < 0) return 0;
    return ms;
}

bool ScriviElapsedSospeso(int32_t codice, int32_t elapsed) {
    const int32_t indice = IndiceMediaDaCodice(codice);
    if (indice < 0) return false;
    MediaTrigger& media = ListaMedia[static_cast<size_t>(indice)];
    // A negative time is stored as 0, on one CRLF-ended line.
    const std::string contenuto = TagElapsed + std::to_string(elapsed < 0 ? 0 : elapsed) + "\r\n";
    std::string testo = ImpostaSezione(media.Syntax, SezioneSospeso, contenuto);
    // A section without its closing mark is left as it was, with its line.
    if (EstraiSezione(testo, SezioneSospeso) != contenuto) return false;
    media.Syntax = std::move(testo);
    ImpostaBit(media.Options, Suspended);
    return true;
}

bool CancellaElapsedSospeso(int32_t codice) {
    const int32_t indice = IndiceMediaDaCodice(codice);
    if (indice < 0) return false;
    // MediaCorrente is cleared too when it has the code; the result comes from the list entry
    // only.
    if (MediaCorrente.MediaCode == codice) CancellaSospeso(MediaCorrente);
    return CancellaSospeso(ListaMedia[static_cast<size_t>(indice)]);
}

bool CancellaTuttiSospesi() {
    bool esito = true;
    const size_t fine = NumTriggerCaricati();
    // A failure does not stop the loop; any failure makes the result False.
    for (size_t i = 0; i < fine; ++i)
        if (!CancellaSospeso(ListaMedia[i])) esito = false;
    return esito;
}

int32_t TickTrascorsi(uint32_t ora, uint32_t inizio) {
    // Unsigned subtraction survives the tick's wrap: ora 5 and inizio 0xFFFFFFFB give 10. Ora 100
    // and inizio 200 give a difference above INT32_MAX, which becomes 0.
    const uint32_t d = ora - inizio;
    return d > static_cast<uint32_t>(INT32_MAX) ? 0 : static_cast<int32_t>(d);
}
