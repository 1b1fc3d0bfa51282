/*
 * Shows an alert media's text on the cover window above the game and holds it there for the
 * alert's time. DisegnaTestoAlert picks one of three drawings from BloccoAlert.FlagAlert: a life
 * bar, a progressive text, or a simple or countdown text laid out by PreparaTesto. It then runs a
 * loop paced at half a second. Each pass asks the game hooks for lost time and breaks, moves the
 * start tick forward by the lost time, and redraws what changed. The loop stops on the duration,
 * on completion or on a break. On every way out the function hides the cover, clears the current
 * alert's code and time and restores the suspended hooks.
 */
#include "media/AlertCover.h"

#include <windows.h>

#include <cmath>
#include <string>

#include "core/FileUtils.h"
#include "core/MediaLog.h"
#include "core/MediaSyntax.h"
#include "core/MediaTrigger.h"
#include "core/ModuleInit.h"
#include "core/TextUtils.h"
#include "core/Utf8Text.h"
#include "media/AlertDrawing.h"
#include "media/AlertMedia.h"
#include "media/AlertSyntax.h"
#include "media/CountdownMedia.h"
#include "media/LifeBar.h"
#include "media/MediaText.h"
#include "media/ProgressiveText.h"
#include "media/TextLayout.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "runservices/Desktop.h"
#include "runservices/GameWindow.h"
#include "runservices/KeyboardHook.h"
#include "runservices/LoggerClient.h"
#include "runservices/PlayerKeys.h"
#include "runservices/RunHooks.h"
#include "runservices/RunState.h"
#include "runservices/Sounds.h"

namespace {

// Sound effect numbers passed to SuonaEffetto: the two blink tones alternate, EffettoSecondo marks
// each new second and EffettoFine a completed countdown.
constexpr int32_t EffettoBlinkAlto = 6;
constexpr int32_t EffettoBlinkBasso = 5;
constexpr int32_t EffettoSecondo = 6;
constexpr int32_t EffettoFine = 3;
// Word-wrapped, tab-expanded text with & drawn as it stands; measuring uses the same flags as
// DisegnaTestoSchermo, so the measured rectangle fits what is drawn.
constexpr UINT FormatoAlert = DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK;

// The simple or countdown text laid out and placed; charWidth in larghezza.
void PreparaTesto(const std::string& base, int32_t& larghezza, Rettangolo& rettTesto) {
    Dialog_Cover& cover = DialogCover();
    larghezza = LarghezzaCarattereAlert();
    // The character width taken as points, as the cover's font size.
    HDC schermo = GetDC(nullptr);
    // With no screen DC, 96 dpi is assumed; MulDiv scales the width by dpi/72, so a width of 12 at
    // 96 dpi gives 16.
    const int32_t dpi = schermo ? GetDeviceCaps(schermo, LOGPIXELSY) : 96;
    if (schermo) ReleaseDC(nullptr, schermo);
    cover.ImpostaFontCover(NomeFontDaIndice(FormatoTestoCorrente.Font), MulDiv(larghezza, dpi, 72), true);
    cover.ForeColor = static_cast<COLORREF>(FormatoTestoCorrente.Color);
    cover.BackColor = static_cast<COLORREF>(BloccoAlert.ColoreSfondoAlert);

    std::string testo = base;
    // The text is measured with #COUNTER# replaced by the larger of the start and end counter
    // values, not with the placeholder.
    if (HaBit(BloccoAlert.FlagAlert, ConCountDown))
        testo = SostituisciSenzaCaso(base, "#COUNTER#",
                                     FormattaContatore(std::max(ContatoreIniziale, ContatoreFinale)));
    RECT finestra{};
    if (FinestraGioco) GetWindowRect(static_cast<HWND>(FinestraGioco), &finestra);
    // Only the window's right and bottom edges are passed, as the size BoundRect is scaled
    // against; with no game window both stay 0.
    rettTesto = RettangoloAlertSchermo(finestra.right, finestra.bottom);
    if (HDC dc = cover.DCCover()) {
        RECT r{rettTesto.Left, rettTesto.Top, rettTesto.Right, rettTesto.Bottom};
        const std::u16string testo16 = Utf16DaUtf8(testo);
        // DT_CALCRECT only measures: r is changed to fit the wrapped text and nothing is drawn.
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(testo16.c_str()), static_cast<int>(testo16.size()), &r,
                  FormatoAllineamento(DT_CALCRECT | FormatoAlert));
        rettTesto = Rettangolo{r.left, r.top, r.right, r.bottom};
        // For a single line, the width comes from the text extent instead of the wrapped measure.
        if (testo.find("\r\n") == std::string::npos) {
            SIZE misura{};
            GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(testo16.c_str()), static_cast<int>(testo16.size()),
                                  &misura);
            rettTesto.Right = rettTesto.Left + misura.cx;
        }
    }
    // With RettangoloAllargato, the character width is passed as an extra margin; otherwise 0 is
    // passed.
    CalcolaRettangoloTesto(rettTesto,
                           HaBit(BloccoAlert.FlagAlert, RettangoloAllargato) ? larghezza : 0);
    FormatoTestoCorrente.BoundRect = rettTesto;
    cover.DCCover();
    cover.PulisciCover();
    MostraCoverSopraGioco();
    DoEvents();
    // Only a non-empty simple text is drawn here. A countdown text is drawn by the loop's first
    // pass, because it differs from the empty previous text.
    if (!base.empty() && HaBit(BloccoAlert.FlagAlert, TestoSemplice)) {
        StampaLog("Operation: simple text: \"" + base + "\"");
        StampaLog("Text Format Rect: " + TestoRettangolo(rettTesto));
        StampaLog("Cover OrgX=" + std::to_string(RettCover.X) + " OrgY=" + std::to_string(RettCover.Y));
        if (HDC dc = cover.DCCover())
            DisegnaTestoSchermo(dc, base, FormatoTestoCorrente.BoundRect);
        cover.RidisegnaCover();
    }
}

}  // namespace

// Returns true only when the alert ran its full time and RichiestaAbort still holds. esito gets
// AlertAbortito, AlertInterrotto or AlertTempoCompleto; it is left as passed when no resume time
// is found and the loop never runs.
bool DisegnaTestoAlert(int32_t& esito) {
    // A faulty section runs on the defaults and what was read before the fault.
    if (HaBit(BloccoAlert.FlagAlert, ConLifeBar)) SintassiLifeBar(EstraiSezione(MediaCorrente.Syntax, "LIFE_BAR"));
    // Kept in shared state while the alert runs; they are reset to -1 and 0 at the end.
    CodeAlertCorrente = MediaCorrente.MediaCode;
    TimeAlertCorrente = 0;
    const int32_t flag = BloccoAlert.FlagAlert;
    const bool conLifeBar = HaBit(flag, ConLifeBar);
    const bool conContatore = HaBit(flag, ConCountDown);
    // A life bar takes the place of the progressive text when both flags are set.
    const bool progressivo = HaBit(flag, TestoProgressivo) && !conLifeBar;
    bool suono = false;
    if (conContatore) suono = HaBit(FlagCountDown, 0x1);
    if (HaBit(flag, BeepSecondi)) suono = true;
    // -1 stands for no CD to watch here and for no CD whose start breaks the alert.
    const int32_t cdControllo = HaBit(MediaCorrente.Options, WhileCdSounds) ? MediaCorrente.TriggerCd : -1;
    const int32_t cdInterruzione = HaBit(flag, ConCdBreak) ? BloccoAlert.CdInterruzione : -1;
    // Suspended for the whole alert and restored as the very last step.
    SospensioneHook sospensione;
    sospensione.Sospendi();

    Dialog_Cover& cover = DialogCover();
    bool risultato = false;
    bool pronto = true;
    Rettangolo rettTesto{};
    std::string base;
    if (conLifeBar) {
        StampaLog("Effect: Life Bar");
        if (!InitLifeBar()) {
            esito = AlertAbortito;
            pronto = false;
        }
    } else {
        FormatoTestoCorrente = MediaCorrente.Formato;
        base = TestoMedia(MediaCorrente.Text);
        StampaLog("Source text: " + base);
        if (progressivo) {
            StampaLog("InitProgressiveText()");
            CambiaTabulatoreLog(1);
            int32_t altezzaFont = 0;
            const bool fatto = InitProgressiveText(altezzaFont);
            CambiaTabulatoreLog(-1);
            if (!fatto) {
                esito = AlertAbortito;
                pronto = false;
            } else {
                DatiTestoProgressivo.BackColour = BloccoAlert.ColoreSfondoAlert;
                rettTesto = DatiTestoProgressivo.Rect;
                CalcolaRettangoloTesto(rettTesto, HaBit(flag, RettangoloAllargato) ? altezzaFont : 0);
                cover.ForeColor = static_cast<COLORREF>(FormatoTestoCorrente.Color);
                cover.BackColor = static_cast<COLORREF>(BloccoAlert.ColoreSfondoAlert);
                cover.DCCover();
                cover.PulisciCover();
                MostraCoverSopraGioco();
                // The enlarged rectangle is written back to both the progressive text and the
                // format, so later passes draw inside it.
                DatiTestoProgressivo.Rect = rettTesto;
                FormatoTestoCorrente.BoundRect = rettTesto;
                bool completo = false;
                MostraTestoProgressivo(completo);
            }
        } else {
            int32_t larghezza = 0;
            PreparaTesto(base, larghezza, rettTesto);
        }
        if (pronto) DisegnaRettangolo();
    }

    int32_t ripresa = 0;
    bool trovato = true;
    if (pronto) {
        const int64_t durataMs = static_cast<int64_t>(DurataAlertSecondi()) * 1000;
        uint32_t inizio = ClockTick();
        // A resume time saved with a loaded game is used only when its code matches this media.
        // Otherwise TempoRipresaSospeso supplies it, and a false return from it skips the loop.
        if (LoggerAttivo() && HaBit(StatoGioco, PatchLoadingBugApplicata) &&
            CodeAlertCaricato == MediaCorrente.MediaCode) {
            ripresa = TimeAlertCaricato;
            StampaLog("To use suspend time for alert: " + std::to_string(ripresa) + " m.s.");
        } else {
            trovato = TempoRipresaSospeso(ripresa, false);
        }
        // Resuming moves the start back: 3000 ms resumed means 3000 ms already elapsed on the
        // first pass. A life bar takes the time as its own progress instead.
        if (ripresa > 0) {
            if (conLifeBar)
                LifeBarStato.Progresso = ripresa;
            else
                inizio -= static_cast<uint32_t>(ripresa);
        }
        bool completo = false;
        int32_t ultimoSecondo = -1;
        uint32_t ultimoBlink = ClockTick();
        // Toggled between 200 and 400 only to alternate the two blink tones.
        int32_t suonoBlink = 200;
        std::string testoPrecedente;
        bool fine = false;
        if (trovato) ImpostaBit(ModificheAvvio, AlertInCorso);
        Cadenza cadenza(500);
        while (trovato) {
            const uint32_t inizioPasso = ClockTick();
            SegnaTempo();
            DoEvents();
            int32_t codice = 0;
            bool abort = false;
            if (!HaBit(flag, IgnoraGioco)) {
                // With a life bar its counted time is what a resume gives back.
                TimeAlertCorrente = conLifeBar ? LifeBarStato.Progresso : TrascorsiDa(inizio);
                // A positive codice is logged as time lost in inventory mode and added to the
                // start tick below, so it does not count toward the alert.
                codice = Ganci.AnalisiGameProgress(abort, cdControllo, false);
            }
            if (HaBit(ModificheAvvio, TempoInventarioInCorso))
                SalvaTempoInventario(
                    conLifeBar ? LifeBarStato.Progresso + TickTrascorsi(TickInizioInventario, LifeBarStato.UltimoTick)
                               : TickTrascorsi(TickInizioInventario, inizio));
            if (abort) {
                bool riprende = false;
                // With a life bar, a codice 3 break first runs the bar's end effect. If
                // ChiudiLifeBar says to go on, codice is zeroed so it is not taken as lost time.
                if (codice == 3 && conLifeBar) {
                    StampaLog("End alert cd sound: perform end effect before remove life bar");
                    CambiaTabulatoreLog(1);
                    riprende = ChiudiLifeBar(cdControllo);
                    CambiaTabulatoreLog(-1);
                }
                if (riprende) {
                    codice = 0;
                } else {
                    // The end counts as an interruption only for codice 3 while RichiestaAbort
                    // still holds; any other break is an abort.
                    esito = codice == 3 && RichiestaAbort() ? AlertInterrotto : AlertAbortito;
                    fine = true;
                    break;
                }
            }
            if (codice > 0) {
                StampaLog("Time lost in inventory mode = " + std::to_string(codice) + " m.s.");
                if (progressivo) DatiTestoProgressivo.LastTick += static_cast<uint32_t>(codice);
            }
            // Checked before the lost time is applied, so a busy break CD ends the alert in the
            // same pass.
            if (cdInterruzione != -1 && IsFileOccupato(cdInterruzione, FileTracciaCd, false)) {
                StampaLog("Detected start of 'break cd' " + std::to_string(cdInterruzione) + " break media alert");
                esito = AlertInterrotto;
                fine = true;
                break;
            }
            if (codice > 0) inizio += static_cast<uint32_t>(codice);
            if (conLifeBar) {
                if (codice > 0) LifeBarStato.UltimoTick += static_cast<uint32_t>(codice);
                if (!AggiornaLifeBar()) completo = true;
            }
            if (progressivo) {
                bool righeFinite = false;
                MostraTestoProgressivo(righeFinite);
            }
            if (conContatore && !conLifeBar) {
                const std::string testo = TestoContatoreAlert(base, TrascorsiDa(inizio), completo);
                // Compared without case and redrawn only on a change; the empty starting value
                // forces the first draw.
                if (MaiuscoloAscii(testo) != MaiuscoloAscii(testoPrecedente)) {
                    if (HDC dc = cover.DCCover()) {
                        cover.PulisciCover();
                        DisegnaRettangolo();
                        DisegnaTestoSchermo(dc, testo, rettTesto);
                    }
                    cover.RidisegnaCover();
                }
                testoPrecedente = testo;
                StampaLog("Show countdown text: " + testo);
            } else if (conContatore) {
                TestoContatoreAlert(base, TrascorsiDa(inizio), completo);
            }
            if (HaBit(flag, Lampeggio) && TrascorsiDa(ultimoBlink) >= FormatoTestoCorrente.DelayMicros) {
                if (CoverVisibile())
                    cover.Hide();
                else
                    MostraCoverSopraGioco();
                ultimoBlink = ClockTick();
                // Bit 0x1 of the format's flags adds a tone to each blink, high and low in turn.
                if (HaBit(FormatoTestoCorrente.Flags, 0x1)) {
                    SuonaEffetto(suonoBlink == 200 ? EffettoBlinkAlto : EffettoBlinkBasso, true, false);
                    suonoBlink = suonoBlink == 200 ? 400 : 200;
                }
            }
            if (CoverVisibile()) cover.RidisegnaCover();
            // Rounded seconds: 2400 ms is second 2, so the beep sounds once as each new second is
            // reached.
            const int32_t secondo = Arrotonda(TrascorsiDa(inizio) / 1000.0);
            if (secondo != ultimoSecondo && HaBit(flag, BeepSecondi) && (conContatore || progressivo))
                SuonaEffetto(EffettoSecondo, true, false);
            ultimoSecondo = secondo;
            // Half a second from the last pass's due time, or half the
            // pass's own work when that was longer: on a slow machine a
            // pass can outlast its pace.
            ClockSleep(cadenza.Resto(inizioPasso));
            // The loop goes past the duration while a countdown or life bar is incomplete. With 10
            // s, at 10000 ms it stops only if completo is true or neither is used. A false
            // RichiestaAbort ends it at once.
            const bool avanti = TrascorsiDa(inizio) < durataMs || (conContatore && !completo) ||
                                (conLifeBar && !completo);
            if (!RichiestaAbort() || !avanti) break;
        }
        // fine marks a break whose esito was already set inside the loop.
        if (trovato && !fine) {
            if (!RichiestaAbort()) {
                // The game ended: nothing is complete, no follow-up runs.
                esito = AlertAbortito;
            } else {
                if (suono && completo) SuonaEffetto(EffettoFine, true, false);
                esito = AlertTempoCompleto;
                risultato = true;
            }
        }
    }

    // Hidden where it stands: moved while shown, the cover would carry its
    // text to the screen's corner until the windows below repaint.
    cover.Hide();
    InitFormattazioneTesto();
    if (conLifeBar) DistruggiLifeBar();
    CodeAlertCorrente = -1;
    TimeAlertCorrente = 0;
    // After an abort, the loaded resume code and time are kept for a later run of the same alert;
    // any other end discards them.
    if (esito != AlertAbortito) {
        CodeAlertCaricato = -1;
        TimeAlertCaricato = 0;
    }
    TogliBit(ModificheAvvio, AlertInCorso);
    sospensione.Ripristina();
    return risultato;
}
