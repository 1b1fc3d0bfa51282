/*
 * Fills the run's hook table with default functions that each log their own hook name through
 * StampaNonCostruito and then give back a result by which the caller treats the action as not
 * done. Hooks with a TestError flag set it and return false. Hooks that fill strings empty them.
 * The progress hook sets BreakFlag.
 */
#include "runservices/RunHooks.h"

#include "core/MediaLog.h"

namespace {

// TestError is set before the false return, so a caller checking either one sees the media code as
// failed.
bool EseguiMediaCodeMancante(int32_t, bool& TestError) {
    StampaNonCostruito("EseguiMediaCode");
    TestError = true;
    return false;
}

bool RichiediSeguitoMancante(int32_t, bool& TestError) {
    StampaNonCostruito("RichiediSeguito");
    TestError = true;
    return false;
}

bool RichiediRamoMancante(int32_t, bool, bool& TestError) {
    StampaNonCostruito("RichiediRamo");
    TestError = true;
    return false;
}

// The list and its index are not read: an empty list and a full one get the same failure.
bool EseguiListaMediaMancante(const std::vector<int32_t>&, int32_t, bool& TestError) {
    StampaNonCostruito("EseguiListaMedia");
    TestError = true;
    return false;
}

// The game's progress cannot be read: the caller stops as on a game that ended.
int32_t AnalisiGameProgressMancante(bool& BreakFlag, int32_t, bool) {
    // BreakFlag is set as well as the return value, so a caller that only tests the flag also
    // stops.
    StampaNonCostruito("AnalisiGameProgress");
    BreakFlag = true;
    return 4;
}

void ControllaStartCdMancante() { StampaNonCostruito("ControllaStartCd"); }
void ImpostaSospesoMancante(int32_t) { StampaNonCostruito("ImpostaSospeso"); }
void ImpostaMediaCdGiaMostratiMancante(int32_t) { StampaNonCostruito("ImpostaMediaCdGiaMostrati"); }
void AvviaCdAlertMancante(int32_t) { StampaNonCostruito("AvviaCdAlert"); }

bool IsInventoryModeMancante(bool, bool& AllBlack, bool) {
    StampaNonCostruito("IsInventoryMode");
    // AllBlack is written even on this path, so the caller's out value is always defined after the
    // call.
    AllBlack = false;
    return false;
}

bool InviaCodiciMancante(bool, const std::vector<std::pair<int32_t, int32_t>>&) {
    StampaNonCostruito("InviaCodici");
    return false;
}

// False would say that a cheat was acted on and stop the media: none was.
bool RilevaTrucchiMancante() {
    StampaNonCostruito("RilevaTrucchi");
    return true;
}

void ControllaStopSalvataggioMancante() { StampaNonCostruito("ControllaStopSalvataggio"); }
void ImpostaGuardianMancante() { StampaNonCostruito("ImpostaGuardian"); }
void GetVariablesLoadingMancante(bool) { StampaNonCostruito("GetVariablesLoading"); }

bool LeggiUltimoSavegameMancante(std::string& percorso, std::string& immagine) {
    StampaNonCostruito("LeggiUltimoSavegame");
    // Both out strings are emptied, so a caller that ignores the false result reads no path or
    // image from an earlier call.
    percorso.clear();
    immagine.clear();
    return false;
}

void SospendiInputUtenteMancante() { StampaNonCostruito("SospendiInputUtente"); }
void AbilitaInputUtenteMancante() { StampaNonCostruito("AbilitaInputUtente"); }
void SostituisciPromptMancante(int16_t) { StampaNonCostruito("SostituisciPrompt"); }

bool CatturaSchermoGiocoMancante(std::string& percorso) {
    StampaNonCostruito("CatturaSchermoGioco");
    // The path is cleared with the false result, so no capture file is reported.
    percorso.clear();
    return false;
}

// By name: a hook added to the table and not here stays empty, which the
// tests of both tables catch.
constexpr GanciRun GanciVuoti{
    .EseguiMediaCode = EseguiMediaCodeMancante,
    .RichiediSeguito = RichiediSeguitoMancante,
    .RichiediRamo = RichiediRamoMancante,
    .EseguiListaMedia = EseguiListaMediaMancante,
    .AnalisiGameProgress = AnalisiGameProgressMancante,
    .ControllaStartCd = ControllaStartCdMancante,
    .ImpostaSospeso = ImpostaSospesoMancante,
    .ImpostaMediaCdGiaMostrati = ImpostaMediaCdGiaMostratiMancante,
    .AvviaCdAlert = AvviaCdAlertMancante,
    .IsInventoryMode = IsInventoryModeMancante,
    .InviaCodici = InviaCodiciMancante,
    .RilevaTrucchi = RilevaTrucchiMancante,
    .ControllaStopSalvataggio = ControllaStopSalvataggioMancante,
    .ImpostaGuardian = ImpostaGuardianMancante,
    .GetVariablesLoading = GetVariablesLoadingMancante,
    .LeggiUltimoSavegame = LeggiUltimoSavegameMancante,
    .SospendiInputUtente = SospendiInputUtenteMancante,
    .AbilitaInputUtente = AbilitaInputUtenteMancante,
    .SostituisciPrompt = SostituisciPromptMancante,
    .CatturaSchermoGioco = CatturaSchermoGiocoMancante,
};

}  // namespace

// A mutable copy of the constant defaults: assigning one member replaces that hook for every
// caller, while GanciVuoti stays unchanged.
GanciRun Ganci = GanciVuoti;
