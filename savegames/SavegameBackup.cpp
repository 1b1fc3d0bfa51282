#include "savegames/SavegameBackup.h"

#include <vector>

#include "core/FileUtils.h"
#include "core/MediaLog.h"
#include "core/PathNames.h"
#include "core/SharedState.h"
#include "core/SystemUtils.h"
#include "core/TextUtils.h"
#include "runservices/RunState.h"
#include "platform/Clock.h"
#include "savegames/SavegameFile.h"

SavegameCache SavegameCacheBackup;
SavegameCache SavegameCacheBloccata;

namespace {

// Written into the backup folder while the slots hold a normalised
// savegame or a backup is held: a run that ends in between leaves it, and
// the next start puts the savegames of the backup folder back, however many
// slots were written. While it is there the backup folder already holds
// what the slots must go back to, and nothing overwrites it.
// It holds "1" while a backup is held or the slots are normalised: all the
// slots hold then is the media's, and all goes back. A restore that could
// not finish writes it anew as "2": from then on a save in a slot is the
// player's own, and no repair sends it back.
std::string FileNormalizzazione() { return NellaCartella(CartellaOldSavegames(), "Normalized.txt"); }
const char MarcaInCorso[] = "1";
const char MarcaDovuta[] = "2";

// This run left the mark: its end puts the slots back, with the game closed.
bool MarcaDiQuestaRun = false;

// What a repair kept and where, for the box that tells the player. At the
// end of the run it waits for the box's own step, so that a repair done
// again after an interruption still lists what the first pass kept.
std::vector<std::string> Conservati;

void Conserva(const std::string& riga) {
    for (const std::string& r : Conservati)
        if (r == riga) return;
    Conservati.push_back(riga);
}

void MostraConservati(const std::string& inizio) {
    if (Conservati.empty()) return;
    std::string testo = inizio;
    for (const std::string& riga : Conservati) testo += "\r\n" + riga;
    Conservati.clear();
    Messaggio(testo, StileAttenzione);
}

// The program's writes into the slots must not look like saves of the game
// made after the mark: they carry the time of the savegame they write, and a
// new slot one safely before the mark (a disk may keep times to 2 s only).
constexpr uint64_t PrimaDellaMarca = 10 * 10000000ULL;
void TempoSlotDallaMarca() {
    uint64_t marca = 0;
    if (UltimaScritturaFile(FileNormalizzazione(), marca) && marca > PrimaDellaMarca)
        TempoSlotComeSalvati(Trim(CartellaTrle), marca - PrimaDellaMarca);
}

bool ScriviMarca(const char* testo) {
    if (!RiscriviConBackup(FileNormalizzazione(), testo)) return false;
    CancellaFile(PercorsoBackup(FileNormalizzazione()));
    return true;
}

bool ScriviMarcaNormalizzazione() {
    if (EsisteFile(FileNormalizzazione())) return true;
    return ScriviMarca(MarcaInCorso);
}

// A restore of an earlier backup could not finish and waits for the game to close.
bool RipristinoDovuto() {
    std::string testo;
    return !Trim(CartellaTrle).empty() && LeggiFileIntero(FileNormalizzazione(), testo, 64) &&
           Trim(testo) == MarcaDovuta;
}

// The restore could not put every slot back: it is done again once the game
// is closed, and what the game saves from now on stays.
void SegnaRipristinoDovuto() {
    MarcaDiQuestaRun = true;
    if (ScriviMarca(MarcaDovuta)) {
        TempoSlotDallaMarca();
        StampaLog("ERROR: the savegames of the backup are not all back: they go back when the game is closed, and "
                  "the saves made from now on stay",
                  true);
    } else
        StampaLog("ERROR: cannot write " + FileNormalizzazione() +
                      ": the savegames of the backup are not all back, and they go back at the next start",
                  true);
}

bool UgualiSalvoChecksum(const SavegameBin& a, const SavegameBin& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && i != static_cast<size_t>(OffsetChecksumSavegame)) return false;
    return true;
}

// What a slot holds goes into the backup folder under a numbered name
// before the repair overwrites or deletes it: the game may have saved there
// since the mark was left. Bytes the backup folder holds under a slot's name
// are not copied again: the repair puts exactly those back into the slots.
// A numbered copy already there (a restore cut short had kept it) is named
// to the player all the same: the slot loses the save now.
bool ConservaSlot(const std::string& slot) {
    SavegameBin dati, altro;
    const bool letto = LeggiFileIntero(slot, dati, 16 * 1024 * 1024);
    if (letto) {
        for (int32_t n = 0; n < NumSlotSavegame; ++n)
            if (LeggiFileIntero(NellaCartella(CartellaOldSavegames(), "savegame." + std::to_string(n)), altro,
                                16 * 1024 * 1024) &&
                altro == dati)
                return true;
    }
    std::string copia;
    if (!ConservaSavegameInCartella(slot, CartellaOldSavegames(), copia)) return false;
    if (!copia.empty())
        StampaLog("Kept " + NomeFileDaPercorso(slot) + " of the game folder as " + copia);
    else if (letto)
        copia = CopiaConservata(dati, NomeFileDaPercorso(slot), CartellaOldSavegames());
    if (!copia.empty()) Conserva(NomeFileDaPercorso(copia) + ": what " + NomeFileDaPercorso(slot) + " held");
    return true;
}

// The slots the game saved into after a restore could not finish: written
// since the mark, and neither one of the backup's savegames nor a copy that
// another slot holds too (a normalisation writes one savegame into them
// all). A slot written since that cannot be read counts as one.
std::vector<bool> SalvatiDopoLaMarca(const std::string& old, const std::string& trle) {
    std::vector<bool> nuovi(NumSlotSavegame, false);
    uint64_t marca = 0;
    if (!RipristinoDovuto() || !UltimaScritturaFile(FileNormalizzazione(), marca)) return nuovi;
    std::vector<SavegameBin> copie(NumSlotSavegame), slot(NumSlotSavegame);
    std::vector<bool> copiaLetta(NumSlotSavegame, false), slotLetto(NumSlotSavegame, false);
    for (int32_t n = 0; n < NumSlotSavegame; ++n) {
        const std::string nome = "savegame." + std::to_string(n);
        copiaLetta[n] = LeggiFileIntero(NellaCartella(old, nome), copie[n], 16 * 1024 * 1024);
        slotLetto[n] = LeggiFileIntero(NellaCartella(trle, nome), slot[n], 16 * 1024 * 1024);
    }
    for (int32_t n = 0; n < NumSlotSavegame; ++n) {
        uint64_t scritto = 0;
        if (!UltimaScritturaFile(NellaCartella(trle, "savegame." + std::to_string(n)), scritto) || scritto < marca)
            continue;
        bool copia = false;
        for (int32_t m = 0; slotLetto[n] && m < NumSlotSavegame && !copia; ++m)
            copia = (copiaLetta[m] && UgualiSalvoChecksum(slot[n], copie[m])) ||
                    (m != n && slotLetto[m] && UgualiSalvoChecksum(slot[n], slot[m]));
        nuovi[n] = !copia;
    }
    return nuovi;
}

// A slot saved after the mark stays; the backup's savegame of that slot,
// which the next start would write over, is kept under a numbered name.
bool LasciaSalvatiDopo(const std::string& old, const std::string& trle, const std::vector<bool>& nuovi,
                       std::string& fallito) {
    bool ok = true;
    for (int32_t n = 0; n < NumSlotSavegame; ++n) {
        if (!nuovi[n]) continue;
        const std::string nome = "savegame." + std::to_string(n);
        const std::string origine = NellaCartella(old, nome);
        SavegameBin dati;
        std::string copia;
        if (!EsisteFile(origine)) continue;
        if (!LeggiFileIntero(origine, dati, 16 * 1024 * 1024) ||
            !ConservaImmagineInCartella(dati, nome, old, copia)) {
            fallito = origine;
            ok = false;
            continue;
        }
        if (copia.empty()) continue;
        StampaLog("Kept " + nome + " of " + old + " as " + copia);
        Conserva(NomeFileDaPercorso(copia) + ": the savegame " + nome + " held before; " + nome +
                 " stays as you saved it");
    }
    return ok;
}

// Each slot the backup folder holds takes its copy, but those saved after
// the mark; False when one of them could not be kept or written.
bool RimettiSlotDaOld(const std::string& old, const std::string& trle, const std::vector<bool>& nuovi,
                      std::string& fallito) {
    bool ok = true;
    for (int32_t n = 0; n < NumSlotSavegame; ++n) {
        const std::string copia = NellaCartella(old, "savegame." + std::to_string(n));
        const std::string slot = NellaCartella(trle, "savegame." + std::to_string(n));
        SavegameBin dati, attuale;
        if (nuovi[n] || !EsisteFile(copia)) continue;
        if (!LeggiFileIntero(copia, dati, 16 * 1024 * 1024)) {
            fallito = copia;
            ok = false;
            continue;
        }
        if (EsisteFile(slot)) {
            if (LeggiFileIntero(slot, attuale, 16 * 1024 * 1024) && attuale == dati) continue;
            if (!ConservaSlot(slot)) {
                fallito = slot;
                ok = false;
                continue;
            }
        }
        if (!SalvaSavegameBin(slot, dati, true)) {
            fallito = slot;
            ok = false;
        }
    }
    return ok;
}

// The slot files become those of the backup folder. Each is replaced by its
// copy before the slots the backup lacks go, so that no moment leaves a
// slot without a whole savegame in one of the two folders; the mark stays
// until the end, so that a repair cut short is done again. After a restore
// that could not finish, what the game saved since stays. False when the
// repair could not finish; <avvio>: the start of a run, which then stops,
// and which shows what was kept at once.
bool RipristinaDaCartellaOld(bool avvio) {
    const std::string trle = Trim(CartellaTrle);
    const std::string old = CartellaOldSavegames();
    const std::vector<bool> nuovi = SalvatiDopoLaMarca(old, trle);
    for (int32_t n = 0; n < NumSlotSavegame; ++n)
        if (nuovi[n])
            StampaLog(NellaCartella(trle, "savegame." + std::to_string(n)) +
                      " was saved after the restore could not finish: it stays");
    ScriviMarcaNormalizzazione();
    const std::string nonAvviato =
        avvio ? "\r\nThe level is not started: close the programs that use the savegames of " + trle +
                    " and start it again"
              : std::string();
    // A slot another program holds open for a moment refuses its copy; the
    // rest answers what others send, as every wait for a held file does.
    std::string fallito;
    bool copiati = LasciaSalvatiDopo(old, trle, nuovi, fallito) && RimettiSlotDaOld(old, trle, nuovi, fallito);
    for (int32_t tentativo = 1; !copiati && tentativo < 3; ++tentativo) {
        ClockRiposaRispondendo(100);
        copiati = LasciaSalvatiDopo(old, trle, nuovi, fallito) && RimettiSlotDaOld(old, trle, nuovi, fallito);
    }
    if (!copiati) {
        StampaLog("ERROR: cannot copy the savegames of " + old + " back into " + trle +
                      ": they are copied again at the next start\r\nNot written: " + fallito + nonAvviato,
                  true);
        if (avvio) MostraSavegameConservati();
        return false;
    }
    for (int32_t n = 0; n < NumSlotSavegame; ++n) {
        const std::string slot = NellaCartella(trle, "savegame." + std::to_string(n));
        if (nuovi[n] || EsisteFile(NellaCartella(old, "savegame." + std::to_string(n))) || !EsisteFile(slot)) continue;
        if (!ConservaSlot(slot) || !CancellaFile(slot)) {
            StampaLog("ERROR: cannot move " + slot + " into " + old + ": the savegames are repaired again at the next start" +
                          nonAvviato,
                      true);
            if (avvio) MostraSavegameConservati();
            return false;
        }
    }
    CancellaFile(FileNormalizzazione());
    MarcaDiQuestaRun = false;
    TempoSlotComeSalvati(std::string(), 0);
    if (avvio) MostraSavegameConservati();
    return true;
}

// The backup folder's slot names are what a repair writes back into the
// slots: one whose savegame is not among those just copied (its slot gone
// since an earlier copy) would bring an old savegame back into a slot the
// game no longer has. It is kept under a numbered name instead. False when
// one could not be moved aside.
bool TogliCopieSenzaSlot(const std::vector<bool>& copiati) {
    bool ok = true;
    for (int32_t n = 0; n < NumSlotSavegame; ++n) {
        const std::string copia = NellaCartella(CartellaOldSavegames(), "savegame." + std::to_string(n));
        if (copiati[static_cast<size_t>(n)] || !EsisteFile(copia)) continue;
        std::string numerata;
        if (!ConservaSavegameInCartella(copia, CartellaOldSavegames(), numerata) || !CancellaFile(copia)) {
            ok = false;
            continue;
        }
        StampaLog("Moved " + copia + " aside" + (numerata.empty() ? std::string() : " as " + numerata) +
                  ": its slot is missing");
    }
    return ok;
}

// The savegames of a held backup also wait in the backup folder, since a
// save the media forces may overwrite a slot and the copy in memory dies
// with the program.
void ScriviBackupSuDisco() {
    if (Trim(CartellaTrle).empty()) return;
    // The backup folder keeps the earlier backup's savegames for its restore.
    if (RipristinoDovuto()) {
        StampaLog("ERROR: the savegames of an earlier backup are not all back: this backup is held only in memory, "
                  "and the earlier one goes back when the game is closed",
                  true);
        return;
    }
    // A normalisation copied the same savegames there.
    if (EsisteFile(FileNormalizzazione())) return;
    const std::string old = CartellaOldSavegames();
    if (!EsisteCartella(old) && !CreaCartella(old)) {
        StampaLog("ERROR: cannot create " + old + ": the savegame backup is held only in memory", true);
        return;
    }
    bool ok = true;
    std::vector<bool> copiati(NumSlotSavegame, false);
    for (int32_t i = 0; i < SavegameCacheBackup.Count; ++i) {
        const SavegameCacheEntry& voce = SavegameCacheBackup.Entries[static_cast<size_t>(i)];
        for (int32_t n = 0; n < NumSlotSavegame; ++n)
            if (UgualeSenzaCaso(NomeFileDaPercorso(voce.Path), "savegame." + std::to_string(n)))
                copiati[static_cast<size_t>(n)] = true;
        // An unreadable or half-written slot must never become the copy a
        // repair writes over the slot.
        if (voce.Bytes.size() != static_cast<size_t>(DimensioneSavegame)) {
            StampaLog("WARNING: " + voce.Path + " is not a whole savegame (" + std::to_string(voce.Bytes.size()) +
                      " bytes): the copy of " + old + " is kept");
            continue;
        }
        SavegameBin copia = voce.Bytes;
        ok = SalvaSavegameBin(NellaCartella(old, NomeFileDaPercorso(voce.Path)), copia, true) && ok;
    }
    ok = TogliCopieSenzaSlot(copiati) && ok;
    // Without every copy the mark would make the next start restore too few.
    if (!ok || !ScriviMarcaNormalizzazione())
        StampaLog("ERROR: cannot write the savegame backup into " + old + ": it is held only in memory", true);
    else
        MarcaDiQuestaRun = true;
}

// The backup folder holds a copy of a slot.
bool CopieSlotInOld() {
    for (int32_t n = 0; n < NumSlotSavegame; ++n)
        if (EsisteFile(NellaCartella(CartellaOldSavegames(), "savegame." + std::to_string(n)))) return true;
    return false;
}

// Under a numbered name: the slot names of the backup folder are written
// over by every start and backup, once the player saves into the slot again.
void SpostaInOld(const std::string& percorso) {
    std::string copia;
    if (ConservaSavegameInCartella(percorso, CartellaOldSavegames(), copia) && CancellaFile(percorso))
        StampaLog("Moved " + NomeFileDaPercorso(percorso) + " into " + CartellaOldSavegames() +
                  (copia.empty() ? std::string() : " as " + NomeFileDaPercorso(copia)));
    else
        StampaLog("ERROR: cannot move " + percorso + " into " + CartellaOldSavegames() + ": the file is left", true);
}

// The slot a path names; NumSlotSavegame for any other file.
int32_t SlotDelPercorso(const std::string& percorso) {
    const std::string nome = NomeFileDaPercorso(percorso);
    for (int32_t n = 0; n < NumSlotSavegame; ++n)
        if (UgualeSenzaCaso(nome, "savegame." + std::to_string(n))) return n;
    return NumSlotSavegame;
}

// The slot a name left beside the slots by a write stands for: its new
// file (_tem_, _tem1_ and on, as many as a write tries) or the old file's
// second name (backup_), with a slot's name or, <numerate> (the backup
// folder), a numbered copy's, both as our writes spell them. "" for any
// other name.
std::string SlotDelResto(const std::string& nome, bool numerate) {
    std::string resto = NomeDelTemporaneo(nome);
    if (resto.empty()) {
        if (nome.size() <= 7 || !UgualeSenzaCaso(nome.substr(0, 7), "backup_")) return std::string();
        resto = nome.substr(7);
    }
    const size_t punto = resto.find('.', 9);
    const int32_t n = SlotDelPercorso(resto.substr(0, punto));
    if (n >= NumSlotSavegame) return std::string();
    if (punto != std::string::npos) {
        const std::string k = resto.substr(punto + 1);
        if (!numerate || k.empty() || k.size() > std::to_string(UltimaCopiaNumerata).size() ||
            k.find_first_not_of("0123456789") != std::string::npos || k != std::to_string(std::stoi(k)) ||
            std::stoi(k) < 1 || std::stoi(k) > UltimaCopiaNumerata)
            return std::string();
    }
    return "savegame." + std::to_string(n);
}

// Where a savegame stays through this start: the slots (one the start takes
// out is kept first), the numbered copies of the backup folder and, while
// a repair is due, its slot copies, which go back into the slots.
std::vector<SavegameBin> SavegameAlSicuro(const std::string& trle, const std::string& old, bool riparazione) {
    std::vector<SavegameBin> elenco;
    SavegameBin dati;
    for (int32_t n = 0; n < NumSlotSavegame; ++n)
        if (LeggiFileIntero(NellaCartella(trle, "savegame." + std::to_string(n)), dati, 16 * 1024 * 1024))
            elenco.push_back(dati);
    int32_t conteggio = 0;
    for (const std::string& f : ElencoFile(old, "savegame.*", conteggio)) {
        const std::string nome = NomeFileDaPercorso(f);
        if ((riparazione || !IsNomeSavegame(nome)) && LeggiFileIntero(f, dati, 16 * 1024 * 1024))
            elenco.push_back(dati);
    }
    return elenco;
}

// A run that ended inside a write of a slot or of the backup folder left
// its files there, which the game never reads. A file of another size than
// a savegame (a new file or a copied second name cut short) and any bytes
// that stay elsewhere go; a whole savegame found nowhere else
// (the slot's old bytes, or a new one that never reached it) is kept under
// a numbered name and named to the player. A file that cannot be read
// stays.
void TogliScrittureInterrotte(bool riparazione) {
    const std::string trle = Trim(CartellaTrle);
    const std::string old = CartellaOldSavegames();
    std::vector<SavegameBin> altrove;
    bool letti = false;
    for (const std::string& cartella : {trle, old}) {
        if (!EsisteCartella(cartella)) continue;
        int32_t conteggio = 0;
        for (const std::string& f : ElencoFile(cartella, "*_savegame.*", conteggio)) {
            const std::string slot = SlotDelResto(NomeFileDaPercorso(f), cartella == old);
            if (slot.empty()) continue;
            SavegameBin dati;
            if (!LeggiFileIntero(f, dati, 16 * 1024 * 1024)) {
                StampaLog("WARNING: cannot read " + f + ", which a write left: it is left");
                continue;
            }
            if (!letti) altrove = SavegameAlSicuro(trle, old, riparazione);
            letti = true;
            bool doppio = false;
            for (const SavegameBin& a : altrove) doppio = doppio || a == dati;
            // A second name cut short too: a copy in place of a link.
            if (doppio || !DimensioneDiSavegame(static_cast<long long>(dati.size()))) {
                if (CancellaFile(f))
                    StampaLog("Removed " + f + ", which a write left: " +
                              (doppio ? "its savegame is kept elsewhere" : "not a whole savegame"));
                else
                    StampaLog("WARNING: cannot remove " + f + ", which a write left");
                continue;
            }
            std::string copia;
            if (!ConservaImmagineInCartella(dati, slot, old, copia) || !CancellaFile(f)) {
                StampaLog("WARNING: cannot move " + f + " into " + old + ": the file is left");
                continue;
            }
            altrove.push_back(dati);
            if (copia.empty()) copia = CopiaConservata(dati, slot, old);
            StampaLog("Kept " + f + ", which a write left, as " + copia);
            Conserva(NomeFileDaPercorso(copia) + ": what " + NomeFileDaPercorso(f) + " held");
        }
    }
}

}  // namespace

void AggiornaSavegameBloccato(const std::string& percorso, const SavegameBin& immagine) {
    if (!HaBit(StatoGioco, StopSave)) return;
    SavegameCache& bloccata = SavegameCacheBloccata;
    StampaLog("Update frozen savegame " + NomeFileDaPercorso(percorso) + " written by the program");
    // Its stamp comes along: once the guardian puts the frozen savegames
    // back, a refresh must not take this save for a new one and stamp it
    // with what the level's variables have become since.
    bloccata.LastMaxInternalNumber = CacheSavegame.LastMaxInternalNumber;
    const int32_t i = IndiceSavegameCache(bloccata, percorso);
    if (i >= 0) {
        bloccata.Entries[static_cast<size_t>(i)].Bytes = immagine;
        return;
    }
    if (bloccata.Count >= MaxSavegameCache) return;
    int32_t posto = 0;
    while (posto < bloccata.Count &&
           SlotDelPercorso(bloccata.Entries[static_cast<size_t>(posto)].Path) < SlotDelPercorso(percorso))
        ++posto;
    for (int32_t j = bloccata.Count; j > posto; --j)
        bloccata.Entries[static_cast<size_t>(j)] = bloccata.Entries[static_cast<size_t>(j - 1)];
    bloccata.Entries[static_cast<size_t>(posto)] = SavegameCacheEntry{immagine, percorso, false};
    ++bloccata.Count;
}

void AggiornaModificaBloccata(const std::string& percorso, const SavegameBin& immagine) {
    if (!HaBit(StatoGioco, StopSave)) return;
    const int32_t viva = IndiceSavegameCache(CacheSavegame, percorso);
    const int32_t bloccata = IndiceSavegameCache(SavegameCacheBloccata, percorso);
    const auto numero = [](const SavegameCache& cache, int32_t i) {
        return LeggiValore(cache.Entries[static_cast<size_t>(i)].Bytes, OffsetNumeroSavegame, 4);
    };
    const bool comeBloccato = (viva < 0 && bloccata < 0) ||
                              (viva >= 0 && bloccata >= 0 &&
                               numero(CacheSavegame, viva) == numero(SavegameCacheBloccata, bloccata));
    if (!comeBloccato) {
        StampaLog("WARNING: " + NomeFileDaPercorso(percorso) +
                  " is not a frozen savegame: the edit of the program does not join the frozen savegames");
        return;
    }
    AggiornaSavegameBloccato(percorso, immagine);
}

bool CopiaSavegameInOld() {
    const std::string trle = Trim(CartellaTrle);
    const std::string old = CartellaOldSavegames();
    if (trle.empty() || (!EsisteCartella(old) && !CreaCartella(old))) return false;
    bool ok = true;
    std::vector<bool> presenti(NumSlotSavegame, false);
    for (int32_t n = 0; n < NumSlotSavegame; ++n) {
        const std::string slot = NellaCartella(trle, "savegame." + std::to_string(n));
        if (!EsisteFile(slot)) continue;
        presenti[static_cast<size_t>(n)] = true;
        SavegameBin dati;
        if (!LeggiFileIntero(slot, dati, 16 * 1024 * 1024)) {
            ok = false;
            continue;
        }
        if (dati.size() != static_cast<size_t>(DimensioneSavegame)) {
            // Kept aside all the same, since a normalisation may write over it.
            std::string copia;
            ConservaSavegameInCartella(slot, old, copia);
            StampaLog("WARNING: " + slot + " is not a whole savegame (" + std::to_string(dati.size()) +
                      " bytes): the copy of " + old + " is kept" + (copia.empty() ? "" : ", this file as " + copia));
            continue;
        }
        ok = SalvaSavegameBin(NellaCartella(old, "savegame." + std::to_string(n)), dati, true) && ok;
    }
    return TogliCopieSenzaSlot(presenti) && ok;
}

bool SavegameInAttesaDiRipristino() { return !Trim(CartellaTrle).empty() && EsisteFile(FileNormalizzazione()); }

void BackupSavegames() {
    if (IsPreviewMode()) {
        StampaLog("Required backup savegames in preview mode: ignore backup");
        return;
    }
    if (HaBit(StatoSequenza, RipristinaBackupSavegame)) return;
    // The backup is what the folder holds: the load of a level drops the
    // logger's request to read it again, and a save the player made just
    // before would be missing from it, and then from its slot at the restore.
    AggiornaCacheRichiesto = true;
    AggiornaCacheSavegame(0);
    StampaLog("Perform backup current savegames");
    SavegameCacheBackup = CacheSavegame;
    ScriviBackupSuDisco();
    ImpostaBit(StatoSequenza, RipristinaBackupSavegame);
}

void RipristinaSavegames() {
    if (IsPreviewMode()) {
        StampaLog("Required restore savegames in preview mode: ignore restore savegames");
        return;
    }
    StampaLog("Restore previous savegames backup");
    CacheSavegame = SavegameCacheBackup;
    // An earlier restore still due keeps the mark and the backup folder.
    const bool dovuto = RipristinoDovuto();
    const bool suDisco = SavegameInAttesaDiRipristino();
    const bool scritti = ScriviCacheSavegame(true);
    // The copies in the backup folder are the slots' until all are back.
    if (!dovuto && suDisco) {
        if (!scritti)
            SegnaRipristinoDovuto();
        else if (!HaBit(StatoSequenza, SavegameNormalizzati))
            CancellaFile(FileNormalizzazione());
    }
    if (HaBit(StatoGioco, StopSave)) {
        StampaLog("Update frozen savegames for inherit save");
        SavegameCacheBloccata = CacheSavegame;
    }
}

void NormalizzaSavegame() {
    StampaLog("Normalize savegames");
    const int32_t i = Trim(CartellaTrle).empty() ? -1 : IndiceSavegamePiuRecente(CacheSavegame);
    if (i < 0) {
        StampaLog("ERROR: no savegames in savegame cache. It's not possible to normalize savegames", true);
        return;
    }
    // The slots about to be overwritten are kept first in the backup folder.
    const std::string old = CartellaOldSavegames();
    if ((!EsisteCartella(old) && !CreaCartella(old))) {
        StampaLog("ERROR: cannot create " + old + ": savegames not normalized", true);
        return;
    }
    // A held backup or a normalisation already there keeps the savegames
    // of before in the backup folder: the slots now may hold newer ones.
    if (!EsisteFile(FileNormalizzazione()) && !CopiaSavegameInOld()) {
        StampaLog("ERROR: cannot copy the savegames into " + old + ": savegames not normalized", true);
        return;
    }
    if (!ScriviMarcaNormalizzazione()) {
        StampaLog("ERROR: cannot write " + FileNormalizzazione() + ": savegames not normalized", true);
        return;
    }
    MarcaDiQuestaRun = true;
    const SavegameBin immagine = CacheSavegame.Entries[static_cast<size_t>(i)].Bytes;
    for (int32_t n = 0; n < NumSlotSavegame; ++n) {
        SavegameBin copia = immagine;
        SalvaSavegameBin(PercorsoSavegame(n), copia, false);
    }
    ImpostaBit(StatoSequenza, SavegameNormalizzati);
    StampaLog("End normalization savegames");
}

void RimuoviSavegameNormalizzati() {
    StampaLog("Remove normalized savegames");
    if (!HaBit(StatoSequenza, SavegameNormalizzati)) {
        StampaLog("WARNING: savegame are not normalized");
        return;
    }
    // Until every slot is back the mark stays, for the end of the run or the
    // next start to finish; a held backup keeps it until its own restore, and
    // an earlier restore still due until it is done.
    const bool dovuto = RipristinoDovuto();
    const bool scritti = ScriviCacheSavegame(true);
    if (!dovuto && !HaBit(StatoSequenza, RipristinaBackupSavegame)) {
        if (scritti)
            CancellaFile(FileNormalizzazione());
        else
            SegnaRipristinoDovuto();
    }
    TogliBit(StatoSequenza, SavegameNormalizzati);
}

bool AnalizzaSavegameTrle() {
    const std::string trle = Trim(CartellaTrle);
    if (trle.empty()) return true;
    StampaLog("Parse savegames in trle folder: " + trle);
    CambiaTabulatoreLog(1);
    MarcaDiQuestaRun = false;
    TempoSlotComeSalvati(std::string(), 0);
    Conservati.clear();
    // The repair of fifteen equal slots goes by the backup folder as the run
    // before left it: one the cleaning makes for a kept file holds no copies
    // to put back, and a repair without them would take every slot away.
    const bool copieDaRimettere = CopieSlotInOld();
    // Before the repair, whose writes would replace a slot's backup_.
    TogliScrittureInterrotte(EsisteFile(FileNormalizzazione()));
    if (EsisteFile(FileNormalizzazione())) {
        StampaLog("WARNING: savegames were left normalized. Remove normalized savegames and restore previous "
                  "savegame backup");
        if (!RipristinaDaCartellaOld(true)) {
            CambiaTabulatoreLog(-1);
            return false;
        }
    }
    int32_t conteggio = 0;
    const std::vector<std::string> elenco = ElencoSavegameCartella(trle, conteggio);
    std::vector<int32_t> numeri(elenco.size(), 0);
    for (size_t i = 0; i < elenco.size(); ++i) {
        const std::string& percorso = elenco[i];
        const std::string verifica = VerificaFileSavegame(percorso);
        StampaLog("Found savegame: " + verifica);
        SavegameBin dati;
        bool cattivo = false;
        // The list holds slot names only, so the extension is always a slot
        // number; what is left to test is the content.
        if (!LeggiFileIntero(percorso, dati, 16 * 1024 * 1024) || dati.size() != DimensioneSavegame) {
            StampaLog("WARNING: in trle folder there is a corrupted (wrong size) savegame: " + percorso +
                      "\r\nThis file will be removed");
            cattivo = true;
        } else {
            numeri[i] = LeggiValore(dati, OffsetNumeroSavegame, 4);
            // Without the level count every level would look foreign.
            if (NumLivelli > 0 && LeggiValore(dati, OffsetLivelloSavegame, 1) >= NumLivelli) {
                StampaLog("WARNING: savegame " + verifica + "is not of current game: it will be deleted");
                cattivo = true;
            }
        }
        // Kept, out of the game's sight, rather than deleted.
        if (cattivo) SpostaInOld(percorso);
    }
    if (conteggio == NumSlotSavegame) {
        bool uguali = true;
        for (int32_t n : numeri) uguali = uguali && n == numeri[0];
        if (uguali) {
            StampaLog("WARNING: all savegames have same internal number. Remove normalized savegames and restore "
                      "previous savegame backup");
            if (copieDaRimettere) {
                if (!RipristinaDaCartellaOld(true)) {
                    CambiaTabulatoreLog(-1);
                    return false;
                }
            } else {
                Messaggio("WARNING: missing backup folder: " + CartellaOldSavegames(), StileAttenzione);
            }
        }
    }
    // What was kept of a write cut short, when no repair told it.
    MostraConservati("A write of the savegames left these beside them. Kept in " +
                     CartellaOldSavegames() + ":");
    CambiaTabulatoreLog(-1);
    return true;
}

bool RipristinaSavegameInSospeso() {
    if (!MarcaDiQuestaRun || !SavegameInAttesaDiRipristino()) return true;
    StampaLog("Put back the savegames of the backup that media left changed");
    CambiaTabulatoreLog(1);
    const bool ok = RipristinaDaCartellaOld(false);
    CambiaTabulatoreLog(-1);
    return ok;
}

void MostraSavegameConservati() {
    MostraConservati("The savegames that media changed were put back. Kept in " + CartellaOldSavegames() + ":");
}
