#include "input/CheatGuardian.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "core/FileUtils.h"
#include "core/MediaLog.h"
#include "core/SharedState.h"
#include "core/TextUtils.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "runservices/CheatCapture.h"
#include "runservices/GameWindow.h"
#include "runservices/KeyboardHook.h"
#include "runservices/RunHooks.h"
#include "runservices/RunState.h"
#include "savegames/SavegameCache.h"
#include "savegames/SavegameValues.h"

namespace {

constexpr int32_t OffsetMedipack = 400;
constexpr int32_t OffsetMunizioni = 408;

// The author's media, unless an alert or a splash holds the screen.
void AvvisaGiocatore(int32_t codice) {
    if (codice == -1) return;
    if (!HaBit(ModificheAvvio, AlertInCorso) && !HaBit(ModificheAvvio, SplashAttivo)) {
        StampaLog("Perform media to notify player");
        bool errore = false;
        Ganci.EseguiMediaCode(codice, errore);
    } else {
        StampaLog("WARNING: it's impossible to show media code " + std::to_string(codice) +
                  " because a media or splash alert is in progress");
    }
}

// The author's media, then the game closes; the capture starts over. The
// media asks the game's progress, which comes back to the guardian: the
// cheat is acted on once, and nothing typed meanwhile counts.
void ChiudiPerTrucco(int32_t codice) {
    struct InAzione {
        InAzione() { TruccoInAzione = true; }
        ~InAzione() { TruccoInAzione = false; }
    } inAzione;
    TastiCatturati.clear();
    AvvisaGiocatore(codice);
    ChiudiGioco();
    // What the hook saw meanwhile is taken while the action holds the
    // capture, which drops it; left for later it would be a word again.
    RaccogliTastiHook();
    TruccoRilevato.clear();
    TastiCatturati.clear();
}

// The trace a check looks for in a savegame's bytes.
using Traccia = bool (*)(const SavegameBin& immagine);

// The watches a trace counts for only while they are on; the editor's mark
// always counts.
bool Medipack(const SavegameBin& immagine) {
    return HaBit(StatoGioco, GuardiaGuns) && LeggiValore(immagine, OffsetMedipack, 2) == -1;
}
bool Munizioni(const SavegameBin& immagine) {
    return HaBit(StatoGioco, GuardiaWeapons) && LeggiValore(immagine, OffsetMunizioni, 2) == -1;
}
bool Editor(const SavegameBin& immagine) { return LeggiValore(immagine, OffsetMarcaEditor, 1) != 0; }

bool ConTraccia(const SavegameBin& immagine) { return Medipack(immagine) || Munizioni(immagine) || Editor(immagine); }

// What RilevaTrucchi acts on at all; the savegames only when no watched
// word was typed.
bool TrucchiSorvegliati() { return !HaBit(StatoGioco, NoInheritCheat) && !TruccoInAzione; }
bool SavegameSorvegliati() { return TrucchiSorvegliati() && HaBit(StatoGioco, ControlloTrucchiSavegame); }

// The savegames as the check reads them.
void AggiornaPerControllo() { AggiornaCacheSavegame(2000); }

// The images with a trace the last check left where they were for good (a
// removal the system refused, or saved again without the trace after the
// cache read it): the tick does nothing more for them until they change. A
// slot only held by the game past the bound is tried again.
struct TracciaRimasta {
    std::string percorso;
    SavegameBin immagine;
};
std::vector<TracciaRimasta> TracceRimaste;

bool Rimasta(const SavegameCacheEntry& voce) {
    for (const TracciaRimasta& t : TracceRimaste)
        if (t.percorso == voce.Path && t.immagine == voce.Bytes) return true;
    return false;
}

// True when the file is gone: removed now, or already by an earlier check.
// The cache's bytes may be older than a save the player has made since in
// that slot: the file is read and tested again right before it goes, and a
// slot saved again without the trace is kept. The game holds a slot for a
// moment while it saves or loads it: the reading or the deletion refused
// for that is tried again, a bounded time. <lasciato>: kept for good (saved
// again without the trace, or a removal the system refuses), not only held
// by the game past the bound, which the next check tries again.
bool RimuoviSavegame(const std::string& percorso, Traccia traccia, bool& lasciato) {
    lasciato = false;
    const uint32_t inizio = ClockTick();
    bool detto = false;
    for (;;) {
        const uint32_t passo = ClockTick();
        SavegameBin attuale;
        EsitoFile esito = EsitoFile::InUso;
        if (LeggiFileIntero(percorso, attuale, 16 * 1024 * 1024)) {
            if (!traccia(attuale)) {
                StampaLog("WARNING: " + DescrizioneSavegameBin(percorso, attuale) +
                          " was saved again without it: not removed");
                lasciato = true;
                return false;
            }
            esito = CancellaFileEsito(percorso);
        } else if (!EsisteFile(percorso)) {
            return true;
        }
        if (esito == EsitoFile::Fatto) return true;
        if (esito == EsitoFile::Fallito) {
            StampaLog("ERROR: cannot remove savegame " + percorso, true);
            lasciato = true;
            return false;
        }
        // The wait holds the tick, and with it the log's next line: what it
        // waits for is written out now.
        if (!detto) {
            detto = true;
            StampaLog("Savegame in use by the game: wait for it: " + percorso);
            if (LogAbilitato) ScriviBufferLog(true);
        }
        if (ClockTick() - inizio >= AttesaSavegameOccupato) {
            StampaLog("WARNING: savegame still in use by the game after " + std::to_string(AttesaSavegameOccupato) +
                      " ms: not removed " + percorso);
            return false;
        }
        DoEvents();
        ClockSleep(ClockRestoAttesa(passo, PassoAttesaSavegame));
    }
}

bool NumeroEstensione(const std::string& percorso, int32_t& numero) {
    const std::string estensione = EstensioneFile(NomeFileDaPercorso(percorso));
    const std::string cifre = estensione.empty() ? std::string() : estensione.substr(1);
    numero = 0;
    if (cifre.empty() || cifre.size() > 9 || cifre.find_first_not_of("0123456789") != std::string::npos) return false;
    numero = std::stoi(cifre);
    return true;
}

// The watched words the typed one is.
std::vector<const TruccoGuardian*> TrucchiColti() {
    const std::string trovato = MaiuscoloAscii(TruccoRilevato);
    std::vector<const TruccoGuardian*> colti;
    for (const TruccoGuardian& t : TrucchiGuardian)
        if (HaBit(StatoGioco, t.Guardia) && trovato == t.Parola) colti.push_back(&t);
    return colti;
}

}  // namespace

bool TruccoDaColpire() {
    RaccogliTastiHook();
    if (!TrucchiSorvegliati()) return false;
    return !TrucchiColti().empty();
}

bool TracciaDaColpire() {
    try {
        if (!SavegameSorvegliati()) return false;
        AggiornaPerControllo();
        const int32_t quanti = std::min(CacheSavegame.Count, MaxSavegameCache);
        for (int32_t i = 0; i < quanti; ++i) {
            const SavegameCacheEntry& voce = CacheSavegame.Entries[static_cast<size_t>(i)];
            if (ConTraccia(voce.Bytes) && !Rimasta(voce)) return true;
        }
        return false;
    } catch (const std::exception& e) {
        StampaLog(std::string("ERROR in TracciaDaColpire() : ") + e.what(), true);
        return false;
    }
}

int32_t EstensioneSavegame(const std::string& percorso) {
    int32_t numero = 0;
    if (!NumeroEstensione(percorso, numero))
        StampaLog("WARNING: not numeric extension for savegame: " + percorso);
    return numero;
}

bool RilevaTrucchi() {
    try {
        // What the hook saw meanwhile, however long the run was busy.
        RaccogliTastiHook();
        if (!TrucchiSorvegliati()) return true;
        bool colto = false;
        int32_t codice = -1;
        for (const TruccoGuardian* t : TrucchiColti()) {
            StampaLog(t->RigaRilevato);
            codice = *t->Codice;
            colto = true;
        }
        if (!colto) {
            // A word of a watch lifted since it was typed would block the
            // capture for the rest of the run.
            TruccoRilevato.clear();
            if (SavegameSorvegliati() && ParseSavegameXCheats()) return false;
            return true;
        }
        ChiudiPerTrucco(codice);
        return false;
    } catch (const std::exception& e) {
        StampaLog(std::string("ERROR in RilevaTrucchi() : ") + e.what(), true);
        return true;
    }
}

bool ParseSavegameXCheats() {
    try {
        AggiornaPerControllo();
        int32_t codice = -1;
        int32_t rimossi = 0;
        // The images stay as read: the refresh after a deletion must not
        // move the entries under the walk.
        const SavegameCache cache = CacheSavegame;
        TracceRimaste.clear();
        const int32_t quanti = cache.Count < MaxSavegameCache ? cache.Count : MaxSavegameCache;
        for (int32_t i = 0; i < quanti; ++i) {
            const SavegameCacheEntry& voce = cache.Entries[static_cast<size_t>(i)];
            EstensioneSavegame(voce.Path);
            bool tolto = false;
            auto rileva = [&](const char* testo, Traccia traccia, int32_t codiceControllo) {
                if (!traccia(voce.Bytes)) return;
                StampaLog("Detected " + DescrizioneSavegameBin(voce.Path, voce.Bytes) + testo);
                bool lasciato = false;
                if (!RimuoviSavegame(voce.Path, traccia, lasciato)) {
                    if (lasciato && !Rimasta(voce)) TracceRimaste.push_back({voce.Path, voce.Bytes});
                    return;
                }
                if (!tolto) ++rimossi;
                tolto = true;
                codice = codiceControllo;
            };
            rileva(" with unlimited medipacks: remove it", Medipack, CodiceGuns);
            if (!tolto) rileva(" with unlimited ammo: remove it", Munizioni, CodiceWeapons);
            rileva(" alterated by savegame editor: remove it", Editor, CodiceWeapons != -1 ? CodiceWeapons : codice);
        }
        if (rimossi == 0) return false;
        AggiornaCacheRichiesto = true;
        AggiornaCacheSavegame(0);
        ChiudiPerTrucco(codice);
        return true;
    } catch (const std::exception& e) {
        StampaLog(std::string("ERROR in ParseSavegameXCheats() : ") + e.what(), true);
        return false;
    }
}
