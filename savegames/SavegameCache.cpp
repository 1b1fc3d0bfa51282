/*
 * Keeps an in-memory copy of the game folder's savegame slots. The copy is refreshed from disk at
 * most once per interval, edited in place by the program, and written back either entry by entry
 * or as the whole folder. Lookups go by case-insensitive path through IndiceSavegameCache, and
 * readers such as LeggiSavegameCache, UltimoSavegame and LivelloSavegame refresh first and fall
 * back to the disk when a slot is missing. Entries marked ModificataDaSistema hold edits not yet
 * on disk, which ScriviCacheSavegame(false) writes alone, while a whole write first keeps in the
 * backup folder any slot content no cached image matches. While the slots are normalised a refresh
 * is refused, since they hold copies of one savegame.
 */
#include "savegames/SavegameCache.h"

#include "core/FileUtils.h"
#include "core/MediaLog.h"
#include "core/SharedState.h"
#include "core/TextUtils.h"
#include "runservices/LoggerClient.h"
#include "platform/Clock.h"
#include "savegames/EquipCommands.h"
#include "savegames/OffsetValues.h"
#include "savegames/PrivateVariables.h"
#include "savegames/SavegameBackup.h"
#include "savegames/SavegameFile.h"

// The live cache: the first Count entries of Entries are in use, and each refresh resets the rest
// to empty.
SavegameCache CacheSavegame;
// Set by each completed refresh and never cleared in this file.
bool CacheAggiornata = false;

namespace {

// The slot holds one of the cached images, as the writers put it on disk
// (with its checksum): nothing of it would be lost.
bool ImmagineDelCache(const SavegameBin& dati) {
    // A match counts either as stored or with the checksum byte recomputed, since a writer puts
    // the image on disk with that byte set; images shorter than DimensioneSavegame are compared
    // only as stored.
    for (int32_t i = 0; i < CacheSavegame.Count; ++i) {
        SavegameBin immagine = CacheSavegame.Entries[static_cast<size_t>(i)].Bytes;
        if (immagine == dati) return true;
        if (immagine.size() < static_cast<size_t>(DimensioneSavegame)) continue;
        immagine[OffsetChecksumSavegame] = static_cast<char>(ChecksumSavegame(immagine));
        if (immagine == dati) return true;
    }
    return false;
}

// What a slot holds that none of the cached images is (a save the player
// made while they were held) is kept in the backup folder under a numbered
// name, and said, before the cache writes over it or deletes it. False, with
// an error line ending in <altrimenti>, when it could not be kept.
bool ConservaSeNuovo(const std::string& slot, const SavegameBin& dati, const std::string& altrimenti) {
    // Content equal to a cached image needs no copy, since the cache can write it again.
    if (ImmagineDelCache(dati)) return true;
    std::string copia;
    if (!ConservaImmagineInCartella(dati, NomeFileDaPercorso(slot), CartellaOldSavegames(), copia)) {
        StampaLog("ERROR: cannot keep " + slot + " in " + CartellaOldSavegames() + altrimenti, true);
        return false;
    }
    // Logs only when the keep returned a name for the copy.
    if (!copia.empty()) StampaLog("Kept " + NomeFileDaPercorso(slot) + " of the game folder as " + copia);
    return true;
}

// A slot the cache lacks (a save made while a backup was held) goes only
// once its bytes are kept in the backup folder. False, the slot left, when it
// cannot be kept or deleted.
bool TogliSlot(const std::string& slot) {
    SavegameBin dati;
    // Reads at most 16 MiB; a slot that cannot be read stays in place rather than being deleted
    // unseen.
    if (!LeggiFileIntero(slot, dati, 16 * 1024 * 1024)) {
        StampaLog("ERROR: cannot read " + slot + ": it is not deleted", true);
        return false;
    }
    if (!ConservaSeNuovo(slot, dati, ": it is not deleted")) return false;
    // Deletes with retries up to AttesaSavegameInUso, since the game may still hold the file.
    if (CancellaAttendendo(slot, AttesaSavegameInUso, PassoSavegameInUso) != EsitoFile::Fatto) {
        StampaLog("ERROR: cannot delete " + slot, true);
        return false;
    }
    return true;
}

// A cached image over its slot, when the cache must become the folder: what
// the slot held is kept first unless it is one of the cached images, also
// when the game saved into it between the look and the write.
bool ScriviSlotConservando(SavegameCacheEntry& voce) {
    // What the slot held before the write, compared below with what the write actually replaces.
    SavegameBin ora;
    bool letto = false;
    // The game holds a slot a moment after it loaded or saved it.
    for (uint32_t atteso = 0; EsisteFile(voce.Path) && !(letto = LeggiFileIntero(voce.Path, ora, 16 * 1024 * 1024));
         atteso += PassoSavegameInUso) {
        // Gives up after AttesaSavegameInUso of waiting in PassoSavegameInUso steps; a missing
        // slot skips the loop with letto false, so nothing is kept.
        if (atteso >= AttesaSavegameInUso) {
            StampaLog("ERROR: cannot read " + voce.Path + ": it is not written over", true);
            return false;
        }
        ClockRiposaRispondendo(PassoSavegameInUso);
    }
    if (letto && !ConservaSeNuovo(voce.Path, ora, ": it is not written over")) return false;
    // The callback sees the bytes the write replaces; if they differ from ora, the game saved in
    // between, and that content is kept as well, with the error line naming the backup copy when
    // it cannot be.
    return SalvaSavegameBin(voce.Path, voce.Bytes, false, [&](const SavegameBin& sostituito) {
        return sostituito == ora || ConservaSeNuovo(voce.Path, sostituito, ": it stays as " + PercorsoBackup(voce.Path));
    });
}

}  // namespace

// Case-insensitive match on the whole path; -1 when no entry in use has it.
int32_t IndiceSavegameCache(const SavegameCache& cache, const std::string& percorso) {
    for (int32_t i = 0; i < cache.Count; ++i)
        if (UgualeSenzaCaso(cache.Entries[static_cast<size_t>(i)].Path, percorso)) return i;
    return -1;
}

// Picks the entry with the highest savegame number above zero, the first winning a tie: numbers 3,
// 7, 7 give index 1. -1 when the cache is empty or no number is positive.
int32_t IndiceSavegamePiuRecente(const SavegameCache& cache) {
    int32_t indice = -1;
    int32_t massimo = 0;
    std::string titolo;
    for (int32_t i = 0; i < cache.Count; ++i) {
        const int32_t numero = LeggiNumeroTitoloSavegame(cache.Entries[static_cast<size_t>(i)].Bytes, titolo);
        if (numero > massimo) {
            massimo = numero;
            indice = i;
        }
    }
    return indice;
}

void AggiornaCacheSavegame(int32_t intervallo) {
    // With the logger active, a refresh happens only when requested, and then at once whatever the
    // interval.
    if (LoggerAttivo()) {
        LeggiLogger();
        if (!AggiornaCacheRichiesto) return;
        intervallo = 0;
    }
    if (HaBit(StatoSequenza, SavegameNormalizzati)) {
        // The slots hold copies of one savegame; the cache keeps the real ones.
        if (LogAbilitato)
            StampaLog("WARNING: required to update savegame cache while savegames are normalized. Refused the updating");
        return;
    }
    // The unsigned difference keeps the age right across a tick wraparound: last update at 5000,
    // now 5600 and interval 1000 return without reading.
    if (intervallo > 0 && ClockTick() - CacheSavegame.LastUpdateTick < static_cast<uint32_t>(intervallo)) return;
    StampaLog("Update savegame cache");
    int32_t conteggio = 0;
    const std::vector<std::string> elenco = ElencoSavegameCartella(Trim(CartellaTrle), conteggio);
    // Slots beyond MaxSavegameCache are left out of the cache.
    CacheSavegame.Count = std::min(conteggio, MaxSavegameCache);
    for (int32_t i = 0; i < CacheSavegame.Count; ++i) {
        SavegameCacheEntry& voce = CacheSavegame.Entries[static_cast<size_t>(i)];
        voce.Path = elenco[static_cast<size_t>(i)];
        voce.Bytes.clear();
        voce.ModificataDaSistema = false;
        // A slot that fails to load stays in the cache with empty bytes.
        CaricaSavegameBin(voce.Path, voce.Bytes);
    }
    // Unused entries are reset so nothing of a previous, longer listing lingers.
    for (size_t i = static_cast<size_t>(CacheSavegame.Count); i < CacheSavegame.Entries.size(); ++i)
        CacheSavegame.Entries[i] = SavegameCacheEntry{};
    CacheSavegame.LastUpdateTick = ClockTick();
    AggiornaCacheRichiesto = false;
    SetVariablesSaved();
    CacheAggiornata = true;
}

// Replaces or appends the image for percorso; suDisco false marks the entry for
// ScriviCacheSavegame(false). False, with the cache unchanged, when a new path finds the cache
// full.
bool InserisciSavegameCache(const std::string& percorso, const SavegameBin& immagine, bool suDisco) {
    int32_t i = IndiceSavegameCache(CacheSavegame, percorso);
    if (i >= 0) {
        if (LogAbilitato) StampaLog("Update savegame " + percorso + " in savegame cache");
    } else {
        if (LogAbilitato) StampaLog("Add new savegame " + percorso + " in savegame cache");
        if (CacheSavegame.Count >= MaxSavegameCache) {
            StampaLog("ERROR: savegame cache full: not added " + percorso, true);
            return false;
        }
        i = CacheSavegame.Count++;
        CacheSavegame.Entries[static_cast<size_t>(i)].Path = percorso;
    }
    SavegameCacheEntry& voce = CacheSavegame.Entries[static_cast<size_t>(i)];
    voce.Bytes = immagine;
    voce.ModificataDaSistema = !suDisco;
    CacheSavegame.LastUpdateTick = ClockTick();
    return true;
}

bool LeggiSavegameCache(const std::string& percorso, SavegameBin& immagine) {
    // Refreshes first when the cache is over 1000 ticks old; a path still missing is logged as an
    // error and read from disk.
    AggiornaCacheSavegame(1000);
    const int32_t i = IndiceSavegameCache(CacheSavegame, percorso);
    if (i >= 0) {
        immagine = CacheSavegame.Entries[static_cast<size_t>(i)].Bytes;
        return true;
    }
    StampaLog("ERROR: not found savegame " + percorso + " in savegame cache", true);
    return CaricaSavegameBin(percorso, immagine);
}

bool SalvaSavegameDaCache(const std::string& percorso) {
    const int32_t i = IndiceSavegameCache(CacheSavegame, percorso);
    if (i < 0) {
        StampaLog("ERROR: not found in cache savegame: " + percorso, true);
        return false;
    }
    SavegameCacheEntry& voce = CacheSavegame.Entries[static_cast<size_t>(i)];
    // The last-update tick moves even when the write fails, and the mark stays.
    const bool ok = SalvaSavegameBin(voce.Path, voce.Bytes, false);
    if (ok) voce.ModificataDaSistema = false;
    CacheSavegame.LastUpdateTick = ClockTick();
    return ok;
}

// True only for a cached slot holding an edit not yet written.
bool SavegameCambiatoInCache(const std::string& percorso) {
    const int32_t i = IndiceSavegameCache(CacheSavegame, percorso);
    return i >= 0 && CacheSavegame.Entries[static_cast<size_t>(i)].ModificataDaSistema;
}

// intera rewrites every entry, keeping any unmatched slot content first, and removes slots the
// cache lacks; otherwise only marked entries are written plainly. False if any step failed.
bool ScriviCacheSavegame(bool intera) {
    StampaLog("Write savegames from cache to trle folder");
    bool ok = true;
    // The cached images first, so that a failure in between never leaves a
    // slot without its savegame.
    for (int32_t i = 0; i < CacheSavegame.Count; ++i) {
        SavegameCacheEntry& voce = CacheSavegame.Entries[static_cast<size_t>(i)];
        if (!intera && !voce.ModificataDaSistema) continue;
        if (intera ? ScriviSlotConservando(voce) : SalvaSavegameBin(voce.Path, voce.Bytes, false))
            voce.ModificataDaSistema = false;
        else
            ok = false;
    }
    // Stray slots go only after every cached image went down and only with a game folder set, so a
    // failed write never leaves fewer savegames.
    if (intera && ok && !Trim(CartellaTrle).empty()) {
        for (int32_t n = 0; n < NumSlotSavegame; ++n) {
            const std::string slot = PercorsoSavegame(n);
            if (IndiceSavegameCache(CacheSavegame, slot) < 0 && EsisteFile(slot) && !TogliSlot(slot)) ok = false;
        }
    }
    CacheSavegame.LastUpdateTick = ClockTick();
    return ok;
}

// Returns the newest cached savegame's path, number and description. An empty cache gives number
// -1 and the text <NO SAVEGAMES>; numbers all zero or below give number 0, empty text and an empty
// path.
std::string UltimoSavegame(int32_t& numero, std::string& descrizione, bool forzaAggiornamento) {
    AggiornaCacheSavegame(forzaAggiornamento ? 0 : 1000);
    if (CacheSavegame.Count == 0) {
        numero = -1;
        descrizione = "<NO SAVEGAMES>";
        return std::string();
    }
    const int32_t i = IndiceSavegamePiuRecente(CacheSavegame);
    if (i < 0) {
        numero = 0;
        descrizione.clear();
        return std::string();
    }
    const SavegameCacheEntry& voce = CacheSavegame.Entries[static_cast<size_t>(i)];
    std::string titolo;
    numero = LeggiNumeroTitoloSavegame(voce.Bytes, titolo);
    descrizione = DescrizioneSavegameBin(voce.Path, voce.Bytes);
    return voce.Path;
}

// With a savegame present it returns that one. Otherwise it returns true with an empty path when
// some command would still act, the first slot for a whole restore, and false only when every
// record is a condition or a level-variable command.
bool TrovaSavegameEquip(std::string& percorso, int32_t& numero, bool& primoSlot, std::string& descrizione) {
    primoSlot = false;
    percorso = UltimoSavegame(numero, descrizione, false);
    if (!percorso.empty()) return true;
    const IntestazioneEquipment& h = EquipmentHeader;
    // Stops at TotRecords or at the records actually present, whichever is fewer.
    for (int32_t i = 0; i < h.TotRecords && static_cast<size_t>(i) < h.Records.size(); ++i) {
        const EquipCommand& r = h.Records[static_cast<size_t>(i)];
        switch (r.CommandType) {
            case StandardCommand:
                // Only the level variables live outside the savegame.
                if (r.Offset >= PrimoCodiceVariabile && r.Offset <= UltimoCodiceVariabile) continue;
                return true;
            case IsMediaEnabled:
            case IsLastInputTextEqualTo:
            case IsComputerLanguageEqual: continue;
            case RestoreFile:
                // Only a whole restore makes a savegame where there was none.
                if (r.RestoreFlags == RipristinaTutto) {
                    primoSlot = true;
                    percorso = PercorsoSavegame(0);
                }
                return true;
            default: return true;
        }
    }
    return false;
}

// Reads one byte at OffsetCdSavegame. A cache miss forces a refresh but then reads the slot
// straight from disk; -1 when the file is missing, unreadable or too short.
int32_t TrovaCdForSavegame(const std::string& percorso) {
    int32_t i = IndiceSavegameCache(CacheSavegame, percorso);
    if (i >= 0) return LeggiValore(CacheSavegame.Entries[static_cast<size_t>(i)].Bytes, OffsetCdSavegame, 1);
    StampaLog("ERROR: not found savegame " + percorso + " in savegame cache", true);
    AggiornaCacheSavegame(0);
    SavegameBin dati;
    if (!EsisteFile(percorso) || !LeggiFileIntero(percorso, dati, 16 * 1024 * 1024) ||
        dati.size() <= OffsetCdSavegame) {
        StampaLog("ERROR in TrovaCdForSavegame: not found savegame: " + percorso, true);
        return -1;
    }
    return LeggiValore(dati, OffsetCdSavegame, 1);
}

int32_t LivelloSavegame(const std::string& percorso) {
    int32_t livello = 255;
    bool trovato = false;
    if (IsPathSavegame(percorso, false)) {
        AggiornaCacheSavegame(1000);
        int32_t i = IndiceSavegameCache(CacheSavegame, percorso);
        if (i < 0) {
            StampaLog("ERROR: not found savegame: " + percorso + " in savegame cache", true);
            // Set so the forced refresh also runs while the logger is active, where
            // AggiornaCacheSavegame otherwise returns unless a refresh was requested.
            AggiornaCacheRichiesto = true;
            AggiornaCacheSavegame(0);
            i = IndiceSavegameCache(CacheSavegame, percorso);
        }
        if (i >= 0) {
            livello = LeggiValore(CacheSavegame.Entries[static_cast<size_t>(i)].Bytes, OffsetLivelloSavegame, 1);
            trovato = true;
        }
    }
    // A path that is not a slot, or a slot still missing after the refresh, is read from disk.
    if (!trovato) {
        SavegameBin dati;
        if (CaricaSavegameBin(percorso, dati) && dati.size() > OffsetLivelloSavegame)
            livello = LeggiValore(dati, OffsetLivelloSavegame, 1);
    }
    // A level at or past NumLivelli, like one never found, gives 255.
    return livello < NumLivelli ? livello : 255;
}

// -1 when no savegame has a positive number; otherwise the level of the newest one.
int32_t LivelloUltimoSavegame() {
    int32_t numero = 0;
    std::string descrizione;
    const std::string percorso = UltimoSavegame(numero, descrizione);
    if (percorso.empty()) {
        StampaLog("ERROR: No savegame in trle folder", true);
        return -1;
    }
    return LivelloSavegame(percorso);
}
