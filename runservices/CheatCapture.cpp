/*
 * Collects the letters the player types and tests them against the cheat words the guardian
 * watches. Letters come in two ways: CatturaTastoHook passes them on from the keyboard hooks, and
 * callers can also hand them straight to AggiungiTastoCatturato. Each letter that is taken is
 * appended to the shared buffer, and ControllaTastiGuardian then tests every word whose watch bit
 * is set in StatoGioco. A match is only recorded in TruccoRilevato. While it is set, or while
 * TruccoInAzione is true, no further letter is taken, until AzzeraCatturaTasti clears everything
 * for a new run.
 */
#include "runservices/CheatCapture.h"

#include "core/MediaLog.h"
#include "core/SharedState.h"
#include "core/TextUtils.h"
#include "platform/Clock.h"
#include "runservices/LoggerClient.h"

std::string TastiCatturati;
uint32_t TickUltimoTasto = 0;
std::string TruccoRilevato;
bool TruccoInAzione = false;
int32_t CodiceDozy = -1, CodiceGuns = -1, CodiceHelp = -1, CodiceWeapons = -1;

// A Soglia of 0 needs the whole word typed in a row at the end of the buffer; a positive Soglia (2
// or 3 here) is the looser test, where that many of the word's letters anywhere in the buffer are
// enough.
const TruccoGuardian TrucchiGuardian[4] = {
    {"DOZY", 0, GuardiaDozy, 0x4, &CodiceDozy, "Detected an attempt to enable Fly Cheat", "Inherit Fly cheat mode",
     "Allow fly cheat"},
    {"GUNS", 2, GuardiaGuns, 0x20, &CodiceGuns, "Detected an attempt to enable unlimited medipacks cheat",
     "Inherit unlimited medipacks cheat mode", "Allow unlimited medipacks cheat"},
    {"HELP", 2, GuardiaHelp, 0x40, &CodiceHelp, "Detected an attempt to enable skip level cheat",
     "Inherit Skip Level cheat mode", "Allow skip level cheat"},
    {"WEAPONS", 3, GuardiaWeapons, 0x80, &CodiceWeapons, "Detected an attempt to enable All weapons cheat",
     "Inherit WEAPONS cheat mode", "Allow all weapons cheat"},
};

void AggiungiTastoCatturato(std::string& lettera) { AggiungiTastoCatturato(lettera, ClockTick()); }

void AggiungiTastoCatturato(std::string& lettera, uint32_t tick) {
    // A word already found waits for the guardian: a later one must not
    // take its place.
    if (!TruccoRilevato.empty() || TruccoInAzione || lettera.empty()) return;
    // A letter of the hook, taken late, may be a moment older than one the
    // inventory's poll took before it: the pause is the distance either way.
    const uint32_t avanti = tick - TickUltimoTasto;
    // Unsigned subtraction wraps: a tick of 1000 after a last tick of 1500 gives 0xFFFFFE0C, past
    // half the range, so the letter counts as older and its distance becomes 0u - avanti = 500.
    const bool piuNuova = avanti < 0x80000000u;
    // A gap over PausaMassimaTasti starts a new word: a last letter at tick 10000 and this one at
    // 12500 give 2500 > 2000, so the buffer is emptied first.
    if (!TastiCatturati.empty() && (piuNuova ? avanti : 0u - avanti) > PausaMassimaTasti) TastiCatturati.clear();
    // An older letter never moves the last tick back, so later gaps are still measured from the
    // newest letter; an empty buffer takes the tick in any case.
    if (piuNuova || TastiCatturati.empty()) TickUltimoTasto = tick;
    const std::string nuova = MaiuscoloAscii(lettera.substr(0, 1));
    // A letter equal, ignoring case, to the last one kept is dropped, so repeats of one letter
    // count once.
    if (!TastiCatturati.empty() && MaiuscoloAscii(TastiCatturati.substr(TastiCatturati.size() - 1)) == nuova) return;
    TastiCatturati += lettera.substr(0, 1);
    // Only the last 7 letters stay, and an eighth pushes out the oldest; this still holds WEAPONS,
    // the longest watched word.
    if (TastiCatturati.size() > MaxTastiCatturati)
        TastiCatturati.erase(0, TastiCatturati.size() - MaxTastiCatturati);
    ControllaTastiGuardian();
}

void ControllaTastiGuardian() {
    StampaLog("Last captured keys by guardian: \"" + TastiCatturati + "\"");
    // With NoInheritCheat set, no word is tested at all.
    if (HaBit(StatoGioco, NoInheritCheat)) return;
    for (const TruccoGuardian& t : TrucchiGuardian) {
        if (!HaBit(StatoGioco, t.Guardia)) continue;
        if (t.Soglia > 0) {
            // Threshold words go to the looser test, and the loop goes on to the later words
            // either way.
            VerificaTruccoTasti(t.Parola, t.Soglia);
            continue;
        }
        const std::string parola = t.Parola;
        // The buffer keeps the case as typed, so only its tail is uppercased before the
        // comparison; the first matching word in table order wins.
        if (TastiCatturati.size() >= parola.size() &&
            MaiuscoloAscii(TastiCatturati.substr(TastiCatturati.size() - parola.size())) == parola) {
            TruccoRilevato = parola;
            return;
        }
    }
}

// Counts the letters of the word found anywhere in the buffer, in any order. Example: buffer
// "xgun", word GUNS, soglia 2: G is found (1), then U is found (2), which reaches the threshold.
void VerificaTruccoTasti(const std::string& parola, int32_t soglia) {
    const std::string tasti = MaiuscoloAscii(TastiCatturati);
    int32_t trovate = 0;
    for (char c : MaiuscoloAscii(parola)) {
        if (tasti.find(c) == std::string::npos) continue;
        if (++trovate < soglia) continue;
        StampaLog("Detected cheat '" + parola + "' (Fast control for inventory)");
        TruccoRilevato = parola;
        return;
    }
}

bool CatturaTastoHook(uint32_t messaggio, uint32_t tasto) { return CatturaTastoHook(messaggio, tasto, ClockTick()); }

// The tick is given explicitly so tests can drive the pause rule without the clock.
bool CatturaTastoHook(uint32_t messaggio, uint32_t tasto, uint32_t tick) {
    if (!TruccoRilevato.empty() || TruccoInAzione) return false;
    // While the logger is in its inventory or hang phases, the hooks take no letters.
    if (LoggerAttivo() && (HaFase(StrutturaLogger.Fasi, LoggerFase::Inventory) ||
                           HaFase(StrutturaLogger.Fasi, LoggerFase::HangGame)))
        return false;
    if (messaggio != MessaggioTastoGiu) return false;
    // Before the run sets them to -1 they hold 0, which is no window either.
    auto aperta = [](int32_t finestra) { return finestra != -1 && finestra != 0; };
    if (aperta(FinestraSplash) || aperta(FinestraMediaTitoli)) return false;
    // Virtual-key codes for A to Z equal the uppercase ASCII letters; any other key is refused,
    // and false tells the hook nothing was taken.
    if (tasto < 'A' || tasto > 'Z') return false;
    std::string lettera(1, static_cast<char>(tasto));
    AggiungiTastoCatturato(lettera, tick);
    return true;
}

void AzzeraCatturaTasti() {
    TastiCatturati.clear();
    TruccoRilevato.clear();
    TruccoInAzione = false;
    TickUltimoTasto = 0;
    // The codes go back to -1, so no media is tied to a word until it is set again.
    CodiceDozy = CodiceGuns = CodiceHelp = CodiceWeapons = -1;
}
