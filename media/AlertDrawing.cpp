/*
 * Draws an alert media's text straight onto the whole screen's device context, without a cover
 * window, and holds it for the alert's time. ImpostaFontSchermoGioco selects a created font, a pen
 * and colours into the DC and records the old ones. RipristinaDCSchermo puts the old ones back
 * before deleting what was created, so the two calls come in pairs. DisegnaAlert refuses a life
 * bar, then redraws the plain or countdown text at the pace from IntervalloAlertSchermo. Meanwhile
 * the game hooks report lost time and breaks, much as in the cover alert.
 */
#include "media/AlertDrawing.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/MediaLog.h"
#include "core/MediaTrigger.h"
#include "core/ModuleInit.h"
#include "core/SharedState.h"
#include "core/TextUtils.h"
#include "core/MediaSyntax.h"
#include "core/Utf8Text.h"
#include "media/AlertMedia.h"
#include "media/AlertSyntax.h"
#include "media/CountdownMedia.h"
#include "media/MediaText.h"
#include "media/TextLayout.h"
#include "platform/Clock.h"
#include "runservices/GameWindow.h"
#include "runservices/RunHooks.h"
#include "runservices/RunState.h"
#include "runservices/Sounds.h"

namespace {

void* CreaFontGdi(int32_t altezza, int32_t larghezza, const char* faccia) {
    // Weight 900 and charset 1 (DEFAULT_CHARSET); the height and width come from
    // ImpostaFontSchermoGioco.
    return CreateFontA(altezza, larghezza, 0, 0, 900, FALSE, FALSE, FALSE, 1, 0, 0, 0, 0, faccia);
}

}  // namespace

// Held as function pointers so other functions can take their place; by default they create a GDI
// font and read VREFRESH, giving 0 with no DC.
void* (*CreaFontSchermoGioco)(int32_t altezza, int32_t larghezza, const char* faccia) = CreaFontGdi;
int32_t (*FrequenzaVerticaleSchermo)(void* dc) = [](void* dc) {
    return dc ? GetDeviceCaps(static_cast<HDC>(dc), VREFRESH) : 0;
};

PassoFrazione IntervalloAlertSchermo(int32_t refresh, int32_t frequenzaSchermo) {
    // A refresh of 0 or less falls back to 80 a second; a refresh of 50 asks for 20 ms.
    const uint32_t chiesto = static_cast<uint32_t>(Arrotonda(1000.0 / static_cast<double>(refresh > 0 ? refresh : 80)));
    // 0 and 1 stand for the hardware's default rate, which the system does not tell.
    const uint32_t frequenza = static_cast<uint32_t>(frequenzaSchermo > 1 ? frequenzaSchermo : 60);
    // The display's own pace as the fraction it is: 60 a second are 60
    // redraws, where 17 ms would give 58.
    if (uint64_t{chiesto} * frequenza >= 1000) return PassoFrazione{chiesto, 1};
    return PassoFrazione{1000, frequenza};
}

int32_t LarghezzaCarattereAlert() { return LarghezzaCarattere(FormatoTestoCorrente.CharRow); }

void ImpostaFontSchermoGioco(void*& dc, StatoDCSchermo& saved) {
    saved = StatoDCSchermo{};
    const int32_t larghezza = LarghezzaCarattereAlert();
    // The height is 120% of the character width: a width of 10 gives 12.
    const int32_t altezza = Arrotonda(PercentualeDi(larghezza, 120));
    const std::string faccia = NomeFontDaIndice(FormatoTestoCorrente.Font);
    void* font = CreaFontSchermoGioco(altezza, larghezza, faccia.c_str());
    // On failure nothing is selected and Salvato stays false, so RipristinaDCSchermo does nothing.
    if (!font) {
        RigaErrore("Error creating font for tomb raider screen");
        return;
    }
    HDC hdc = static_cast<HDC>(dc);
    const COLORREF colore = static_cast<COLORREF>(FormatoTestoCorrente.Color);
    // Each old value is kept so that RipristinaDCSchermo can give the DC back as it was.
    saved.VecchioColoreTesto = SetTextColor(hdc, colore);
    saved.VecchioColoreSfondo = SetBkColor(hdc, static_cast<COLORREF>(BloccoAlert.ColoreSfondoAlert));
    HPEN penna = CreatePen(PS_SOLID, 1, colore);
    saved.PennaCreata = penna;
    saved.VecchiaPenna = penna ? SelectObject(hdc, penna) : nullptr;
    // The text is drawn on the alert's background colour rather than over what is already on the
    // screen.
    saved.VecchioModoSfondo = static_cast<uint32_t>(SetBkMode(hdc, OPAQUE));
    saved.FontCreato = font;
    saved.VecchioFont = SelectObject(hdc, static_cast<HFONT>(font));
    saved.Salvato = true;
}

void RipristinaDCSchermo(void* dc, StatoDCSchermo& saved) {
    if (!saved.Salvato) return;
    HDC hdc = static_cast<HDC>(dc);
    // The old objects are selected back before the created font and pen are deleted, because a GDI
    // object still selected into a DC should not be deleted.
    if (saved.VecchioFont) SelectObject(hdc, static_cast<HGDIOBJ>(saved.VecchioFont));
    if (saved.VecchiaPenna) SelectObject(hdc, static_cast<HGDIOBJ>(saved.VecchiaPenna));
    if (saved.VecchioModoSfondo) SetBkMode(hdc, static_cast<int>(saved.VecchioModoSfondo));
    SetTextColor(hdc, saved.VecchioColoreTesto);
    SetBkColor(hdc, saved.VecchioColoreSfondo);
    if (saved.FontCreato) DeleteObject(static_cast<HGDIOBJ>(saved.FontCreato));
    if (saved.PennaCreata) DeleteObject(static_cast<HGDIOBJ>(saved.PennaCreata));
    // Reset so that a second call returns at once.
    saved = StatoDCSchermo{};
}

Rettangolo RettangoloAlertSchermo(int32_t destra, int32_t basso) {
    return ScalaMillesimi(FormatoTestoCorrente.BoundRect, destra, basso);
}

void DisegnaTestoSchermo(void* dc, const std::string& testo, const Rettangolo& rettangolo) {
    // A null DC or an empty or inverted rectangle draws nothing.
    if (!dc || rettangolo.Right <= rettangolo.Left || rettangolo.Bottom <= rettangolo.Top) return;
    RECT r{rettangolo.Left, rettangolo.Top, rettangolo.Right, rettangolo.Bottom};
    const std::u16string testo16 = Utf16DaUtf8(testo);
    DrawTextW(static_cast<HDC>(dc), reinterpret_cast<LPCWSTR>(testo16.c_str()), static_cast<int>(testo16.size()), &r,
              FormatoAllineamento(DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK));
}

namespace {

constexpr int32_t EffettoSecondo = 5;
constexpr int32_t EffettoFine = 3;

// A life bar needs a window over the game, which exclusive mode cannot show.
bool RifiutaLifeBar(int32_t& esito) {
    RigaErrore("ERROR in Alert Media: Life-Bar effect is not available in Exclusive Video Mode: abort media");
    esito = AlertAbortito;
    const int32_t indice = IndiceMediaDaCodice(MediaCorrente.MediaCode);
    if (indice >= 0) {
        MediaTrigger& media = ListaMedia[static_cast<size_t>(indice)];
        // A media triggered by a CD and not needing an action would be triggered again; marking it
        // AlreadyShown stops that.
        if (media.TriggerCd != TriggerCdNessuno && !HaBit(media.Options, RequiresAction)) {
            StampaLog("Set as 'Already showed' alert media to avoid infinite loop");
            ImpostaBit(media.Options, AlreadyShown);
        }
    }
    return false;
}

}  // namespace

bool DisegnaAlert(int32_t& esito) {
    const int32_t flag = BloccoAlert.FlagAlert;
    // The end sound needs the countdown together with bit 0x1 of FlagCountDown, or the seconds
    // beep.
    bool suonoFine = HaBit(flag, ConCountDown) && HaBit(FlagCountDown, 0x1);
    if (HaBit(flag, ConLifeBar)) return RifiutaLifeBar(esito);
    if (HaBit(flag, BeepSecondi)) suonoFine = true;
    const int32_t cdControllo = HaBit(MediaCorrente.Options, WhileCdSounds) ? MediaCorrente.TriggerCd : -1;

    // The DC of the whole screen, released at the end after the saved state is restored.
    void* dc = GetDC(nullptr);
    const std::string base = TestoMedia(MediaCorrente.Text);
    FormatoTestoCorrente = MediaCorrente.Formato;
    StatoDCSchermo salvato;
    ImpostaFontSchermoGioco(dc, salvato);
    // A redraw quicker than the display's own shows nothing more and only
    // takes the game's processor.
    const PassoFrazione intervallo = IntervalloAlertSchermo(BloccoAlert.RefreshAlert, FrequenzaVerticaleSchermo(dc));
    RECT finestra{};
    if (FinestraGioco) GetWindowRect(static_cast<HWND>(FinestraGioco), &finestra);
    const Rettangolo rett = RettangoloAlertSchermo(finestra.right, finestra.bottom);
    const int64_t durataMs = static_cast<int64_t>(DurataAlertSecondi()) * 1000;

    bool risultato = false;
    // marcato records whether the bit was already set, so that only a mark set here is cleared.
    const bool marcato = HaBit(ModificheAvvio, AlertSchermoInCorso);
    uint32_t inizio = ClockTick();
    int32_t ripresa = 0;
    // With no resume time found, nothing is drawn and esito is left as passed.
    if (TempoRipresaSospeso(ripresa, true)) {
        inizio -= static_cast<uint32_t>(ripresa);
        // Its own mark: the inventory watch keeps its time, and the stop-save
        // and action media wait for its end, as for the cover's alert;
        // AlertInCorso would also hold the guardian and the start-CD check.
        ImpostaBit(ModificheAvvio, AlertSchermoInCorso);
        int32_t ultimoSecondo = -1;
        bool completo = false;
        bool fine = false;
        std::string testo = base;
        // Each redraw is due one pace after the last was due, so that a sleep
        // rounded up to the timer's step does not halve the redraws.
        Cadenza cadenza(intervallo);
        for (;;) {
            const uint32_t inizioPasso = ClockTick();
            bool abort = false;
            const int32_t codice = Ganci.AnalisiGameProgress(abort, cdControllo, false);
            if (HaBit(ModificheAvvio, TempoInventarioInCorso))
                SalvaTempoInventario(TickTrascorsi(TickInizioInventario, inizio));
            if (abort) {
                // codice 3 makes the end an interruption; any other break is an abort.
                esito = codice == 3 ? AlertInterrotto : AlertAbortito;
                fine = true;
                break;
            }
            // Lost time moves the start forward so that it does not count toward the alert.
            if (codice > 0) inizio += static_cast<uint32_t>(codice);
            const int32_t trascorsi = TrascorsiDa(inizio);
            testo = HaBit(flag, ConCountDown) ? TestoContatoreAlert(base, trascorsi, completo) : base;
            DisegnaTestoSchermo(dc, testo, rett);
            const int32_t secondo = Arrotonda(trascorsi / 1000.0);
            // The sound's time is the pass's own: the schedule takes it back.
            if (secondo != ultimoSecondo && HaBit(flag, BeepSecondi)) SuonaEffetto(EffettoSecondo, true, false);
            ultimoSecondo = secondo;
            // Every pass rests, the one that sounded too.
            ClockSleep(cadenza.Resto(inizioPasso));
            // Before the duration ends, the loop stops only on a completed countdown. After it, a
            // countdown still waits for completo, and plain text ends. A false RichiestaAbort ends
            // the loop at once.
            const bool finito = TrascorsiDa(inizio) < durataMs ? completo : (HaBit(flag, ConCountDown) ? completo : true);
            if (!RichiestaAbort() || finito) break;
        }
        if (!fine && !RichiestaAbort()) {
            // The game ended: nothing is complete, no follow-up runs.
            esito = AlertAbortito;
        } else if (!fine) {
            if (suonoFine && completo) {
                SuonaEffetto(EffettoFine, true, false);
                // After the end sound starts, the last text is drawn ten more times; each pass
                // waits out ClockRestoAttesa(passo, 5).
                for (int i = 0; i < 10; ++i) {
                    const uint32_t passo = ClockTick();
                    DisegnaTestoSchermo(dc, testo, rett);
                    ClockSleep(ClockRestoAttesa(passo, 5));
                }
            }
            risultato = true;
            esito = AlertTempoCompleto;
        }
    }
    if (!marcato) TogliBit(ModificheAvvio, AlertSchermoInCorso);
    RipristinaDCSchermo(dc, salvato);
    ReleaseDC(nullptr, static_cast<HDC>(dc));
    return risultato;
}
