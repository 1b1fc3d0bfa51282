// The graph menu's syntax and its performance in the media window.
#include "media/GraphMenu.h"

#include <windows.h>

#include <algorithm>
#include <exception>

#include "core/LevelVariables.h"
#include "core/MediaLog.h"
#include "core/MediaSyntax.h"
#include "core/MediaTrigger.h"
#include "core/SystemUtils.h"
#include "core/TextUtils.h"
#include "core/Utf8Text.h"
#include "platform/Clock.h"
#include "runservices/DisplayModes.h"
#include "runservices/GameControls.h"
#include "runservices/GameWindow.h"
#include "runservices/PlayerKeys.h"
#include "runservices/Sounds.h"
#include "runservices/TombSettings.h"
#include "media/MediaText.h"
#include "media/MediaWindow.h"

// Filled by SintassiGraphMenu, and read by ShowGraphMenu, the move, cursor and key handlers.
GraphMenuParams ParametriGraphMenu;

namespace {

// Bits of the menu's #FLAGS# value.
constexpr int32_t FlagLampeggio = 0x1;
constexpr int32_t FlagSuoni = 0x2;
constexpr int32_t FlagRettangolo = 0x8;
constexpr int32_t FlagEllisse = 0x10;
constexpr int32_t FlagInverti = 0x20;
constexpr int32_t FlagHotKeySceglie = 0x40;
constexpr int32_t FlagSalvaScelta = 0x80;

// Sound effect numbers for a move, a refused choice and an accepted choice.
constexpr int32_t EffettoMossa = 6;
constexpr int32_t EffettoRifiuto = 3;
constexpr int32_t EffettoScelta = 10;

// The virtual key codes of Enter and Escape, compared in TastoGraphMenu.
constexpr int32_t TastoInvio = 13;
constexpr int32_t TastoEscape = 27;

// A held direction moves again after this long; a new push moves at once,
// so the loop looks at the controls more often than that.
constexpr uint32_t RipetizioneDirezione = 100;
constexpr uint32_t PassoAttesa = 10;

// On failure the error is logged and RigaErrore's result returned, with campo left unchanged.
bool Numero(std::string& testo, const char* tag, int32_t& campo, const char* errore) {
    int32_t valore = 0;
    if (!ValoreIntero32(EstraiTag(testo, tag), valore)) return RigaErrore(errore);
    campo = valore;
    return true;
}

// The value must split on ':' into exactly four integers. "100:200:300:400" gives Left 100, Top
// 200, Right 300 and Bottom 400. On failure bound is untouched.
bool LeggiBound(const std::string& valore, Rettangolo& bound) {
    const std::vector<std::string> parti = DividiTesto(valore, ':');
    if (parti.size() != 4) return false;
    int32_t v[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!ValoreIntero32(parti[static_cast<size_t>(i)], v[i])) return false;
    bound = Rettangolo{v[0], v[1], v[2], v[3]};
    return true;
}

// The key's character as the keyboard writes it without Shift, upper-cased;
// 0 for keys that write none (function keys, arrows).
char CarattereTasto(int32_t tasto) {
    // Map type 2 turns a virtual key into its character. The mask drops the high bit that marks a
    // dead key, and anything above 0x7F is refused, so only ASCII passes; 'a' becomes 'A'.
    const UINT c = MapVirtualKeyA(static_cast<UINT>(tasto), 2) & 0x7FFF;
    if (c == 0 || c > 0x7F) return 0;
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// The rest of a step of the menu's loop: up to its next due time, and at
// least half its drawing. A key message ends it at once, and while the
// thread waits for messages the system puts what was drawn on the screen,
// so every step waits, however long it took.
void AttendiPasso(Cadenza& cadenza, uint32_t inizio) {
    ClockAttendiInput(cadenza.Resto(inizio));
}

// The direction whose game control is bound to the virtual key, or 0.
int32_t DirezioneDaTasto(int32_t tasto) {
    // Each direction control's assigned key is converted and compared, and the first match wins.
    // An unassigned control converts to 0 and never matches.
    for (const ControlloDirezione& c : ControlliDirezione) {
        const int32_t vk = ScanCodeDaTasto(TastoAssegnato(ImpostazioniTombCorrenti, c.tasto));
        if (vk != 0 && vk == tasto) return c.bit;
    }
    return 0;
}

}  // namespace

bool SintassiGraphMenu(const std::string& sezione) {
    GraphMenuParams& p = ParametriGraphMenu;
    // Every parse starts from defaults, so nothing carries over from an earlier menu.
    p = GraphMenuParams{};
    // Whatever was read, the selection and the grid stay inside the items.
    const auto fine = [&p](bool esito) {
        // With TotMenu 4 and S_MENU 9 the selection becomes 3. With TotMenu 0 it becomes 0, and
        // Columns 0 becomes 1.
        p.Columns = std::max(p.Columns, 1);
        p.SMenu = std::clamp(p.SMenu, 0, std::max(p.TotMenu - 1, 0));
        return esito;
    };
    if (sezione.empty()) return fine(true);
    std::string testo = sezione;
    if (!Numero(testo, "#FLAGS#=", p.Flags, "ERROR in Graph-Menu: missing #flags# value") ||
        !Numero(testo, "#PEN_COLOR#=", p.PenColor, "ERROR in Graph-Menu: missing #Pen_Color# value") ||
        !Numero(testo, "#PEN_SIZE#=", p.PenSize, "ERROR in Graph-Menu: missing #Pen_Size# value") ||
        !Numero(testo, "#BLINK_DELAY#=", p.BlinkDelay, "ERROR in Graph-Menu: missing #Blink_Delay# value"))
        return fine(false);
    int32_t totale = 0;
    // A negative count, or one above MassimoVociGraphMenu, is refused like a missing one.
    if (!ValoreIntero32(EstraiTag(testo, "#TOT_MENU#="), totale) || totale < 0 || totale > MassimoVociGraphMenu)
        return fine(RigaErrore("ERROR in Graph-Menu: missing #Tot_Menu# value"));
    p.TotMenu = totale;
    // One more entry than TotMenu. The loop below fills indexes 0 to totale - 1 only.
    p.Items.assign(static_cast<size_t>(totale) + 1, GraphMenuItem{});
    if (!Numero(testo, "#COLUMNS#=", p.Columns, "ERROR in Graph-Menu: missing #Columns# value") ||
        !Numero(testo, "#S_MENU#=", p.SMenu, "ERROR in Graph-Menu: missing #S_Menu# value"))
        return fine(false);
    for (int32_t n = 1; n <= totale; ++n) {
        const std::string nome = "MENU" + std::to_string(n);
        // Each item's MENUn section comes from the whole section, numbered from 1 and stored from
        // index 0.
        std::string dati = EstraiSezione(sezione, nome);
        GraphMenuItem& voce = p.Items[static_cast<size_t>(n - 1)];
        if (!LeggiBound(EstraiTag(dati, "#BOUND#="), voce.Bound))
            return fine(RigaErroreUtf8("ERROR in Graph-Menu: missing #Bound# values for " + nome));
        voce.HotKey = EstraiTag(dati, "#HOTKEY#=");
        // "~" stands for no hot key.
        if (voce.HotKey == "~") voce.HotKey.clear();
        int32_t codice = 0;
        if (!ValoreIntero32(EstraiTag(dati, "#MEDIA_CODE#="), codice))
            return fine(RigaErroreUtf8("ERROR in Graph-Menu: missing #Media_Code# value for " + nome));
        voce.MediaCode = codice;
    }
    return fine(true);
}

// Moves within a grid, row-major, without wrapping. With 3 columns and 7 items, item 4 (row 1,
// column 1) moves right to 5. Item 5 moving right would reach column 3, so it stays. Item 4 moving
// down would reach 7, past the last item, so it stays.
int32_t VoceDopoMossa(int32_t voce, int32_t dx, int32_t dy, int32_t colonne, int32_t totale) {
    colonne = std::max(colonne, 1);
    const int32_t riga = voce / colonne;
    const int32_t colonna = voce % colonne + dx;
    const int32_t destinazione = colonne * (riga + dy) + colonna;
    if (colonna < 0 || colonna >= colonne || destinazione < 0 || destinazione >= totale) return voce;
    return destinazione;
}

void Dialog_Titoli::ShowGraphMenu() {
    const GraphMenuParams& p = ParametriGraphMenu;
    bool ok = false;
    CaricaImmagineMedia(0, ok);
    CreaMemoryDC();
    FormatoTestoCorrente = MediaCorrente.Formato;
    // Parsed after the picture and memory DC are ready. FlagMenuGrafico then receives the flags
    // just read.
    SintassiGraphMenu(EstraiSezione(MediaCorrente.Syntax, "GRAPH_MENU"));
    FlagMenuGrafico = p.Flags;

    const std::string testo = TestoMedia(MediaCorrente.Text);
    if (LogAbilitato) StampaLog("Text to show:\r\n" + AnsiDaUtf8(testo));
    bool completato = false;
    MostraTestoDinamico(testo, completato);
    // The menu's text must be fully shown before it runs, or the media fails.
    if (!completato) {
        EsitoMedia = false;
        return;
    }

    // Saved after the text, so each cursor redraw restores the menu text, not a bare picture.
    SalvaSfondo();
    // The game's key settings are read once, if the default keys are not loaded yet.
    if (ImpostazioniTombCorrenti.TastiDefault[0] == 0) ReadTombSettings();

    VoceSelezionata = p.SMenu;
    if (HaBit(p.Flags, FlagLampeggio)) {
        // The blink interval is BlinkDelay, with a negative value taken as 0.
        Timer_Dinamico.SetInterval(static_cast<uint32_t>(std::max(p.BlinkDelay, 0)));
        MenuGraficoFinito = false;
        Timer_Dinamico.SetEnabled(true);
    }
    DisegnaCursoreGraphMenu();
    ValoreMenu = -1;
    CursoreMostrato = true;

    StampaLog("Wait end Action key");
    // Waits for the Action key's release, so the press that led here does not choose an item. The
    // wait also ends on an abort or unload, and polls every 100 ms.
    for (uint32_t passo = ClockTick(); TastoAzioneAttivo() != 0 && RichiestaAbort() && !scaricata_;
         passo = ClockTick()) {
        DoEvents();
        ClockSleep(ClockRestoAttesa(passo, 100));
    }
    StampaLog("Remove keyboard messages");
    // Key messages queued during the wait are dropped for the same reason.
    RimuoviMessaggiTastiera();
    StampaLog("Removed messages");

    const int16_t azione = ImpostazioniTombCorrenti.Tasti[static_cast<int>(TastoGioco::Action)];
    const int16_t azioneDefault = ImpostazioniTombCorrenti.TastiDefault[static_cast<int>(TastoGioco::Action)];
    MenuGraficoAttivo = true;
    MenuGraficoFinito = false;
    // Both ticks are set one repeat interval back, so the first move and first choice are accepted
    // at once.
    TickMossaGraphMenu = ClockTick() - RipetizioneDirezione;
    TickSceltaGraphMenu = ClockTick() - RipetizioneDirezione;
    DirezioniLetteGraphMenu = 0;
    Cadenza cadenza(PassoAttesa);
    while (!MenuGraficoFinito) {
        const uint32_t inizioPasso = ClockTick();
        DoEvents();
        // DoEvents may run TastoGraphMenu, which can end the menu.
        if (MenuGraficoFinito) break;
        // Closed from outside: nothing is left to choose in.
        if (scaricata_) {
            EsitoMedia = false;
            break;
        }
        const int32_t direzioni = LeggiDirezioniGioco();
        // A held Action key chooses at most once per RipetizioneDirezione.
        if (TastoGiocoPremuto(azione, azioneDefault) != 0 && ClockTick() - TickSceltaGraphMenu >= RipetizioneDirezione)
            SceltaGraphMenu();
        // A held direction moves at the menu's pace; the press itself has
        // moved at once through its key message.
        if (!MenuGraficoFinito && direzioni != 0 && ClockTick() - TickMossaGraphMenu >= RipetizioneDirezione)
            MuoviGraphMenu(direzioni, true);

        // RichiestaAbort returning false ends the menu like Escape, with a failed result.
        if (!RichiestaAbort()) {
            EsitoMedia = false;
            AbortEscape = true;
            break;
        }
        AttendiPasso(cadenza, inizioPasso);
    }
    // The blink timer is turned off on every way out of the loop.
    MenuGraficoAttivo = false;
    Timer_Dinamico.SetEnabled(false);
}

void Dialog_Titoli::MuoviGraphMenu(int32_t direzioni, bool daControlli) {
    const GraphMenuParams& p = ParametriGraphMenu;
    int32_t dx = 0, dy = 0;
    // With both horizontal directions pressed, right wins. With both vertical, up wins. A
    // horizontal and a vertical together move diagonally.
    if (HaBit(direzioni, DirezioneSinistra)) dx = -1;
    if (HaBit(direzioni, DirezioneDestra)) dx = 1;
    if (HaBit(direzioni, DirezioneSu))
        dy = -1;
    else if (HaBit(direzioni, DirezioneGiu))
        dy = 1;
    if (dx == 0 && dy == 0) return;
    // The tick and the sound happen even when an edge stops the move.
    TickMossaGraphMenu = ClockTick();
    // Only directions read from the controls are remembered, so TastoGraphMenu can skip a key
    // press the loop has already moved for.
    DirezioniLetteGraphMenu = daControlli ? direzioni : 0;
    if (HaBit(p.Flags, FlagSuoni)) SuonaEffetto(EffettoMossa, true, false);
    const int32_t destinazione = VoceDopoMossa(VoceSelezionata, dx, dy, p.Columns, p.TotMenu);
    if (destinazione == VoceSelezionata) return;
    VoceSelezionata = destinazione;
    DisegnaCursoreGraphMenu();
    CursoreMostrato = true;
}

void Dialog_Titoli::DisegnaCursoreGraphMenu() {
    const GraphMenuParams& p = ParametriGraphMenu;
    // The saved background erases the previous cursor before the new one is drawn.
    RipristinaSfondo(false);
    HDC dc = Picture1.hDC();
    if (!dc || VoceSelezionata < 0 || VoceSelezionata >= p.TotMenu ||
        static_cast<size_t>(VoceSelezionata) >= p.Items.size())
        return;
    const Rettangolo& b = p.Items[static_cast<size_t>(VoceSelezionata)].Bound;
    RettangoloDim millesimi{}, pixel{};
    millesimi.X = b.Left;
    millesimi.Y = b.Top;
    millesimi.Larghezza = b.Right - b.Left;
    millesimi.Altezza = b.Bottom - b.Top;
    // The item's bound is in thousandths and is scaled to pixels.
    ScalaRettangolo(pixel, millesimi);
    const RECT area{pixel.X, pixel.Y, pixel.X + pixel.Larghezza, pixel.Y + pixel.Altezza};
    bool disegnato = false;
    if (HaBit(p.Flags, FlagInverti)) {
        InvertRect(dc, &area);
        disegnato = true;
    }
    // Rectangle wins over ellipse when both are set. The hollow brush draws the outline only, and
    // the colour keeps the low 24 bits. The previous pen and brush are selected back before the
    // pen is deleted.
    if (HaBit(p.Flags, FlagRettangolo | FlagEllisse)) {
        HPEN penna = CreatePen(PS_SOLID, std::max(p.PenSize, 0), static_cast<COLORREF>(p.PenColor) & 0xFFFFFF);
        HGDIOBJ pennaPrima = SelectObject(dc, penna);
        HGDIOBJ pennelloPrima = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
        if (HaBit(p.Flags, FlagRettangolo))
            Rectangle(dc, area.left, area.top, area.right, area.bottom);
        else
            Ellipse(dc, area.left, area.top, area.right, area.bottom);
        SelectObject(dc, pennelloPrima);
        SelectObject(dc, pennaPrima);
        DeleteObject(penna);
        disegnato = true;
    }
    if (!disegnato) return;
    // Only where the cursor was and is now goes to the screen again.
    const int32_t margine = std::max(p.PenSize, 1);
    RECT aggiornare = area;
    InflateRect(&aggiornare, margine, margine);
    const RECT prima = AreaCursoreGraphMenu;
    AreaCursoreGraphMenu = aggiornare;
    // The first cursor, with no earlier area recorded, refreshes the whole window.
    if (IsRectEmpty(&prima) || !Picture1.hWnd()) {
        Picture1.Refresh();
        return;
    }
    InvalidateRect(Picture1.hWnd(), &prima, FALSE);
    InvalidateRect(Picture1.hWnd(), &aggiornare, FALSE);
    UpdateWindow(Picture1.hWnd());
}

void Dialog_Titoli::GestioneFineGraphMenu() {
    const GraphMenuParams& p = ParametriGraphMenu;
    const bool suoni = HaBit(p.Flags, FlagSuoni);
    // No item there, or one its section never gave a code: nothing to choose.
    if (VoceSelezionata < 0 || VoceSelezionata >= p.TotMenu ||
        static_cast<size_t>(VoceSelezionata) >= p.Items.size()) {
        if (suoni) SuonaEffetto(EffettoRifiuto, true, false);
        return;
    }
    const GraphMenuItem& voce = p.Items[static_cast<size_t>(VoceSelezionata)];
    // MediaCodeNonScegliere refuses the choice. MediaCodeEsciMenu ends the menu as Escape does.
    if (voce.MediaCode == MediaCodeNonScegliere) {
        if (suoni) SuonaEffetto(EffettoRifiuto, true, false);
        return;
    }
    if (voce.MediaCode == MediaCodeEsciMenu) {
        AbortEscape = true;
        MenuGraficoFinito = true;
        EsitoMedia = false;
        return;
    }
    if (suoni) SuonaEffetto(EffettoScelta, true, false);
    ValoreMenu = voce.MediaCode;
    if (HaBit(p.Flags, FlagSalvaScelta))
        SalvaVariabile(IdUltimoInput, voce.HotKey.empty() ? std::to_string(VoceSelezionata + 1) : voce.HotKey);
    EsitoMedia = true;
    MenuGraficoFinito = true;
    AbortEscape = false;
}

void Dialog_Titoli::SceltaGraphMenu() {
    // Stamped before the choice is handled, so a held Action or Enter waits a full interval before
    // choosing again.
    TickSceltaGraphMenu = ClockTick();
    GestioneFineGraphMenu();
}

void Dialog_Titoli::TastoGraphMenu(int32_t tasto, bool ripetuto) {
    if (!MenuGraficoAttivo || MenuGraficoFinito) return;
    const GraphMenuParams& p = ParametriGraphMenu;
    // A direction control's key moves at once, so that a tap shorter than
    // the loop's look at the controls is not lost; its repeats are the
    // loop's.
    if (const int32_t direzione = DirezioneDaTasto(tasto); direzione != 0) {
        // A press the loop has just moved for is not moved for again.
        const bool giaMosso = HaBit(DirezioniLetteGraphMenu, direzione) &&
                              ClockTick() - TickMossaGraphMenu < RipetizioneDirezione;
        // Key repeats of a direction never move here.
        if (!ripetuto && !giaMosso) MuoviGraphMenu(direzione, false);
        return;
    }
    if (tasto == TastoInvio) {
        // A repeated Enter chooses at most once per RipetizioneDirezione.
        if (!ripetuto || ClockTick() - TickSceltaGraphMenu >= RipetizioneDirezione) SceltaGraphMenu();
        return;
    }
    if (tasto == TastoEscape) {
        // Escape does anything only when the media allows EscapeBreaks.
        if (!HaBit(MediaCorrente.Options, EscapeBreaks)) return;
        AbortEscape = true;
        EsitoMedia = false;
        MenuGraficoFinito = true;
        ValoreMenu = -1;
        return;
    }
    const char carattere = CarattereTasto(tasto);
    if (carattere == 0) return;
    // Letters compared upper-cased: a "z" hot key is the Z key.
    const std::string cercato(1, carattere);
    // Only items within both TotMenu and the list are searched, and the first matching hot key
    // wins. A hot key longer than one character never matches.
    const int32_t voci = std::min<int32_t>(p.TotMenu, static_cast<int32_t>(p.Items.size()));
    for (int32_t i = 0; i < voci; ++i) {
        if (MaiuscoloAscii(p.Items[static_cast<size_t>(i)].HotKey) != cercato) continue;
        VoceSelezionata = i;
        DisegnaCursoreGraphMenu();
        CursoreMostrato = true;
        // With FlagHotKeySceglie the item is chosen at once. Otherwise the cursor only moves
        // there, and with sounds on the refusal effect plays.
        if (HaBit(p.Flags, FlagHotKeySceglie))
            GestioneFineGraphMenu();
        else if (HaBit(p.Flags, FlagSuoni))
            SuonaEffetto(EffettoRifiuto, true, false);
        return;
    }
}
