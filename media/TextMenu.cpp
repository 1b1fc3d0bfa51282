// Text menu: a text with a prompt in which the player types the answer.
#include "media/TextMenu.h"

#include <windows.h>

#include "core/LevelVariables.h"
#include "core/MediaLog.h"
#include "core/MediaSyntax.h"
#include "core/MediaTrigger.h"
#include "core/TextUtils.h"
#include "core/Utf8Text.h"
#include "runservices/GameWindow.h"
#include "runservices/Sounds.h"
#include "media/MediaText.h"
#include "media/MediaWindow.h"
#include "platform/Clock.h"

// Filled by SintassiTextMenu and read by the key handler and the answer check. Items ends with one
// empty entry, so VociTextMenu is its size less one.
ParametriTextMenu TextMenuParams;

namespace {

// Pads the prompt with '*' marks up to the first item's length.
constexpr int32_t FlagMaschera = 0x1;
constexpr int32_t FlagConCaso = 0x2;
constexpr int32_t FlagSuoni = 0x4;
// A single key is the whole answer and is checked at once.
constexpr int32_t FlagTastoSingolo = 0x8;
// A failed menu gives -1 rather than FailureMedia.
constexpr int32_t FlagFallitoSenzaMedia = 0x10;
constexpr int32_t FlagSenzaCursore = 0x40;
constexpr int32_t FlagSenzaSuonoRisposta = 0x80;
constexpr int32_t EffettoLampeggio = 2;
// Character codes of Enter, Backspace and Escape as the key press reports them.
constexpr int32_t TastoInvio = 13;
constexpr int32_t TastoCancella = 8;
constexpr int32_t TastoEscape = 27;
// The poll's period, and the slice in which a waiting key cuts the rest short.
constexpr uint32_t PassoMenu = 100;
constexpr uint32_t FettaMenu = 10;

// Bytes 10xxxxxx continue a UTF-8 character.
bool Continuazione(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Characters, not bytes: the texts are UTF-8.
int32_t Lunghezza(const std::string& testo) {
    int32_t n = 0;
    for (char c : testo)
        if (!Continuazione(c)) ++n;
    return n;
}

void TogliUltimo(std::string& testo) {
    while (!testo.empty() && Continuazione(testo.back())) testo.pop_back();
    if (!testo.empty()) testo.pop_back();
}

std::string SenzaMaschera(const std::string& prompt) {
    // Recovers the typed text by dropping the cursor and mask marks from the prompt.
    std::string testo;
    for (char c : prompt)
        if (c != '*' && c != '_') testo += c;
    return testo;
}

int32_t LunghezzaPrimaVoce() {
    // Zero when the menu has no items.
    return VociTextMenu() > 0 ? Lunghezza(TextMenuParams.Items[0].Value) : 0;
}

std::string PromptMenu(const std::string& digitato) {
    const int32_t flags = TextMenuParams.Flags;
    std::string prompt = digitato;
    if (HaBit(flags, FlagMaschera)) {
        // With the mask, a first item of casa and ca typed give ca_* with the cursor or ca**
        // without. Without the mask only the cursor follows: ca_. Nothing is added once the typed
        // text reaches the item's length.
        const int32_t liberi = LunghezzaPrimaVoce() - Lunghezza(digitato);
        for (int32_t i = 0; i < liberi; ++i) prompt += (i == 0 && !HaBit(flags, FlagSenzaCursore)) ? "_" : "*";
    } else if (!HaBit(flags, FlagSenzaCursore)) {
        prompt += "_";
    }
    return prompt;
}

bool UgualeRisposta(const std::string& a, const std::string& b, bool conCaso) {
    // Different character counts never match. The case-blind comparison goes through UTF-16 in the
    // user's locale, with both lengths passed, so no terminator is needed.
    if (Lunghezza(a) != Lunghezza(b)) return false;
    if (conCaso) return a == b;
    const std::u16string a16 = Utf16DaUtf8(a), b16 = Utf16DaUtf8(b);
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, reinterpret_cast<LPCWSTR>(a16.c_str()),
                          static_cast<int>(a16.size()), reinterpret_cast<LPCWSTR>(b16.c_str()),
                          static_cast<int>(b16.size())) == CSTR_EQUAL;
}

// Up to the next poll's due time, and at least half the pass's work, ended
// by a key waiting in the queue: a key is drawn within a short slice, not a
// whole poll later.
void AttendiTasto(Cadenza& cadenza, uint32_t segno) {
    const auto senzaTasti = [] { return HIWORD(GetQueueStatus(QS_KEY)) == 0; };
    // A key already waiting ends the wait before it starts.
    if (!senzaTasti()) return;
    ClockRiposaInParti(cadenza.Resto(segno), FettaMenu, senzaTasti);
}

}  // namespace

// Gives -1 before any parse, when Items is empty, so the loops over items run none.
int32_t VociTextMenu() { return static_cast<int32_t>(TextMenuParams.Items.size()) - 1; }

bool SintassiTextMenu(const std::string& sezione) {
    // The previous media's parameters never carry over, and an empty section leaves the defaults.
    TextMenuParams = ParametriTextMenu{};
    if (sezione.empty()) return true;
    std::string testo = sezione;
    int32_t valore = 0;
    if (!ValoreIntero32(EstraiTag(testo, "#ATTEMPTS#="), valore))
        return RigaErrore("ERROR in Text_Menu media: missing #Attempts# value");
    TextMenuParams.Attempts = valore;
    if (!ValoreIntero32(EstraiTag(testo, "#FLAGS#="), valore))
        return RigaErrore("ERROR in Text_Menu media: missing #Flags# value");
    TextMenuParams.Flags = valore;
    if (!ValoreIntero32(EstraiTag(testo, "#FAILURE_MEDIA#="), valore))
        return RigaErrore("ERROR in Text_Menu media: missing #FAILURE_MEDIA# value");
    TextMenuParams.FailureMedia = valore;
    // MAX_CHARS is the only optional tag, 12 when missing.
    TextMenuParams.MaxChars = ValoreIntero32(EstraiTag(testo, "#MAX_CHARS#="), valore) ? valore : 12;
    const std::string totale = EstraiTag(testo, "#TOT_MENU#=");
    if (!ValoreIntero32(totale, valore)) return RigaErrore("ERROR in Text_Menu media: missing #TOT_MENU# value");
    // TOT_MENU must lie between 0 and MassimoVociTextMenu.
    if (valore < 0 || valore > MassimoVociTextMenu)
        return RigaErroreUtf8("ERROR in Text_Menu media: wrong #TOT_MENU# value = " + totale);
    TextMenuParams.TotMenu = valore;
    std::vector<TextMenuItem>& voci = TextMenuParams.Items;
    voci.clear();
    bool esito = true;
    for (int32_t n = 1; n <= TextMenuParams.TotMenu; ++n) {
        const std::string nome = "MENU" + std::to_string(n);
        // Each MENUn section is searched for in the whole section.
        std::string dati = EstraiSezione(sezione, nome);
        TextMenuItem voce;
        voce.Value = EstraiTag(dati, "#VALUE#=");
        if (!ValoreIntero32(EstraiTag(dati, "#MEDIA_CODE#="), voce.MediaCode)) {
            // A missing media code stops the parse, and the items read so far stay.
            esito = RigaErrore("ERROR in Text_Menu media: missing #MEDIA_CODE# for " + nome);
            break;
        }
        voci.push_back(std::move(voce));
    }
    // The empty closing entry is added on failure as well.
    voci.emplace_back();
    return esito;
}

// Loads the picture and copies the media's format into the working one. It then parses the menu
// and shows the text, with #PROMPT# replaced by the empty prompt, through the media's effect.
// After that it polls: DoEvents delivers key presses to TextMenu_KeyPress, which either sets
// RispostaData or clears PromptAttivo.
void Dialog_Titoli::MostraTextMenu() {
    bool ok = false;
    CaricaImmagineMedia(0, ok);
    CreaMemoryDC();
    FormatoTestoCorrente = MediaCorrente.Formato;
    SintassiTextMenu(EstraiSezione(MediaCorrente.Syntax, "TEXT_MENU"));
    TestoPrompt = PromptMenu("");
    SuoniMenu = HaBit(TextMenuParams.Flags, FlagSuoni);
    ModelloTestoMenu = TestoMedia(MediaCorrente.Text);
    StampaLog("Text to show:\r\n" + AnsiDaUtf8(ModelloTestoMenu));
    TestoDinamico = TestoConPrompt();
    bool completato = false;
    MostraTestoDinamico(TestoDinamico, completato);
    // Escape ended the effect, so the menu fails with no media.
    if (!completato) {
        EsitoMedia = false;
        ValoreMenu = -1;
        return;
    }
    // The keys come to the window, not to the picture box.
    SetFocus(hWnd());
    PromptAttivo = true;
    Cadenza cadenza(PassoMenu);
    for (;;) {
        const uint32_t segno = ClockTick();
        DoEvents();
        bool fine = false;
        // Escape is also taken from the key's message, so that a tap shorter
        // than the poll still ends the menu.
        if (ControllaTastoEscape(fine) || (!PromptAttivo && !RispostaData)) {
            EsitoMedia = false;
            ValoreMenu = -1;
            break;
        }
        // A false RichiestaAbort ends the menu as an abort.
        if (!RichiestaAbort()) {
            EsitoMedia = false;
            AbortEscape = true;
            ValoreMenu = -1;
            break;
        }
        // VerificaRispostaMenu has already set EsitoMedia and ValoreMenu.
        if (RispostaData) break;
        AttendiTasto(cadenza, segno);
    }
    // Key presses after the prompt closes are ignored.
    PromptAttivo = false;
}

std::string Dialog_Titoli::TestoConPrompt() const {
    return SostituisciSenzaCaso(ModelloTestoMenu, "#PROMPT#", TestoPrompt);
}

void Dialog_Titoli::AggiornaTestoMenu() {
    TestoDinamico = TestoConPrompt();
    // With the blinking effect the text is not drawn here; only TestoDinamico changes.
    if (FormatoTestoCorrente.Effect != EffettoLampeggio) ScriviTestoRect(TestoDinamico);
}

void Dialog_Titoli::TextMenu_KeyPress(int32_t tasto) {
    // Keys before the prompt opens or after an answer do nothing.
    if (!PromptAttivo || RispostaData) return;
    const int32_t flags = TextMenuParams.Flags;
    if (tasto == TastoInvio) {
        VerificaRispostaMenu();
        return;
    }
    if (tasto == TastoCancella) {
        std::string digitato = SenzaMaschera(TestoPrompt);
        TogliUltimo(digitato);
        TestoPrompt = PromptMenu(digitato);
        AggiornaTestoMenu();
        if (SuoniMenu) SuonaEffetto(5, true, true);
        return;
    }
    if (tasto == TastoEscape) {
        // Escape is ignored unless the media's options let it break the menu.
        if (!HaBit(MediaCorrente.Options, EscapeBreaks)) return;
        PromptAttivo = false;
        TestoMostrato = false;
        AbortEscape = true;
        ValoreMenu = -1;
        return;
    }
    // The key is taken as one byte of the ANSI code page and converted to UTF-8.
    const std::string carattere = Utf8DaAnsi(std::string(1, static_cast<char>(tasto)));
    if (HaBit(flags, FlagTastoSingolo)) {
        TestoPrompt = carattere;
        VerificaRispostaMenu();
        return;
    }
    std::string digitato = SenzaMaschera(TestoPrompt);
    const int32_t n = Lunghezza(digitato);
    // A key is added only below MaxChars and, with the mask, below the first item's length. When
    // the mask is full but under MaxChars the key is silently ignored. At MaxChars the error sound
    // plays even when sounds are off.
    if (n < TextMenuParams.MaxChars && (!HaBit(flags, FlagMaschera) || n < LunghezzaPrimaVoce())) {
        digitato += carattere;
        TestoPrompt = PromptMenu(digitato);
        AggiornaTestoMenu();
        if (SuoniMenu) SuonaEffetto(1, true, true);
    } else if (n >= TextMenuParams.MaxChars) {
        SuonaEffetto(3, false, false);
    }
}

// Tries the items in order, and the first match wins: its media code becomes ValoreMenu and the
// answer is saved under IdUltimoInput.
void Dialog_Titoli::VerificaRispostaMenu() {
    const std::string risposta = SenzaMaschera(TestoPrompt);
    const int32_t flags = TextMenuParams.Flags;
    const bool suonoRisposta = SuoniMenu && !HaBit(flags, FlagSenzaSuonoRisposta);
    ValoreMenu = -1;
    for (int32_t i = 0; i < VociTextMenu(); ++i) {
        const TextMenuItem& voce = TextMenuParams.Items[static_cast<size_t>(i)];
        if (!UgualeRisposta(risposta, voce.Value, HaBit(flags, FlagConCaso))) continue;
        if (suonoRisposta) SuonaEffetto(10, true, false);
        SalvaVariabile(IdUltimoInput, risposta);
        ValoreMenu = voce.MediaCode;
        EsitoMedia = true;
        RispostaData = true;
        // Stopping the timer stops any blinking.
        Timer_Dinamico.SetEnabled(false);
        return;
    }
    if (suonoRisposta) SuonaEffetto(3, true, false);
    ++TentativiFatti;
    // An Attempts of 0 never runs out; with 3, the third wrong answer ends the menu.
    if (TextMenuParams.Attempts != 0 && TentativiFatti >= TextMenuParams.Attempts) {
        EsitoMedia = false;
        RispostaData = true;
        ValoreMenu = HaBit(flags, FlagFallitoSenzaMedia) ? -1 : TextMenuParams.FailureMedia;
        Timer_Dinamico.SetEnabled(false);
        return;
    }
    // Otherwise the prompt empties for another try.
    TestoPrompt = PromptMenu("");
    AggiornaTestoMenu();
}
