/*
 * Reads the ALERT section into BloccoAlert and the life-bar section into LifeBarParametri, and
 * places the life bar on the game screen. Each parser first resets its global to defaults and
 * returns True on an empty section. Each stops at the first bad field and returns what RigaErrore
 * returns, or False for a border fault, keeping the fields read before it. RettangoloLifeBar takes
 * its side and row from LifeBarParametri.FlagLifeBar, so SintassiLifeBar must have run before it.
 */
#include "media/AlertSyntax.h"

#include <cmath>

#include "core/MediaLog.h"
#include "core/MediaSyntax.h"
#include "core/SharedState.h"
#include "core/TextUtils.h"

BloccoAlertMedia BloccoAlert;
ParametriLifeBar LifeBarParametri;

namespace {

// 128 in each of the three low bytes of a colour value.
constexpr int32_t GrigioSfondo = 128 | (128 << 8) | (128 << 16);
constexpr int32_t RossoBarra = 200;
// The frame and a one-pixel gap on each side leave at least one pixel of fill.
constexpr int32_t LatoMinimoBarra = 5;

// A tag's value as a whole number; an empty value is not numeric.
bool LeggiValore(std::string& testo, const char* tag, int32_t& valore) {
    const std::string v = EstraiTag(testo, tag);
    // "~" stands for a tag written empty, so it fails here like a non-number.
    return v != "~" && ValoreIntero32(v, valore);
}

}  // namespace

bool LeggiSintassiAlert(const std::string& sezione) {
    // The defaults are set before the empty-section return, so an empty section still yields
    // refresh 80, the grey background and no follow-ups.
    BloccoAlert.RefreshAlert = 80;
    BloccoAlert.ColoreSfondoAlert = GrigioSfondo;
    BloccoAlert.FlagAlert = 32;
    BloccoAlert.MediaFineTempo = -1;
    BloccoAlert.MediaInterruzione = -1;
    BloccoAlert.CdInterruzione = -1;
    // A border whose tags are missing must not take an earlier alert's.
    BloccoAlert.ColoreBordo = 0;
    BloccoAlert.SpessoreBordo = 0;
    if (sezione.empty()) return true;

    std::string testo = sezione;
    int32_t valore = 0;
    const std::string refresh = EstraiTag(testo, "#REFRESH#=");
    // Only an absent tag is "missing"; written empty it reads "~", not a number.
    if (refresh.empty()) return RigaErrore("Syntax error in Alert Trigger: missing refresh time");
    if (!ValoreIntero32(refresh, valore))
        return RigaErrore("Syntax error in Alert Trigger: not numeric value for refresh time");
    // No redraw interval comes from a rate of zero or less: the default is
    // used and the author's other values are still read.
    if (valore <= 0)
        StampaLog("ERROR in Alert Trigger: refresh time must be greater than zero: " + refresh + ": used 80", true);
    else
        BloccoAlert.RefreshAlert = valore;

    if (!LeggiValore(testo, "#FLAGS#=", valore))
        return RigaErrore("Syntax error in Alert Trigger: not numeric value for alert flags");
    // The flags replace the default completely, so the default 32 survives only when parsing stops
    // before this line.
    BloccoAlert.FlagAlert = valore;
    // Without ConCdBreak the CD break stays -1 and its tag is not read.
    if (HaBit(BloccoAlert.FlagAlert, ConCdBreak)) {
        if (!LeggiValore(testo, "#CD_BREAK#=", valore))
            return RigaErrore("Syntax error in Alert Trigger: not numeric value for [Cd break] field");
        BloccoAlert.CdInterruzione = valore;
    }
    if (!LeggiValore(testo, "#BACK_COLOR#=", valore))
        return RigaErrore("Syntax error in Alert Trigger: not numeric value for background color");
    BloccoAlert.ColoreSfondoAlert = valore;
    if (!LeggiValore(testo, "#STOP_PERFORM#=", valore))
        return RigaErrore("Syntax error in Alert Trigger: not numeric value for #stop_perform#");
    BloccoAlert.MediaInterruzione = valore;
    if (!LeggiValore(testo, "#END_PERFORM#=", valore))
        return RigaErrore("Syntax error in Alert Trigger: not numeric value for #end_perform#");
    BloccoAlert.MediaFineTempo = valore;
    // Without ConBordo the border stays at colour 0 and size 0.
    if (HaBit(BloccoAlert.FlagAlert, ConBordo)) {
        // The border's faults go to the log only, not to UltimoErrore.
        if (!LeggiValore(testo, "#BORDER_COLOR#=", valore)) {
            StampaLog("ERROR in alert media: missing #BORDER_COLOR#= field", true);
            return false;
        }
        BloccoAlert.ColoreBordo = valore;
        if (!LeggiValore(testo, "#BORDER_SIZE#=", valore)) {
            StampaLog("ERROR in alert media: missing #BORDER_SIZE#= field", true);
            return false;
        }
        BloccoAlert.SpessoreBordo = valore;
    }
    return true;
}

bool SintassiLifeBar(const std::string& sezione) {
    // Every field is reset, and then the bar colour becomes 200 in the low byte.
    LifeBarParametri = ParametriLifeBar{};
    LifeBarParametri.ColoreBarra = RossoBarra;
    if (sezione.empty()) return true;

    std::string testo = sezione;
    // Each entry holds a tag, the field it fills through a pointer to member, and its error, so
    // one loop reads the five numbers in order. The first failure stops the read with the earlier
    // fields already set.
    struct Campo {
        const char* tag;
        int32_t ParametriLifeBar::*campo;
        const char* errore;
    };
    static const Campo campi[] = {
        {"#BAR-COLOR#=", &ParametriLifeBar::ColoreBarra, "ERROR in Life-Bar effect of Alert Media: missing #bar-color#"},
        {"#D-TIME#=", &ParametriLifeBar::DurataPiena, "ERROR in Life-Bar effect of Alert Media: missing #D-Time#"},
        {"#FLAGS#=", &ParametriLifeBar::FlagLifeBar, "ERROR in Life-Bar effect of Alert Media: missing #flags#"},
        {"#PERC-BLINK#=", &ParametriLifeBar::PercBlink, "ERROR in Life-Bar effect of Alert Media: missing #perc-blink#"},
        {"#PERC-REDUCTION#=", &ParametriLifeBar::PercRiduzione,
         "ERROR in Life-Bar effect of Alert Media: missing #perc-reduction#"},
    };
    for (const Campo& c : campi) {
        int32_t valore = 0;
        if (!LeggiValore(testo, c.tag, valore)) return RigaErrore(c.errore);
        LifeBarParametri.*c.campo = valore;
    }
    std::string immagine = EstraiTag(testo, "#IMAGE#=");
    // As with numbers, "~" means empty; an image is required only when RiempimentoImmagine is set.
    if (immagine == "~") immagine.clear();
    if (immagine.empty() && HaBit(LifeBarParametri.FlagLifeBar, RiempimentoImmagine))
        return RigaErroreUtf8("ERROR in Life-bar effect of alert media: missing Bar image");
    LifeBarParametri.ImmagineBarra = immagine;
    return true;
}

bool RettangoloLifeBar(int32_t schermoX, int32_t schermoY, RettangoloBarra& rett) {
    const int32_t flag = LifeBarParametri.FlagLifeBar;
    // AltoDestra counts as both right side and upper row.
    const bool destra = HaBit(flag, LatoDestro) || HaBit(flag, AltoDestra);
    const bool alta = HaBit(flag, RigaAlta) || HaBit(flag, AltoDestra);
    StampaLog("Finding lifebar size and position for tomb screen: " + std::to_string(schermoX) + "x" +
              std::to_string(schermoY));
    struct Standard {
        int32_t x, y;
        RettangoloBarra sinistraAlta;  // left side, upper row
        int32_t destraLeft, destraRight, bassaTop, bassaBottom;
    };
    // Exact rectangles for three screen sizes. The left and upper values share sinistraAlta, while
    // the right columns and lower rows are listed apart. Example: 800x600 with LatoDestro and no
    // upper flag gives 598,30 to 786,45.
    static const Standard standard[] = {
        {1024, 768, {21, 13, 261, 32}, 759, 999, 41, 60},
        {800, 600, {11, 9, 199, 24}, 598, 786, 30, 45},
        {640, 480, {6, 7, 156, 18}, 480, 630, 24, 35},
    };
    const Standard* s = nullptr;
    // The sizes are distinct, so at most one entry matches.
    for (const Standard& c : standard)
        if (c.x == schermoX && c.y == schermoY) s = &c;
    if (s) {
        rett.Left = destra ? s->destraLeft : s->sinistraAlta.Left;
        rett.Right = destra ? s->destraRight : s->sinistraAlta.Right;
        rett.Top = alta ? s->sinistraAlta.Top : s->bassaTop;
        rett.Bottom = alta ? s->sinistraAlta.Bottom : s->bassaBottom;
    } else {
        StampaLog("Current tomb screen has not standard size: get life bar size using formulas");
        const auto m = [](int32_t lato, double fattore) {
            return static_cast<int32_t>(std::nearbyint(MillesimiDi(lato, fattore)));
        };
        // Each factor is the 1024x768 value as thousandths of the side, for example 21 / 1024 *
        // 1000 = 20.5078125, rounded to the nearest pixel.
        rett.Left = m(schermoX, destra ? 741.2109375 : 20.5078125);
        rett.Right = m(schermoX, destra ? 975.5859375 : 254.8828125);
        rett.Top = m(schermoY, alta ? 16.9270833333333 : 53.3854166666667);
        rett.Bottom = m(schermoY, alta ? 41.6666666666667 : 78.125);
    }
    // Both far edges grow by one after either road, so the 640x480 left upper bar ends at 157,19.
    rett.Right += 1;
    rett.Bottom += 1;
    StampaLog("Bar Rect: " + std::to_string(rett.Left) + "," + std::to_string(rett.Top) + " - " +
              std::to_string(rett.Right) + "," + std::to_string(rett.Bottom));
    // Example: a width or height under 5 pixels after the growth, as on a very small screen,
    // fails.
    if (rett.Right - rett.Left < LatoMinimoBarra || rett.Bottom - rett.Top < LatoMinimoBarra)
        return RigaErrore("ERROR in Life-Bar effect of Alert Media: no room for the bar on a tomb screen of " +
                          std::to_string(schermoX) + "x" + std::to_string(schermoY));
    return true;
}
