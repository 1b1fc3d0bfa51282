/*
 * Reads a countdown's start value, end value and flags from the media's syntax section, turns a
 * counter value into text according to those flags, and shows the media text with "#COUNTER#"
 * replaced by that text. MostraCountDown loads the picture and builds the memory DC, so each
 * redraw can restore the background under the text. It then parses the syntax, draws the start
 * value, and starts a one-second timer. It pumps messages until the timer is turned off or Escape
 * ends the count. The three file-level values are shared by the parser, the formatter and the
 * drawing, so LeggiSintassiCountDown must run before FormattaContatore.
 */
#include "media/CountdownMedia.h"

#include "core/MediaLog.h"
#include "core/MediaSyntax.h"
#include "core/MediaTrigger.h"
#include "core/SystemUtils.h"
#include "core/TextUtils.h"
#include "core/Utf8Text.h"
#include "runservices/Sounds.h"
#include "media/MediaWindow.h"
#include "media/MediaText.h"
#include "platform/Clock.h"

// The value drawn first. Each parse resets it to 1.
int32_t ContatoreIniziale = 1;
int32_t ContatoreFinale = 10;
// Bit flags read as hexadecimal from #FLAGS#. FormattaContatore picks the text's shape from them,
// and MostraCountDown passes bit 0x1 on to the text format. The default 8 selects minutes and
// seconds.
int32_t FlagCountDown = 8;

namespace {

// Hexadecimal digits after an optional "-", at most 32 bits of them; a lone
// "-" reads as 0.
bool ValoreEsadecimale(const std::string& testo, int32_t& valore) {
    // The whole text must pass IsEsadecimale. "-10" reads 0x10 = 16, and the negation below then
    // gives -16.
    if (testo.empty() || !IsEsadecimale(testo)) return false;
    const bool negativo = testo[0] == '-';
    const std::string cifre = testo.substr(negativo ? 1 : 0);
    const size_t primaCifra = cifre.find_first_not_of('0');
    // Only significant digits are counted, so "000000001" is accepted while nine significant
    // digits are refused.
    if (primaCifra != std::string::npos && cifre.size() - primaCifra > 8) return false;
    const uint32_t v = cifre.empty() ? 0u : static_cast<uint32_t>(std::stoul(cifre, nullptr, 16));
    // The negation is done in unsigned arithmetic, where it wraps. "-80000000" gives 0x80000000,
    // which reads back as the lowest int32_t.
    valore = static_cast<int32_t>(negativo ? 0u - v : v);
    return true;
}

}  // namespace

bool LeggiSintassiCountDown(const std::string& sezione) {
    // The defaults are restored on every call, so an empty section means 1 to 10 as minutes and
    // seconds. A tag that fails leaves the tags read before it in place.
    ContatoreIniziale = 1;
    ContatoreFinale = 10;
    FlagCountDown = 8;
    if (sezione.empty()) return true;
    std::string testo = sezione;
    const auto errore = [] { return RigaErrore("Syntax error in CountDown trigger"); };
    int32_t valore = 0;
    if (!ValoreIntero32(EstraiTag(testo, "#START_COUNTER#="), valore)) return errore();
    ContatoreIniziale = valore;
    if (!ValoreIntero32(EstraiTag(testo, "#END_COUNTER#="), valore)) return errore();
    ContatoreFinale = valore;
    if (!ValoreEsadecimale(EstraiTag(testo, "#FLAGS#="), valore)) return errore();
    FlagCountDown = valore;
    return true;
}

// The checks run in this order and each later match overwrites the text, so 0x10 wins over 0x8.
// With 0x8 alone, 125 becomes FormatoZeri(2, 2) + ":" + FormatoZeri(5, 2). With none of these bits
// set, the result is empty.
std::string FormattaContatore(int32_t valore) {
    std::string testo;
    if (HaBit(FlagCountDown, 0x8)) testo = FormatoZeri(valore / 60, 2) + ":" + FormatoZeri(valore % 60, 2);
    if (HaBit(FlagCountDown, 0x2)) testo = std::to_string(valore);
    if (HaBit(FlagCountDown, 0x4)) testo = FormatoZeri(valore, 3);
    if (HaBit(FlagCountDown, 0x10)) testo = FormatoZeri(valore, 2);
    return testo;
}

namespace {

constexpr int32_t EffettoFineCountDown = 6;

// Every "#COUNTER#", in any letter case, replaced by the counter's text.
std::string TestoConContatore(const std::string& testo, const std::string& contatore) {
    return SostituisciSenzaCaso(testo, "#COUNTER#", contatore);
}

}  // namespace

void Dialog_Titoli::MostraCountDown() {
    bool ok = false;
    CaricaImmagineMedia(0, ok);
    CreaMemoryDC();
    LeggiSintassiCountDown(EstraiSezione(MediaCorrente.Syntax, "COUNTDOWN"));

    FormatoTestoCorrente = MediaCorrente.Formato;
    TestoDinamico = TestoMedia(MediaCorrente.Text);
    if (LogAbilitato) StampaLog("Text to show:\r\n" + AnsiDaUtf8(TestoDinamico));
    ImpostaFontTesto();

    // Only bit 0x1 of the countdown flags reaches the text format. The other bits only choose the
    // counter's shape.
    FormatoTestoCorrente.Flags = FlagCountDown & 0x1;
    // The start value is on screen at once; each tick then shows the next.
    ScriviTestoRect(TestoConContatore(TestoDinamico, FormattaContatore(ContatoreIniziale)));
    UltimoContatore = ContatoreIniziale;
    // The interval and start tick are set before the timer is enabled, so the first tick comes one
    // second after the start value appears.
    Timer_Dinamico.SetInterval(1000);
    InizioCountDown = ClockTick();
    CountDownInCorso = true;
    Timer_Dinamico.SetEnabled(true);

    // DoEvents lets the timer's ticks run. Each pass then sleeps out the rest of about 10 ms.
    while (Timer_Dinamico.Enabled()) {
        const uint32_t passo = ClockTick();
        DoEvents();
        bool fine = false;
        if (ControllaTastoEscape(fine)) {
            // Stopped first, so that no late tick writes over the end value.
            Timer_Dinamico.SetEnabled(false);
            CountDownInCorso = false;
            // Escape jumps straight to the end value and plays the end sound.
            ScriviTestoRect(TestoConContatore(TestoDinamico, FormattaContatore(ContatoreFinale)));
            SuonaEffetto(EffettoFineCountDown, false, false);
            break;
        }
        ClockSleep(ClockRestoAttesa(passo, 10));
    }
    // Cleared on both ways out of the loop.
    CountDownInCorso = false;
    AttendiDecimi(4, true);
}
