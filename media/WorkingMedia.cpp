#include "media/WorkingMedia.h"

#include <string>
#include <vector>

#include "core/MediaLog.h"
#include "core/MediaSyntax.h"
#include "core/MediaTrigger.h"
#include "core/SharedState.h"
#include "core/SystemUtils.h"
#include "platform/Forms.h"
#include "runservices/GameControls.h"
#include "runservices/RunHooks.h"
#include "runservices/Sounds.h"
#include "runservices/TombSettings.h"

namespace {

// Between two checks of a sensory media.
constexpr int32_t PausaControlli = 300;

const char* VeroFalso(bool valore) { return valore ? "True" : "False"; }

MediaTrigger* Trigger(int32_t indice) {
    if (indice < 0 || static_cast<size_t>(indice) >= ListaMedia.size()) return nullptr;
    return &ListaMedia[static_cast<size_t>(indice)];
}

void RimuoviWorking(int32_t indice) {
    MediaTrigger* media = Trigger(indice);
    if (!media) return;
    StampaLog("Remove working flag for media code = " + std::to_string(media->MediaCode));
    TogliBit(media->Options, Working);
}

// A fault that no later tick can mend is told once: the trigger stops
// working instead of repeating its error lines every tick.
bool ErroreWorking(int32_t indice, const std::string& riga) {
    StampaLog(riga, true);
    RimuoviWorking(indice);
    return false;
}

// A working trigger's section as last read: the tick polls each working
// trigger on every pass, and its text seldom changes. A text that differs
// in any way is read again.
struct SezioneLetta {
    int32_t tipo = -1;  // none read
    std::string sintassi;
    ParametriKeyboardMedia keyboard;
    ParametriSensoryMedia sensory;
    int32_t tastoCaldo = -1;
};
std::vector<SezioneLetta> Lette;  // by index of ListaMedia

bool GiaLetta(const SezioneLetta& letta, int32_t tipo, const std::string& sintassi) {
    return letta.tipo == tipo && letta.sintassi == sintassi;
}

SezioneLetta& Letta(int32_t indice, int32_t tipo, const std::string& sintassi, bool& nuova) {
    if (static_cast<size_t>(indice) >= Lette.size()) Lette.resize(static_cast<size_t>(indice) + 1);
    SezioneLetta& letta = Lette[static_cast<size_t>(indice)];
    nuova = !GiaLetta(letta, tipo, sintassi);
    // A faulty text is never kept: its error is told by the read.
    if (nuova) letta.tipo = -1;
    return letta;
}

// ParametriKeyboard from the trigger's section, and the code of its hot key.
bool LeggiKeyboardDi(int32_t indice, const MediaTrigger& media, int32_t& tasto) {
    bool nuova = false;
    SezioneLetta& letta = Letta(indice, TipoKeyboard, media.Syntax, nuova);
    if (!nuova) {
        ParametriKeyboard = letta.keyboard;
        tasto = letta.tastoCaldo;
        return true;
    }
    if (!LeggiSintassiKeyboard(EstraiSezione(media.Syntax, "KEYBOARD"))) return false;
    letta.keyboard = ParametriKeyboard;
    letta.tastoCaldo = tasto = CodiceTastoDaNome(ParametriKeyboard.HotKey);
    letta.sintassi = media.Syntax;
    letta.tipo = TipoKeyboard;
    return true;
}

bool LeggiSensoryDi(int32_t indice, const MediaTrigger& media) {
    bool nuova = false;
    SezioneLetta& letta = Letta(indice, TipoSensory, media.Syntax, nuova);
    if (!nuova) {
        ParametriSensory = letta.sensory;
        return true;
    }
    if (!LeggiSintassiSensory(EstraiSezione(media.Syntax, "SENSORY"))) return false;
    letta.sensory = ParametriSensory;
    letta.sintassi = media.Syntax;
    letta.tipo = TipoSensory;
    return true;
}

// The controls as the poll reads them, telling what it reads, or as a look
// reads them, saying nothing.
struct Controlli {
    bool dire;
    void Riga(const char* testo) const {
        if (dire) StampaLog(testo);
    }
    bool Premuto(TastoGioco controllo) const {
        const int i = static_cast<int>(controllo);
        const int16_t tasto = ImpostazioniTombCorrenti.Tasti[i];
        const int16_t predefinito = ImpostazioniTombCorrenti.TastiDefault[i];
        return (dire ? TastoGiocoPremuto(tasto, predefinito) : TastoGiocoPremutoMuto(tasto, predefinito)) != 0;
    }
    bool Movimento() const { return dire ? LeggiMovimentoJoystick() : MovimentoJoystickMuto(); }
    bool ScattoConMovimento() const { return Premuto(TastoGioco::Dash) && Movimento(); }
};

// One pass of the movement checks of <flags>, without a wait.
bool MovimentiDi(int32_t flags, const Controlli& c) {
    bool r = false;
    if (flags & MovimentoInPiedi) {
        c.Riga("Check for Lara stands up");
        if (!c.Premuto(TastoGioco::Duck)) {
            c.Riga("PonyTail key not hit!");
            r = true;
        }
    }
    if (flags & MovimentoCorsa) {
        c.Riga("Check for Lara runs, jumps or rolls");
        if (c.Premuto(TastoGioco::Duck) || c.Premuto(TastoGioco::Look) || c.Premuto(TastoGioco::Walk)) return false;
        if (c.Premuto(TastoGioco::Roll)) {
            c.Riga("Detected lara rolls");
            r = true;
        } else if (c.Premuto(TastoGioco::Jump)) {
            c.Riga("Detected lara jumps");
            r = true;
        } else if (!r) {
            r = c.Movimento();
        }
    }
    if (flags & MovimentoFermo) {
        c.Riga("Check for not run and not jumps");
        if (!c.Premuto(TastoGioco::Jump) && !c.ScattoConMovimento())
            r = c.Premuto(TastoGioco::Duck) || c.Premuto(TastoGioco::Walk) || !c.Movimento();
    }
    if (flags & MovimentoScatto) {
        c.Riga("Check for dash running");
        if (c.ScattoConMovimento()) {
            r = true;
            c.Riga("Detected dash + movements");
        }
    }
    if (flags & MovimentoSalto) {
        c.Riga("Check for lara jumps or rolls");
        if (c.Premuto(TastoGioco::Jump)) {
            c.Riga("Detected jump");
            r = true;
        } else if (c.Premuto(TastoGioco::Roll)) {
            c.Riga("Detected roll");
            r = true;
        }
    }
    if (flags & MovimentoNonScatto) {
        c.Riga("Check for not dash running");
        if (!c.ScattoConMovimento()) {
            r = true;
            c.Riga("Detected not run with dash");
        }
    }
    return r;
}

bool DelLivello(const MediaTrigger& media) { return media.Level == -1 || media.Level == LivelloCorrente; }

// What the poll last read of a working trigger's text, when that is the
// text it holds now; nullptr otherwise.
const SezioneLetta* LettaOra(int32_t indice, int32_t tipo, const std::string& sintassi) {
    if (indice < 0 || static_cast<size_t>(indice) >= Lette.size()) return nullptr;
    const SezioneLetta& letta = Lette[static_cast<size_t>(indice)];
    return GiaLetta(letta, tipo, sintassi) ? &letta : nullptr;
}

}  // namespace

bool TastoCaldoGiu(int32_t indice) {
    const MediaTrigger* media = Trigger(indice);
    if (!media || !DelLivello(*media) || TipoMediaDaFlags(media->TypeFlags) != TipoKeyboard) return false;
    // A text the poll has not read yet is read quietly, as for a sensory
    // media below.
    if (const SezioneLetta* letta = LettaOra(indice, TipoKeyboard, media->Syntax)) return TastiPremuti(letta->tastoCaldo);
    ParametriKeyboardMedia parametri;
    return LeggiSintassiKeyboardMuta(EstraiSezione(media->Syntax, "KEYBOARD"), parametri) &&
           TastiPremuti(CodiceTastoDaNome(parametri.HotKey));
}

bool MovimentiVisti(int32_t indice) {
    const MediaTrigger* media = Trigger(indice);
    if (!media || !DelLivello(*media) || TipoMediaDaFlags(media->TypeFlags) != TipoSensory) return false;
    ParametriSensoryMedia parametri;
    // A text the poll has not read yet (a media just made working) is read
    // here too, quietly, and left for the poll to read and keep: a fault is
    // its to tell.
    if (const SezioneLetta* letta = LettaOra(indice, TipoSensory, media->Syntax))
        parametri = letta->sensory;
    else if (!LeggiSintassiSensoryMuta(EstraiSezione(media->Syntax, "SENSORY"), parametri))
        return false;
    return NumeroControlliSensory(parametri.Flags) == 0 || MovimentiDi(parametri.Flags, Controlli{false});
}

bool EseguiWorkingMedia(int32_t indice, bool& BreakEscape) {
    const MediaTrigger* media = Trigger(indice);
    if (!media) return false;
    if (!DelLivello(*media)) return true;
    switch (TipoMediaDaFlags(media->TypeFlags)) {
    case TipoKeyboard:
        return EseguiKeyboardMedia(indice, BreakEscape);
    case TipoSensory:
        return EseguiSensoryMedia(indice, BreakEscape);
    default:
        return ErroreWorking(indice, "ERROR: unknown Working media with code = " + std::to_string(media->MediaCode));
    }
}

bool EseguiKeyboardMedia(int32_t indice, bool& BreakEscape) {
    const MediaTrigger* media = Trigger(indice);
    if (!media) return false;
    int32_t tasto = -1;
    if (!LeggiKeyboardDi(indice, *media, tasto)) return ErroreWorking(indice, "ERROR: " + UltimoErrore);
    if (!TastiPremuti(tasto)) return false;
    if (HaBit(ParametriKeyboard.Flags, KeyboardConSuono)) SuonaEffetto(0, true, false);
    StampaLog("Hot-key is hit");
    const bool esito = Ganci.EseguiMediaCode(ParametriKeyboard.Codice, BreakEscape);
    StampaLog(std::string("Exit with result = ") + VeroFalso(esito) + "  Break with escape = " +
              VeroFalso(BreakEscape) + "  TestError=False");
    return esito;
}

bool EseguiSensoryMedia(int32_t indice, bool& BreakEscape) {
    const MediaTrigger* media = Trigger(indice);
    if (!media) return false;
    StampaLog("Perform Sensory Media code = " + std::to_string(media->MediaCode));
    BreakEscape = false;
    // Flags read wrong would fire the media at once, on no movement at all.
    if (!LeggiSensoryDi(indice, *media))
        return ErroreWorking(indice, "ERROR: " + UltimoErrore);
    const int32_t flags = ParametriSensory.Flags;
    if (flags & SensibilitaAlta) StampaLog("High Sensitivity: just one positive check");
    if (flags & SensibilitaMedia) StampaLog("Middle Sensitivity: requires two positive checks");
    if (flags & SensibilitaBassa) StampaLog("Low Sensitivity: requires three positive checks");
    const int32_t controlli = NumeroControlliSensory(flags);
    // Only a media bound to its track's sound watches it; the others have no
    // track to watch (999 would never be playing).
    const int32_t cd = HaBit(media->Options, WhileCdSounds) ? media->TriggerCd : -1;
    for (int32_t i = 1; i <= controlli; ++i) {
        SegnaTempo();
        StampaLog("Check number " + std::to_string(i));
        bool ferma = false;
        Ganci.AnalisiGameProgress(ferma, cd, false);
        if (ferma) return false;
        if (!ControllaMovimentiLara()) return false;
        if (i < controlli) AttendiDaSegno(PausaControlli);
        DoEvents();
    }
    const int32_t codice = ParametriSensory.Codice;
    StampaLog("Perform media with code: " + std::to_string(codice));
    CambiaTabulatoreLog(1);
    const bool esito = Ganci.EseguiMediaCode(codice, BreakEscape);
    CambiaTabulatoreLog(-1);
    StampaLog(std::string("Exit from EseguiMediaCode() with value = ") + VeroFalso(esito) +
              "   Break with escape = " + VeroFalso(BreakEscape) + " TestError=False");
    RimuoviWorking(indice);
    return esito;
}

bool ControllaMovimentiLara() { return MovimentiDi(ParametriSensory.Flags, Controlli{true}); }
